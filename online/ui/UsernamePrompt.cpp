/*
 * Runs the name prompt as a cycle of confirm, submit and answer. ConfirmName locks the input and
 * starts the request; TakeName then either stores the name and hides the popup or leaves it open
 * for another try. The popup is looked up afresh at each step, since it may be gone when the
 * answer arrives. The callbacks share `user`, so the caller finds the chosen name in the record it
 * passed in.
 */
#include "online/ui/UsernamePrompt.h"

#include "app/GameManager.h"
#include "online/SignalRVelkoGameModule.h"
#include "online/VelkoLoginHelper.h"
#include "platform/engine/ui/Controls.h"
#include "ui/menus/InputPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "webapi/Dto/User.h"

#include <functional>
#include <optional>

namespace Valdrenn {

namespace {

InputPopupMenu* OpenPopup()
{
    UIManager* manager = UIManager::Instance();
    return manager == nullptr ? nullptr : manager->FindInstantiatedMenu<InputPopupMenu>();
}

void TakeName(const std::optional<VelkoLoginHelper::User>& answer, const std::shared_ptr<VelkoLoginHelper::User>& user)
{
    InputPopupMenu* popup = OpenPopup();
    // Done for both outcomes, so a popup that is used again does not start out locked.
    if (popup != nullptr)
        popup->SetDisableInput(false);
    // A record without a name counts as a failed try.
    if (!answer || !answer->name) {
        // The popup stays open with its text (which passed the rule when it
        // was confirmed) for another try.
        if (popup != nullptr && popup->Field() != nullptr) {
            popup->Field()->ActivateInputField();
            popup->SetConfirmInteractable(true);
        }
        return;
    }
    // The name kept is the one in the answer, not the text that was typed.
    user->name = answer->name;
    if (GameManager* manager = GameManager::Instance())
        manager->SetUserName(*answer->name);
    if (SignalRVelkoGameModule* hub = SignalRVelkoGameModule::Active())
        hub->Start();
    if (popup != nullptr)
        popup->Hide();
}

void ConfirmName(const std::string& text, const std::shared_ptr<VelkoLoginHelper::User>& user)
{
    // Locked before the request starts, so a second confirm cannot post while the first is
    // pending.
    if (InputPopupMenu* popup = OpenPopup())
        popup->SetDisableInput(true);
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr)
        return;
    manager->StartCoroutine(VelkoLoginHelper::SubmitUsername(text, [user](std::optional<VelkoLoginHelper::User> answer) {
        TakeName(answer, user);
    }));
}

engine::Routine ShowNamePopup(std::string displayName, std::string title, std::string description,
    std::shared_ptr<VelkoLoginHelper::User> user)
{
    return InputPopupMenu::ShowInputPopupEnumerator(InputPopupMenu::TextValidationType::Username, std::move(title),
        std::move(description), std::move(displayName), "Nickname",
        [user](const std::string& text) { ConfirmName(text, user); });
}

} // namespace

// The strings are taken by value because the coroutine may run after the caller's own are gone.
engine::Routine UsernamePrompt::EnterYourUsernameCoroutine(std::string displayName, std::string title,
    std::string description, std::shared_ptr<HalvaneWebAPIShared::Dto::User> user)
{
    engine::Routine prompt = ShowNamePopup(std::move(displayName), std::move(title), std::move(description), std::move(user));
    co_yield std::move(prompt);
}

} // namespace Valdrenn
