/*
 * Draws squad slots and squad invitations, and starts the actions behind their buttons. SetData
 * fills each widget, calling Resolve first to bind children and click handlers. A tap on a taken
 * slot turns ShowOptionsForPlayer's list into a button popup, a tap on the add button opens the
 * friend picker through SquadScreenHooks, and an invitation's buttons join or decline the squad it
 * last received. Requests come from SquadActions and are run by StartOnGameManager; screens
 * belonging to other parts are reached through hooks, which are checked before use.
 */
#include "social/ui/SquadEntry.h"

#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "framework/Seam.h"
#include "online/SignalRVelkoGameModule.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "social/SquadActions.h"
#include "social/ui/SquadWidgets.h"
#include "social/SquadScreens.h"
#include "ui/menus/ModalPopupMenu.h"

#include <fmt/format.h>

#include <algorithm>

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

namespace {

using squad_widgets::Node;
using squad_widgets::Part;
using squad_widgets::SetActive;

void SetText(const Ref<ui::TextLabel>& label, const std::string& text)
{
    if (label) label->SetText(text);
}

void ShowLabel(const Ref<ui::TextLabel>& label, bool shown)
{
    if (label) label->gameObject()->SetActive(shown);
}

// Names are escaped because they end up in rich text, where markup typed into a name would
// otherwise take effect. A missing name becomes an empty string.
std::string Name(const std::optional<std::string>& name)
{
    return ui::RichText::Escape(name.value_or(std::string()));
}

std::string ParagonText(std::int32_t level)
{
    // Level 7 gives "(+7)", with only the "+7" coloured.
    return fmt::format("(<color=#45f4f7>+{0}</color>)", level);
}

void Interactable(const Ref<ui::Button>& button, bool on)
{
    if (button) button->SetInteractable(on);
}

// Searches the modules on each call and returns the first of the hub type; null means no manager
// or no such module, which IsOnline takes as nobody listed.
const SignalRVelkoGameModule* HubModule()
{
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return nullptr;
    for (const auto& module : manager->GameModules()) {
        if (const auto* hub = dynamic_cast<const SignalRVelkoGameModule*>(module.get())) return hub;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- slot ---

void SquadEntry::Awake()
{
    Resolve();
}

// Called from both Awake and SetData, so a slot can be filled before its Awake has run. The flag
// keeps the lookups and click subscriptions to a single pass, and as it is set before them, a
// child that was not found is not searched for again.
void SquadEntry::Resolve()
{
    if (_resolved) return;
    _resolved = true;
    engine::Transform* root = transform();
    TakenTransform = Node(root, "Taken");
    EmptyTransform = Node(root, "Empty");
    PlayerNameText = Part<ui::TextLabel>(root, "Taken/PlayerNameText");
    LevelText = Part<ui::TextLabel>(root, "Taken/LevelText");
    ParagonLevelText = Part<ui::TextLabel>(root, "Taken/ParagonLevelText");
    IsLeaderImage = Node(root, "Taken/IsLeaderImage");
    OnlineStatus = Node(root, "Taken/OnlineStatus");
    OfflineStatus = Node(root, "Taken/OfflineStatus");
    PassObject = Node(root, "Taken/PassObject");
    TakenButton = Part<ui::Button>(root, "Taken/TakenButton");
    AddButton = Part<ui::Button>(root, "AddButton");
    _clicks.Clear();
    const Ref<SquadEntry> self(this);
    if (AddButton) _clicks.Add(AddButton->onClick.Subscribe([self] { if (self) self->AddMember(); }));
    if (TakenButton) _clicks.Add(TakenButton->onClick.Subscribe([self] { if (self) self->TakenMember(); }));
}

void SquadEntry::SetData(const std::optional<SquadMember>& member, bool leader)
{
    Resolve();
    // Stored before anything is drawn, because IsOnline reads Data and not the argument.
    Data = member;
    if (!member) {
        SetActive(TakenTransform, false);
        SetActive(EmptyTransform, true);
        // An emptied slot offers its add button again.
        if (AddButton) AddButton->gameObject()->SetActive(true);
        return;
    }
    SetActive(IsLeaderImage, leader);
    SetText(PlayerNameText, Name(member->PlayerName));
    SetText(LevelText, fmt::format("Level {0}", member->Level.value_or(0)));
    SetText(ParagonLevelText, ParagonText(member->ParagonLevel.value_or(0)));
    // A missing level and level 0 both hide the label, so the "(+0)" written just above is not
    // seen. Invitation rows follow a different rule.
    ShowLabel(ParagonLevelText, member->ParagonLevel.has_value() && *member->ParagonLevel > 0);
    const bool online = IsOnline();
    SetActive(OnlineStatus, online);
    SetActive(OfflineStatus, !online);
    SetActive(PassObject, member->SlayerPassUnlocked.value_or(false) || member->SlayerPassUnlockedAnyTime.value_or(false));
    if (AddButton) AddButton->gameObject()->SetActive(false);
    SetActive(TakenTransform, true);
    SetActive(EmptyTransform, false);
    LastOnlineState = online;
}

bool SquadEntry::IsOnline() const
{
    GameManager* manager = GameManager::Instance();
    if (!Data || manager == nullptr || !manager->User()) return false;
    const std::string name = Data->PlayerName.value_or(std::string());
    // The local player counts as online without being in the hub's list. Names are compared
    // exactly, letter case included.
    if (name == manager->UserName()) return true;
    const SignalRVelkoGameModule* hub = HubModule();
    return hub != nullptr && std::find(hub->PlayersOnline.begin(), hub->PlayersOnline.end(), name) != hub->PlayersOnline.end();
}

// Builds the choices without running any. The profile option is always offered, the kick only when
// SquadActions::CanKick allows it. The actions hold copies of the name or member, so they still
// mean the same player if the slot is given other data while the popup is open.
std::vector<SquadEntry::PlayerOption> SquadEntry::ShowOptionsForPlayer(const SquadMember& member)
{
    std::vector<PlayerOption> options;
    const std::string name = member.PlayerName.value_or(std::string());
    options.push_back({"SHOW_PROFILE", [name] {
        if (auto& show = SquadScreenHooks::Current().ShowProfile) {
            show(name);
        } else {
            VelkoCore::SeamNotBuilt("SquadScreenHooks::ShowProfile", "the chat screen");
        }
    }});
    if (SquadActions::CanKick(member)) {
        options.push_back({"KICK_PLAYER", [member] {
            // Yes alone starts the kick request. The name goes through Name because the question
            // itself carries colour markup.
            PopupNotices().ShowYesNo("Kick Player",
                "Are you sure you want to kick player <color=yellow>" + Name(member.PlayerName) + "</color>?", "Yes", "No",
                [member] { StartOnGameManager(SquadActions::Kick(member)); });
        }});
    }
    return options;
}

void SquadEntry::TakenMember()
{
    if (!Data) return;
    std::vector<ButtonGroupModalPopupMenu::ButtonGroupEntryData> entries;
    for (PlayerOption& option : ShowOptionsForPlayer(*Data)) {
        ButtonGroupModalPopupMenu::ButtonGroupEntryData entry;
        entry.LocalizationId = VelkoLocalizationId(option.LocalizationId);
        entry.AutoHideModal = true;
        // Worked out now and captured by value, since the option no longer exists when the button
        // is pressed.
        const bool kick = option.LocalizationId == "KICK_PLAYER";
        entry.ButtonClickedAction = [action = std::move(option.Action), kick](ButtonGroupModalEntry& button) {
            // The kick's button stays unusable once its question was asked.
            if (kick && button.Button) button.Button->SetInteractable(false);
            if (action) action();
        };
        entries.push_back(std::move(entry));
    }
    ButtonGroupModalPopupMenu::ShowButtons(Name(Data->PlayerName), entries);
}

void SquadEntry::AddMember()
{
    auto& show = SquadScreenHooks::Current().ShowFriendsForSquadInvite;
    if (!show) {
        VelkoCore::SeamNotBuilt("SquadScreenHooks::ShowFriendsForSquadInvite", "the friends screen");
        return;
    }
    // The picker calls back with the chosen friend; an id of 0 ends it without an invitation.
    show([](std::int32_t friendId, const std::string& friendName) {
        if (friendId == 0) return;
        StartOnGameManager(SquadActions::Invite(friendId, friendName));
    });
}

// ------------------------------------------------------ invitation row ---

void SquadMemberEntry::Awake()
{
    Resolve();
}

// Once-only, like the slot's lookup, and also called from SetData because SquadInviteEntry fills a
// row straight after creating it.
void SquadMemberEntry::Resolve()
{
    if (_resolved) return;
    _resolved = true;
    engine::Transform* root = transform();
    PlayerNameText = Part<ui::TextLabel>(root, "PlayerNameText");
    LevelText = Part<ui::TextLabel>(root, "LevelText");
    ParagonLevelText = Part<ui::TextLabel>(root, "ParagonLevelText");
}

void SquadMemberEntry::SetData(const HalvaneWebAPIShared::Dto::Squad::SquadMember& member)
{
    Resolve();
    SetText(PlayerNameText, Name(member.PlayerName));
    SetText(LevelText, fmt::format("Level {0}", member.Level.value_or(0)));
    SetText(ParagonLevelText, ParagonText(member.ParagonLevel.value_or(0)));
    // Shown whenever the level is present, 0 included.
    ShowLabel(ParagonLevelText, member.ParagonLevel.has_value());
}

void SquadInviteEntry::Awake()
{
    Resolve();
}

void SquadInviteEntry::Resolve()
{
    if (_resolved) return;
    _resolved = true;
    engine::Transform* root = transform();
    if (engine::Transform* members = root->Find("Members")) SquadMemberEntryRectTransform = Ref<engine::Transform>(members);
    DeclineButton = Part<ui::Button>(root, "DeclineButton");
    JoinButton = Part<ui::Button>(root, "JoinButton");
    _clicks.Clear();
    const Ref<SquadInviteEntry> self(this);
    if (DeclineButton) _clicks.Add(DeclineButton->onClick.Subscribe([self] { if (self) self->DeclineSquad(); }));
    if (JoinButton) _clicks.Add(JoinButton->onClick.Subscribe([self] { if (self) self->JoinSquad(); }));
}

void SquadInviteEntry::SetData(const HalvaneWebAPIShared::Dto::Squad& squad)
{
    Resolve();
    // A copy is kept because the join and decline buttons act on it after this call has returned.
    Squad = squad;
    // Old rows go before the member list is checked, so an invitation without a list shows none
    // left over from the previous squad.
    for (const Ref<SquadMemberEntry>& row : _members) {
        if (row) engine::Object::DestroyImmediate(row->gameObject());
    }
    _members.clear();
    if (!squad.squad_member) return;
    for (const auto& member : *squad.squad_member) {
        engine::GameObject* made = engine::Object::Instantiate(SquadMemberEntryPrefab, SquadMemberEntryRectTransform.get());
        SquadMemberEntry* row = made != nullptr ? made->GetComponent<SquadMemberEntry>() : nullptr;
        // A row that could not be made is skipped, and the remaining members still get theirs.
        if (row == nullptr) continue;
        row->SetData(member);
        _members.emplace_back(row);
    }
}

// The pointers are not owned by the caller, and the next SetData destroys the rows they point to,
// so they should not be kept.
std::vector<SquadMemberEntry*> SquadInviteEntry::MemberEntries() const
{
    std::vector<SquadMemberEntry*> rows;
    for (const Ref<SquadMemberEntry>& row : _members) {
        if (row) rows.push_back(row.get());
    }
    return rows;
}

void SquadInviteEntry::JoinSquad()
{
    // Disabled before anything else, so a second tap cannot start another join while the question
    // is open. Answering No enables it again; Yes leaves it disabled.
    Interactable(JoinButton, false);
    // The join works on this copy, so a Yes joins the squad that was shown at the tap even if the
    // row has received other data since.
    const HalvaneWebAPIShared::Dto::Squad squad = Squad;
    auto join = [squad] { StartOnGameManager(SquadActions::Join(squad)); };
    // Tests whether a value is present, not its size: a progression of 0 still asks, and only an
    // empty result joins at once.
    if (const std::optional<std::int32_t> progression = SquadActions::ProgressionToAbandon()) {
        const Ref<SquadInviteEntry> self(this);
        PopupNotices().ShowYesNo("Join Squad?",
            fmt::format("You are about to abandon your current squad with a Squad Mission Progression of {0}.\n"
                        "Do you wish to continue to join the new squad?",
                *progression),
            "Yes", "No", join, [self] { if (self) Interactable(self->JoinButton, true); });
        return;
    }
    join();
}

void SquadInviteEntry::DeclineSquad()
{
    // Disabled before the request starts, so repeated taps do not send a second decline.
    Interactable(DeclineButton, false);
    StartOnGameManager(SquadActions::Decline(Squad));
}

}  // namespace Valdrenn
