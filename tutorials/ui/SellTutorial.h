// SellTutorial: the help screen's tutorial that leads to the inventory's
// sell button, switching from the storage tab to the inventory tab first.
// Started on request only. Its script reaches the inventory screen, so it
// lives with the screens. Main thread only.
#pragma once

#include "tutorials/Tutorial.h"

namespace Valdrenn {

class SellTutorial final : public MenuTutorial {
public:
    // Never by a trigger test: the help screen starts it.
    bool CanTrigger() const override { return false; }
    // The grid scrolled to the top; step "ClickInventory" (the inventory
    // tab) while the storage tab hides the sell button, then
    // "ClickSellButton".
    engine::Routine StartTutorial() override;
};
BOOST_DESCRIBE_STRUCT(SellTutorial, (MenuTutorial), ())

}  // namespace Valdrenn

// Type tables built once, in SellTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SellTutorial)
