// What the tutorials over the stage selection share: scroll views held
// still while a step sequence runs (scrolling again when it ends or its
// tutorial is stopped), the first unlocked game-mode tile, the scroll view
// that holds a control, and the walk from the game mode and region to the
// fight button of the stage with the highest level. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
namespace ui {
class ScrollRect;
}
}  // namespace engine

namespace Valdrenn {

class StageSelectMenu;

namespace StageTutorialSteps {

// Disables scroll views while it lives and enables them again when it ends
// (or on Release), also when the routine that holds it is stopped.
class ScrollViewsHeld {
public:
    ScrollViewsHeld() = default;
    // Every scroll view under `screen`, inactive ones too.
    explicit ScrollViewsHeld(engine::GameObject& screen);
    // One view; none holds nothing.
    explicit ScrollViewsHeld(engine::ui::ScrollRect* view);
    ScrollViewsHeld(const ScrollViewsHeld&) = delete;
    ScrollViewsHeld& operator=(const ScrollViewsHeld&) = delete;
    ~ScrollViewsHeld() { Release(); }
    void Release();

private:
    std::vector<engine::Ref<engine::ui::ScrollRect>> _views;
};

// The nearest scroll view at or above `at`, else the view of the screen
// whose content holds `at`; none when there is none.
engine::ui::ScrollRect* ScrollViewOf(engine::Transform* at);
// The button object of the first game-mode or region tile that is unlocked.
engine::GameObject* FirstUnlockedEntry(const StageSelectMenu& screen);
// "SelectGameMode" and "SelectRegion" on the first unlocked tile while no
// region is selected, the wait for a selected node, the stage column with
// the highest node level opened in the detail panel, then "EnterMission" on
// its fight button. Ends early when the screen goes or nothing is offered.
engine::Routine EnterHighestStage(engine::Ref<StageSelectMenu> stages);

}  // namespace StageTutorialSteps
}  // namespace Valdrenn
