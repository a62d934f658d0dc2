/*
 * Turns the presenter interface's calls into calls on concrete menus, looked up through UIManager
 * each time and not cached here. Chat and friends updates go only to a menu that
 * FindInstantiatedMenu returns and are otherwise dropped, while item popups, the contract board
 * and reports ask for theirs with GetMenu. Player options are translated into button entries for
 * the modal popup, with each press handed back through a small row handle. InstallSocialScreens
 * has to run before the interface's users can reach this object through the seam.
 */
#include "social/ui/SocialScreensPresenter.h"

#include "items/Blueprint.h"
#include "items/ItemData.h"
#include "platform/engine/ui/Controls.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "screens/inventory/ui/ShowItemPopupMenu.h"
#include "social/ui/ChatMenu.h"
#include "social/ui/FriendsMenu.h"
#include "social/PlayerSnapshots.h"
#include "social/ui/ProfileMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/menus/UserReportMenu.h"

namespace Valdrenn {

namespace {

// Null when there is no manager or no chat menu; callers test for it, so a chat update with no
// screen to draw on is simply skipped.
ChatMenu* Chat()
{
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->FindInstantiatedMenu<ChatMenu>() : nullptr;
}

}  // namespace

void SocialScreensPresenter::ChatChanged()
{
    if (ChatMenu* chat = Chat()) chat->Redraw();
}

void SocialScreensPresenter::ChatUnread(int count, bool showBadges)
{
    if (ChatMenu* chat = Chat()) chat->ShowUnread(count, showBadges);
}

// The headless line list has no scroll position to move.
void SocialScreensPresenter::ChatScrollDown() {}

void SocialScreensPresenter::ChatOpenState(bool open)
{
    if (ChatMenu* chat = Chat()) chat->ShowOpen(open);
}

bool SocialScreensPresenter::HasChatInput()
{
    ChatMenu* chat = Chat();
    // Needs both the menu and its input widget, so a chat menu without an input field answers
    // false.
    return chat != nullptr && chat->ChatInput;
}

void SocialScreensPresenter::SetChatInput(const std::string& placeholder, bool interactable)
{
    if (ChatMenu* chat = Chat()) chat->SetInput(placeholder, interactable);
}

void SocialScreensPresenter::ClearChatInput()
{
    if (ChatMenu* chat = Chat()) chat->ClearInput();
}

void SocialScreensPresenter::UpdateFriends(bool fromCache)
{
    UIManager* manager = UIManager::Instance();
    if (FriendsMenu* friends = manager != nullptr ? manager->FindInstantiatedMenu<FriendsMenu>() : nullptr)
        friends->UpdateFriends(fromCache);
}

void SocialScreensPresenter::ShowPlayerOptions(const std::string& title, std::vector<PlayerOptionEntry> entries)
{
    std::vector<ButtonGroupModalPopupMenu::ButtonGroupEntryData> buttons;
    for (PlayerOptionEntry& entry : entries) {
        ButtonGroupModalPopupMenu::ButtonGroupEntryData data;
        data.LocalizationId = VelkoLocalizationId(entry.LocalizationId);
        data.AutoHideModal = entry.AutoHideModal;
        // The action is moved out of the entry, which is possible because the entries came in by
        // value; the popup's button then owns it.
        data.ButtonClickedAction = [click = std::move(entry.Click)](ButtonGroupModalEntry& pressed) {
            if (!click) return;
            // The pressed row is held as a Ref, not a plain reference: the click may keep the
            // handle and use it later, and both functions then do nothing if the row is gone.
            const engine::Ref<ButtonGroupModalEntry> row(&pressed);
            PlayerOptionEntry::Row handle;
            // The id is read at the moment of the press; a later UpdateText changes the row but
            // not this copy.
            handle.LocalizationId = pressed.CurrentLocalizationId.LocalizationId;
            handle.UpdateText = [row](const std::string& id) {
                if (row) row->UpdateText(VelkoLocalizationId(id));
            };
            handle.SetInteractable = [row](bool interactable) {
                if (row && row->Button) row->Button->SetInteractable(interactable);
            };
            click(handle);
        };
        buttons.push_back(std::move(data));
    }
    ButtonGroupModalPopupMenu::ShowButtons(title, buttons);
}

void SocialScreensPresenter::ShowBlueprint(const std::shared_ptr<Blueprint>& blueprint)
{
    // A null blueprint returns before the popup is fetched, so no empty popup opens.
    if (!blueprint) return;
    UIManager* manager = UIManager::Instance();
    ShowItemPopupMenu* popup = manager != nullptr ? manager->GetMenu<ShowItemPopupMenu>() : nullptr;
    if (popup == nullptr) return;
    popup->Show();
    popup->ShowBlueprint(*blueprint);
}

void SocialScreensPresenter::ShowItem(const std::shared_ptr<ItemData>& item)
{
    if (!item) return;
    UIManager* manager = UIManager::Instance();
    ShowItemPopupMenu* popup = manager != nullptr ? manager->GetMenu<ShowItemPopupMenu>() : nullptr;
    if (popup == nullptr) return;
    popup->Show();
    popup->ShowItemData(*item);
}

void SocialScreensPresenter::ShowContractBoard(const std::optional<std::string>& tab)
{
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) return;
    // Runs before the board is fetched, so the other menus close even when no board is returned.
    manager->CloseAll();
    if (BountyMenu* board = manager->GetMenu<BountyMenu>()) {
        // Set before Show, so the board opens with the tab already chosen. An empty value is
        // passed on too and replaces the tab of an earlier call.
        board->ActiveTab = tab;
        board->Show();
    }
}

void SocialScreensPresenter::ShowProfile(const UserProfileInfoDB& profile) { ProfileMenu::ShowProfile(profile); }

void SocialScreensPresenter::CreateSilentReport(const std::string& summary, const std::string& description,
    const std::string& category)
{
    // The menu is fetched only to create the report; it is not shown here.
    UIManager* manager = UIManager::Instance();
    if (UserReportMenu* report = manager != nullptr ? manager->GetMenu<UserReportMenu>() : nullptr)
        report->CreateSilentReport({summary, description, category});
}

void InstallSocialScreens()
{
    // A function-local static is built on the first call and lives until the process exits, so the
    // installed pointer stays valid. A second call installs the same object again.
    static SocialScreensPresenter presenter;
    VelkoCore::Seam<ISocialPresenter>::Install(&presenter);
}

}  // namespace Valdrenn
