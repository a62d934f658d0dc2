/*
 * Gives road scripts their taps, screen queries and waits on top of the widget tree. Queries and
 * taps act at once and report a missing or hidden target as false, null or an empty list, so a
 * script can simply try again next frame. The two routines do that repeating: they test, charge
 * one frame to the shared RoadBudget, yield, and leave the outcome in `met`.
 */
#include "client/roads/RoadKit.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "ui/menus/ModalPopupMenu.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/menus/UIMenu.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>

namespace Valdrenn {

// The deadline is fixed here, so the seconds run from construction and not from the first wait.
RoadBudget::RoadBudget(std::int64_t frames, double seconds)
    : _framesLeft(frames),
      _until(std::chrono::steady_clock::now()
          + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)))
{
}

// The count must fall below zero, so a budget of 3 frames answers false three times (2, 1, 0 left)
// and true on the fourth call, unless the deadline comes first.
bool RoadBudget::Spend()
{
    --_framesLeft;
    return Spent();
}

bool RoadBudget::Spent() const { return _framesLeft < 0 || std::chrono::steady_clock::now() >= _until; }

bool Pressable(const engine::ui::Button* button)
{
    // The null test comes first, so callers can pass the result of a failed lookup straight in.
    return button != nullptr && button->gameObject()->activeInHierarchy() && button->enabled() && button->interactable();
}

engine::GameObject* FindShown(const engine::GameObject* root, std::string_view path)
{
    if (root == nullptr) return engine::GameObject::Find(path);
    const engine::Transform* found = root->transform()->Find(path);
    engine::GameObject* object = found != nullptr ? found->gameObject() : nullptr;
    // An object that is active itself but sits under a hidden parent counts as hidden.
    return object != nullptr && object->activeInHierarchy() ? object : nullptr;
}

bool Tap(engine::ui::Button* button) { return Pressable(button) && button->Press(); }

bool Tap(const engine::GameObject* root, std::string_view path)
{
    engine::GameObject* object = FindShown(root, path);
    // An object without a Button gives null here, which the other Tap turns into false.
    return object != nullptr && Tap(object->GetComponent<engine::ui::Button>());
}

bool ScreenOpen(const UIMenu* menu) { return menu != nullptr && menu->IsOpen() && menu->gameObject()->activeInHierarchy(); }

bool AnswerPopup(bool confirm)
{
    ModalPopupMenu* popup = ModalPopupMenu::Current();
    if (popup == nullptr || !popup->gameObject()->activeInHierarchy()) return false;
    // Also false when the popup is there but its button did not take the press.
    return confirm ? popup->PressConfirm() : popup->PressCancel();
}

bool HubShown()
{
    const QuestSelectMenu* hub = QuestSelectMenu::Current();
    return hub != nullptr && hub->IsOpen();
}

std::vector<UIMenu*> OpenMenus()
{
    std::vector<UIMenu*> open;
    UIManager* screens = UIManager::Instance();
    if (screens == nullptr) return open;
    for (UIMenu* menu : screens->GetInstantiatedMenus()) {
        if (ScreenOpen(menu)) open.push_back(menu);
    }
    return open;
}

namespace {
std::vector<UIMenu*> ScreensOverTheHub()
{
    std::vector<UIMenu*> open = OpenMenus();
    // With no hub this erases nothing, because OpenMenus lets no null into the list.
    std::erase(open, static_cast<UIMenu*>(QuestSelectMenu::Current()));
    return open;
}
}  // namespace

std::string OpenScreens()
{
    std::vector<std::string> names;
    for (const UIMenu* menu : ScreensOverTheHub()) names.push_back(menu->gameObject()->name());
    return names.empty() ? std::string("none") : fmt::format("{}", fmt::join(names, ", "));
}

// Returns without spending a frame when the hub already shows. Otherwise each frame either answers
// a popup or taps the open screens, never both.
engine::Routine ReturnToHub(std::shared_ptr<RoadBudget> budget, std::shared_ptr<bool> met)
{
    *met = false;
    while (!HubShown()) {
        if (!AnswerPopup(true)) {
            // The list is a copy, so a press that opens or closes a screen does not disturb this
            // loop.
            for (UIMenu* menu : ScreensOverTheHub()) {
                const engine::GameObject* root = menu->gameObject();
                // The names are in order of preference and one press per screen is enough: a
                // pressable "CloseButton" wins over "Back".
                for (const char* name : {"CloseButton", "BackButton", "Close", "Back"}) {
                    engine::GameObject* found = nullptr;
                    for (engine::ui::Button* button : root->GetComponentsInChildren<engine::ui::Button>()) {
                        if (button->gameObject()->name() == name && Pressable(button)) {
                            found = button->gameObject();
                            button->Press();
                            break;
                        }
                    }
                    if (found != nullptr) break;
                }
            }
        }
        if (budget->Spend()) co_return;
        co_yield nullptr;
    }
    *met = true;
}

// `done` is tested before the budget, so a condition that already holds is met even on a spent
// budget. With 2 frames left and time to spare it is tested three times.
engine::Routine WaitFor(std::function<bool()> done, std::shared_ptr<RoadBudget> budget, std::shared_ptr<bool> met)
{
    *met = false;
    while (!done()) {
        if (budget->Spend()) co_return;
        co_yield nullptr;
    }
    *met = true;
}

}  // namespace Valdrenn
