// What every road script shares: finding a control the widget tree shows by
// its name and tapping it, waiting for a screen or a condition within a
// budget of frames and wall-clock seconds, and answering the popup shown.
// A road uses only these and what the screens show; it never calls a rule to
// make something happen. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
namespace ui {
class Button;
}
}  // namespace engine

namespace Valdrenn {

class UIMenu;

// A road's allowance: frames (game time runs one fixed step per frame) and
// wall-clock seconds (the server answers in real time however fast the
// frames run). Spent once either is used up.
class RoadBudget {
public:
    RoadBudget(std::int64_t frames, double seconds);
    // Counts one frame; true once the allowance is used up.
    bool Spend();
    bool Spent() const;

private:
    std::int64_t _framesLeft;
    std::chrono::steady_clock::time_point _until;
};

// A button the player can press now: alive, shown and interactable.
bool Pressable(const engine::ui::Button* button);

// The active object at `path` (names separated by '/') under `root`, or,
// without a root, the first active object of that name in any loaded scene.
engine::GameObject* FindShown(const engine::GameObject* root, std::string_view path);

// Taps the button at `path` (see FindShown) when the player can press it;
// false when it is missing, hidden or not interactable.
bool Tap(const engine::GameObject* root, std::string_view path);
bool Tap(engine::ui::Button* button);

// The screen of that kind is open (instantiated and shown).
bool ScreenOpen(const UIMenu* menu);

// The popup shown now answered with its confirm (or cancel) button; false
// when no popup shows.
bool AnswerPopup(bool confirm);

// The hub shows.
bool HubShown();

// The screens open now, the hub among them.
std::vector<UIMenu*> OpenMenus();

// The open screen of type T, or none.
template <class T>
T* ShownMenu()
{
    for (UIMenu* menu : OpenMenus()) {
        if (auto* shown = dynamic_cast<T*>(menu)) return shown;
    }
    return nullptr;
}

// The names of the screens open now other than the hub (for a failure).
std::string OpenScreens();

// Back to the hub as the player goes there: each open screen's close or
// back button is tapped (and a popup answered) until the hub shows, within
// the budget; `met` tells whether it shows.
engine::Routine ReturnToHub(std::shared_ptr<RoadBudget> budget, std::shared_ptr<bool> met);

// Yields frames until `done` holds or the budget is spent; `met` tells which.
engine::Routine WaitFor(std::function<bool()> done, std::shared_ptr<RoadBudget> budget, std::shared_ptr<bool> met);

}  // namespace Valdrenn
