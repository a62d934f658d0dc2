// TutorialInputBlockMenu: the full-screen screen that takes every touch
// between the steps of a tutorial. It adds nothing of its own; the
// tutorial rules show it when a tutorial starts and after every step and
// hide it while a step is shown and when the tutorial completes.
#pragma once

#include "ui/menus/UIMenu.h"

namespace Valdrenn {

class TutorialInputBlockMenu final : public engine::CopyableComponent<TutorialInputBlockMenu, UIMenu> {};

}  // namespace Valdrenn
