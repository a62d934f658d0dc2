/*
 * Draws the friends screen and its rows, and turns presses into calls on FriendsRules,
 * ChatChannels and the popups. Show starts a redraw, which runs as a routine: it clears the
 * groups, waits for the friend list, builds friend and request rows, waits for the squad, then
 * builds the invitation and mute rows. Because the screen can be destroyed during either wait, the
 * routine tests for that before touching it again. Rows reach the screen through Current, which
 * AddressablesAwake sets and OnDestroy clears. The invite mode and its callback must be set before
 * Show, and Hide resets both.
 */
#include "social/ui/FriendsMenu.h"

#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "online/SignalRVelkoGameModule.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "social/ChatChannels.h"
#include "social/FriendsRules.h"
#include "social/SocialPresenter.h"
#include "social/ui/SquadEntry.h"
#include "ui/menus/InputPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/GameLockButton.h"
#include "webapi/Dto/Squad.h"

#include <fmt/format.h>

#include <algorithm>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Tabs and groups share the indices 0 to 4, and the layout has to create as many of each. Groups 0
// to 2 hold friend rows, 3 the squad invitations and 4 the muted names.
constexpr std::size_t kGroups = 5;

engine::Ref<FriendsMenu>& CurrentFriendsScreen()
{
    static engine::Ref<FriendsMenu> screen;
    return screen;
}

// Gives an empty reference when either the path or the component is missing, which is why the
// callers test each widget before using it.
template <class T>
engine::Ref<T> Child(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return engine::Ref<T>(at ? at->gameObject()->GetComponent<T>() : nullptr);
}

void Shown(const engine::Ref<ui::TextLabel>& label, bool shown)
{
    if (label) label->gameObject()->SetActive(shown);
}

void Shown(const engine::Ref<ui::Button>& button, bool shown)
{
    if (button) button->gameObject()->SetActive(shown);
}

// Looks only for a popup that already exists; with no manager or no popup it does nothing.
void HideNamePopup()
{
    UIManager* menus = UIManager::Instance();
    if (InputPopupMenu* popup = menus != nullptr ? menus->FindInstantiatedMenu<InputPopupMenu>() : nullptr) popup->Hide();
}

// The popup leaves hiding to its caller: confirming takes the name and
// hides it, cancelling only hides it.
engine::Routine AskAndAdd(bool silent, std::function<void(std::string)> callback)
{
    // Shared between this routine and the confirm handler, which writes the name while the routine
    // is suspended. Cancelling leaves it empty.
    auto entered = std::make_shared<std::string>();
    engine::Routine popup = InputPopupMenu::ShowInputPopupEnumerator(InputPopupMenu::TextValidationType::Username,
        "Add Friend", std::string(), std::string(), FriendsRules::NamePlaceholder,
        [entered](const std::string& text) {
            *entered = text;
            HideNamePopup();
        },
        [] { HideNamePopup(); });
    // The name is read only after the popup's routine has finished. After a cancel the call below
    // still happens, with an empty name.
    co_yield std::move(popup);
    FriendsRules::AddFriendByName(*entered, silent, std::move(callback));
}

}  // namespace

// ------------------------------------------------------------------- row

void FriendsEntry::Resolve()
{
    engine::Transform* root = transform();
    PlayerNameText = Child<ui::MeshText>(root, "PlayerNameText");
    LevelText = Child<ui::MeshText>(root, "LevelText");
    ParagonLevelText = Child<ui::MeshText>(root, "ParagonLevelText");
    OnlineStatusText = Child<ui::MeshText>(root, "OnlineStatusText");
    AlreadyInASquadText = Child<ui::MeshText>(root, "AlreadyInASquadText");
    DeclineButton = Child<ui::Button>(root, "DeclineButton");
    AcceptButton = Child<ui::Button>(root, "AcceptButton");
    InviteButton = Child<ui::Button>(root, "InviteButton");
    OptionsButton = Child<ui::Button>(root, "OptionsButton");
}

// An exact, case-sensitive match on the name. A row without data or without a name counts as
// offline.
bool FriendsEntry::IsOnline(const std::vector<std::string>& online) const
{
    return Row && Row->friend_name && std::find(online.begin(), online.end(), *Row->friend_name) != online.end();
}

// Drops the old handlers first, so setting data on the same row twice does not make one press act
// twice. The handlers hold a reference that turns false once the row is destroyed, since a redraw
// can remove the row at any time.
void FriendsEntry::Bind()
{
    _subscriptions.Clear();
    const engine::Ref<FriendsEntry> self(this);
    // Locks accept and decline together, so a request that has been answered one way cannot be
    // answered again from this row. They are not unlocked here; a redraw builds new rows.
    const auto both = [self](bool interactable) {
        if (!self) return;
        if (self->AcceptButton) self->AcceptButton->SetInteractable(interactable);
        if (self->DeclineButton) self->DeclineButton->SetInteractable(interactable);
    };
    if (AcceptButton) _subscriptions.Add(AcceptButton->onClick.Subscribe([self, both] {
        if (!self || !self->Row) return;
        both(false);
        FriendsRules::Accept(*self->Row);
    }));
    if (DeclineButton) _subscriptions.Add(DeclineButton->onClick.Subscribe([self, both] {
        if (!self || !self->Row) return;
        both(false);
        FriendsRules::Decline(*self->Row);
    }));
    if (InviteButton) _subscriptions.Add(InviteButton->onClick.Subscribe([self] {
        FriendsMenu* screen = FriendsMenu::Current();
        if (!self || screen == nullptr) return;
        // The callback has to run before Hide, because Hide clears it together with the invite
        // mode.
        if (screen->InviteCallback) screen->InviteCallback(self->Row);
        screen->Hide();
    }));
    if (OptionsButton) _subscriptions.Add(OptionsButton->onClick.Subscribe([self] {
        if (!self || !self->Row) return;
        // The options and the confirmation can outlive this row, so they keep their own share of
        // the data and a copy of the name instead of reaching back through the row.
        const std::shared_ptr<FriendsDB> row = self->Row;
        const std::string name = row->friend_name.value_or(std::string());
        std::vector<PlayerOptionEntry> entries;
        entries.push_back({"SHOW_PROFILE", [name](PlayerOptionEntry::Row& pressed) {
            ChatChannels::ShowProfile(pressed, name);
        }, true});
        entries.push_back({"REMOVE_FRIEND", [row, name](PlayerOptionEntry::Row& pressed) {
            // Copied out because the confirmation runs later, when the reference to the pressed
            // option may no longer be valid.
            auto setInteractable = pressed.SetInteractable;
            // The name is escaped so that markup characters in it show as text and do not break
            // the colour tag around it.
            PopupNotices().ShowYesNo("Delete Friend",
                "Are you sure you want to delete <color=yellow>" + ui::RichText::Escape(name) + "</color> from your friend list?",
                "Yes", "No", [row, setInteractable] {
                    // The option stays locked until the removal reports back, and is unlocked
                    // whether or not it succeeded.
                    if (setInteractable) setInteractable(false);
                    FriendsRules::Remove(*row, [setInteractable](bool) {
                        if (setInteractable) setInteractable(true);
                    });
                });
        }, true});
        SocialPresenter().ShowPlayerOptions(name, std::move(entries));
    }));
}

// Fills the row for the friends group. The row data must not be null, as it is read without a
// test. In invite mode the online status gives way to the invite button and the squad label.
void FriendsEntry::SetDataFriendList(std::shared_ptr<FriendsDB> row, bool canSquadInvite, bool online)
{
    Resolve();
    Row = std::move(row);
    if (PlayerNameText) PlayerNameText->SetText(ui::RichText::Escape(Row->friend_name.value_or(std::string())));
    if (LevelText) LevelText->SetText(fmt::format("Level {}", Row->friend_lvl.value_or(0)));
    if (ParagonLevelText) ParagonLevelText->SetText(fmt::format("(<color=#45f4f7>+{}</color>)", Row->friend_plvl.value_or(0)));
    Shown(LevelText, true);
    // The text above is written even without a value, as +0, but the label is hidden then.
    Shown(ParagonLevelText, Row->friend_plvl.has_value());
    Shown(OnlineStatusText, !canSquadInvite);
    if (OnlineStatusText) {
        // The time since the last visit is measured against server time, so a wrong device clock
        // does not distort it. It is shown only for a friend who is offline.
        const engine::TimeSpan since = ::VelkoTime::CurrentServerTime() - Row->last_online_time;
        OnlineStatusText->SetText(online ? std::string("<color=#2bbd52>Online</color>")
                                         : "<color=#7e848f>" + VelkoCore::TimespanExtensions::ToSmallReadableString(since)
                                               + " ago</color>");
    }
    Shown(DeclineButton, false);
    Shown(AcceptButton, false);
    if (canSquadInvite) {
        const auto& squad = PlayerSaveData::Instance().UserSquadData;
        // True only when both squad ids are known and equal, so a missing id on either side leaves
        // the invite button visible. A friend in a different squad can still be invited.
        const bool sameSquad = squad && squad->squad_id && Row->squad_id && *squad->squad_id == *Row->squad_id;
        Shown(InviteButton, !sameSquad);
        // A squad of one does not count: size 1 or no size gives false, size 2 gives true. When
        // true, the two level labels switched on above are hidden again in favour of the squad
        // label.
        const bool inSquad = Row->squad_size.value_or(0) > 1;
        Shown(AlreadyInASquadText, inSquad);
        if (inSquad) {
            Shown(LevelText, false);
            Shown(ParagonLevelText, false);
        }
    } else {
        Shown(InviteButton, false);
        Shown(AlreadyInASquadText, false);
    }
    if (OptionsButton) OptionsButton->SetInteractable(true);
    Bind();
}

// Fills the row for received and sent requests, also from non-null data. Decline is offered on
// both kinds, accept only when the row's friend_request flag is set.
void FriendsEntry::SetDataRequest(std::shared_ptr<FriendsDB> row)
{
    Resolve();
    Row = std::move(row);
    if (PlayerNameText) PlayerNameText->SetText(ui::RichText::Escape(Row->friend_name.value_or(std::string())));
    Shown(LevelText, false);
    Shown(ParagonLevelText, false);
    Shown(OnlineStatusText, false);
    Shown(DeclineButton, true);
    Shown(AcceptButton, Row->friend_request);
    Shown(InviteButton, false);
    Shown(AlreadyInASquadText, false);
    Bind();
}

// -------------------------------------------------------------- mute row

void MuteListEntry::SetName(const std::string& name)
{
    NameText = Child<ui::MeshText>(transform(), "NameText");
    UnmuteButton = Child<ui::Button>(transform(), "UnmuteButton");
    if (NameText) NameText->SetText(ui::RichText::Escape(name));
    _subscriptions.Clear();
    const engine::Ref<MuteListEntry> self(this);
    // The name is captured by value, so the handler does not depend on the label. The button is
    // locked before the name is unmuted, and the row then removes itself without waiting for a
    // redraw.
    if (UnmuteButton) _subscriptions.Add(UnmuteButton->onClick.Subscribe([self, name] {
        if (!self) return;
        if (self->UnmuteButton) self->UnmuteButton->SetInteractable(false);
        ChatChannels::Instance().Unmute(name);
        engine::Object::Destroy(self->gameObject());
    }));
}

// Goes through the button so that the handler set up in SetName does the work. Before SetName
// there may be no button, and nothing happens.
void MuteListEntry::Unmute()
{
    if (UnmuteButton) UnmuteButton->Press();
}

// ---------------------------------------------------------------- screen

FriendsMenu* FriendsMenu::Current() { return CurrentFriendsScreen().get(); }

void FriendsMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    CurrentFriendsScreen() = engine::Ref<FriendsMenu>(this);
    engine::Transform* root = transform();
    FriendsOnlineText = Child<ui::MeshText>(root, "FriendsOnlineText");
    FriendListCountText = Child<ui::MeshText>(root, "Tabs/FriendListCountRoot/Text");
    RequestsCountText = Child<ui::MeshText>(root, "Tabs/RequestCountRoot/Text");
    SquadInvitesCountText = Child<ui::MeshText>(root, "Tabs/SquadInvitesCountRoot/Text");
    const auto object = [root](const char* path) {
        engine::Transform* at = root->Find(path);
        return engine::Ref<engine::GameObject>(at ? at->gameObject() : nullptr);
    };
    FriendListCountRoot = object("Tabs/FriendListCountRoot");
    RequestCountRoot = object("Tabs/RequestCountRoot");
    SquadInvitesCountRoot = object("Tabs/SquadInvitesCountRoot");
    // The same node that Group(3) finds, kept as a reference because the invitation rows are
    // filled and listed through it.
    if (engine::Transform* invites = root->Find("Groups/Group3")) SquadInvitesRectTransform = engine::Ref<engine::Transform>(invites);
    // A source set before this point is kept. With the default and no active hub the list is
    // empty, so every friend shows as offline.
    if (!OnlineNames) {
        OnlineNames = [] {
            const SignalRVelkoGameModule* hub = SignalRVelkoGameModule::Active();
            return hub ? hub->PlayersOnline : std::vector<std::string>{};
        };
    }
    _subscriptions.Clear();
    const engine::Ref<FriendsMenu> self(this);
    if (auto* back = FindWidget<ui::Button>("BackButton"))
        _subscriptions.Add(back->onClick.Subscribe([self] {
            if (self) self->Hide();
        }));
    for (std::size_t i = 0; i < kGroups; ++i) {
        // The index is captured by value, which ties each tab to its own group.
        if (auto* tab = FindWidget<ui::Button>("Tabs/Tab" + std::to_string(i)))
            _subscriptions.Add(tab->onClick.Subscribe([self, i] {
                if (self) self->ShowGroup(i);
            }));
    }
    if (auto* search = FindWidget<ui::Button>("SearchFriendButton"))
        _subscriptions.Add(search->onClick.Subscribe([] {
            // The empty name makes AddFriendByName open the popup. The notice goes out only when
            // the callback delivers a name.
            AddFriendByName(std::string(), false, [](const std::string& name) {
                if (!name.empty()) FriendsRules::SendNoticeByName(FriendsRules::FriendInvite, {name});
            });
        }));
}

void FriendsMenu::OnDestroy()
{
    // Cleared only if this screen is still the registered one. If a newer screen has taken the
    // place, destroying the old one must not unregister it.
    if (CurrentFriendsScreen().get() == this) CurrentFriendsScreen() = engine::Ref<FriendsMenu>();
}

void FriendsMenu::Show()
{
    UIMenu::Show();
    // In invite mode the tabs are hidden, which keeps the player on the friends group chosen
    // below.
    for (std::size_t i = 0; i < kGroups; ++i)
        if (engine::Transform* tab = transform()->Find("Tabs/Tab" + std::to_string(i))) tab->gameObject()->SetActive(!CanSquadInvite);
    UpdateFriends(true);
    ShowGroup(0);
}

void FriendsMenu::Hide()
{
    UIMenu::Hide();
    // Resets the mode so that the next ordinary opening does not show invite buttons. Whoever
    // wants the mode has to set both fields again before each Show.
    InviteCallback = nullptr;
    CanSquadInvite = false;
}

// Activates one group and hides the rest; an index above 4 hides them all.
void FriendsMenu::ShowGroup(std::size_t index)
{
    for (std::size_t i = 0; i < kGroups; ++i)
        if (engine::Transform* group = Group(i)) group->gameObject()->SetActive(i == index);
}

engine::Transform* FriendsMenu::Group(std::size_t index) const
{
    return transform()->Find("Groups/Group" + std::to_string(index));
}

void FriendsMenu::Clear(std::size_t group)
{
    engine::Transform* parent = Group(group);
    if (parent == nullptr) return;
    // The children are collected first, because destroying them at once changes the list being
    // walked.
    std::vector<engine::GameObject*> old;
    for (engine::Transform* child : parent->children()) old.push_back(child->gameObject());
    for (engine::GameObject* child : old) engine::Object::DestroyImmediate(child);
}

void FriendsMenu::UpdateFriends(bool fromCache)
{
    // Set before the routine starts, so Drawing() is already true when this call returns. The
    // routine resets it on its last line.
    _drawing = true;
    StartOnGameManager(DrawFriends(fromCache));
}

engine::Routine FriendsMenu::DrawFriends(bool fromCache)
{
    const engine::Ref<FriendsMenu> self(this);
    // Expires with the component itself, whose member is its only owner. Together with the
    // reference above it tells, after each wait, whether the screen may still be used.
    const std::weak_ptr<int> life = _life;
    for (std::size_t i = 0; i < kGroups; ++i) Clear(i);
    // Shared with the fetch callback, which may run while this routine is suspended. If no list
    // arrives it stays empty and the screen is drawn without rows.
    auto rows = std::make_shared<FriendsRules::Rows>();
    engine::Routine fetch = PlayerSaveData::Instance().GetFriends(fromCache, [rows](auto list) {
        if (list) *rows = std::move(*list);
    });
    co_yield std::move(fetch);
    // The hub's friends button re-checks its lock and badge on every list.
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->FriendsButton) {
        if (GameLockButton* lock = hub->FriendsButton->GetComponent<GameLockButton>()) lock->UpdateButtonState();
    }
    if (!self || life.expired()) co_return;
    // Cleared a second time because another redraw may have added rows during the wait; without
    // this they would appear twice.
    for (std::size_t i = 0; i < kGroups; ++i) Clear(i);
    // Taken once, so the order, the status text and the counter all rest on the same list of
    // names.
    const std::vector<std::string> online = OnlineNames ? OnlineNames() : std::vector<std::string>{};
    // Names that already have a row. A request from someone listed as a friend is skipped, and so
    // is a second request under the same name.
    std::vector<std::string> shown;
    std::size_t onlineCount = 0;
    const FriendsRules::Rows friends = FriendsRules::OrderedFriends(*rows, online);
    for (const auto& row : friends) {
        engine::GameObject* object = engine::Object::Instantiate(FriendsEntryPrefab, Group(0), "FriendsEntry");
        FriendsEntry* entry = object->GetComponent<FriendsEntry>();
        const bool isOnline = row->friend_name && std::find(online.begin(), online.end(), *row->friend_name) != online.end();
        entry->SetDataFriendList(row, CanSquadInvite, isOnline);
        onlineCount += isOnline ? 1 : 0;
        shown.push_back(row->friend_name.value_or(std::string()));
    }
    if (FriendsOnlineText) FriendsOnlineText->SetText(fmt::format("{}/{} online friends", onlineCount, friends.size()));
    std::size_t received = 0;
    // Received requests are handled before sent ones, so a name found in both gets its row in
    // group 1.
    for (const auto& [group, test] : {std::pair{1u, &FriendsRules::IsReceivedRequest}, std::pair{2u, &FriendsRules::IsSentRequest}}) {
        for (const auto& row : *rows) {
            if (!row || !test(*row)) continue;
            // Counted before the duplicate test, so the badge stands for the received requests in
            // the list and not for the rows drawn.
            if (group == 1) ++received;
            const std::string name = row->friend_name.value_or(std::string());
            if (std::find(shown.begin(), shown.end(), name) != shown.end()) continue;
            shown.push_back(name);
            engine::GameObject* object = engine::Object::Instantiate(FriendsEntryPrefab, Group(group), "FriendsEntry");
            object->GetComponent<FriendsEntry>()->SetDataRequest(row);
        }
    }
    // This badge shows how many friends are online, not how long the list is: with 2 of 5 online
    // it reads from 2, and with none online it is hidden.
    if (FriendListCountRoot) FriendListCountRoot->SetActive(onlineCount > 0);
    if (FriendListCountText) FriendListCountText->SetText(FriendsRules::CountText(onlineCount));
    if (RequestCountRoot) RequestCountRoot->SetActive(received > 0);
    if (RequestsCountText) RequestsCountText->SetText(FriendsRules::CountText(received));

    auto squad = std::make_shared<std::shared_ptr<HalvaneWebAPIShared::Dto::UserSquad>>();
    engine::Routine squadFetch = PlayerSaveData::Instance().GetSquad(true, [squad](auto row) { *squad = std::move(row); });
    co_yield std::move(squadFetch);
    if (!self || life.expired()) co_return;
    // One row per squad that invited the player (joined or declined there).
    const std::size_t invites = *squad && (*squad)->invite_list ? (*squad)->invite_list->size() : 0;
    if (SquadInvitesCountRoot) SquadInvitesCountRoot->SetActive(invites > 0);
    if (SquadInvitesCountText) SquadInvitesCountText->SetText(std::to_string(invites));
    if (engine::Transform* parent = SquadInvitesRectTransform.get()) {
        // Emptied again after the second wait, for the same reason as the groups above.
        std::vector<engine::GameObject*> old;
        for (engine::Transform* child : parent->children()) old.push_back(child->gameObject());
        for (engine::GameObject* child : old) engine::Object::DestroyImmediate(child);
        if (invites > 0) {
            // A count above zero already proves that the squad and its list exist, so both can be
            // dereferenced here.
            for (const HalvaneWebAPIShared::Dto::Squad& invitation : *(*squad)->invite_list) {
                engine::GameObject* object = engine::Object::Instantiate(SquadInviteEntryPrefab, parent, "SquadInviteEntry");
                if (auto* row = object != nullptr ? object->GetComponent<SquadInviteEntry>() : nullptr) row->SetData(invitation);
            }
        }
    }

    Clear(4);
    for (const std::string& name : ChatChannels::Instance().MuteNames) {
        engine::GameObject* object = engine::Object::Instantiate(MuteListEntryPrefab, Group(4), "MuteListEntry");
        object->GetComponent<MuteListEntry>()->SetName(name);
    }
    _drawing = false;
}

// With a name, the request goes straight to FriendsRules. Without one, the popup routine runs on
// the game manager's object, so this static call needs no open friends screen.
void FriendsMenu::AddFriendByName(const std::string& playerName, bool silent, std::function<void(std::string)> callback)
{
    if (!playerName.empty()) {
        FriendsRules::AddFriendByName(playerName, silent, std::move(callback));
        return;
    }
    StartOnGameManager(AskAndAdd(silent, std::move(callback)));
}

// Lists direct children that carry the component and skips others. The result is empty until the
// screen has found its invitation group.
std::vector<SquadInviteEntry*> FriendsMenu::SquadInviteRows() const
{
    std::vector<SquadInviteEntry*> out;
    if (engine::Transform* parent = SquadInvitesRectTransform.get())
        for (engine::Transform* child : parent->children())
            if (auto* row = child->gameObject()->GetComponent<SquadInviteEntry>()) out.push_back(row);
    return out;
}

std::vector<FriendsEntry*> FriendsMenu::Rows(std::size_t group) const
{
    std::vector<FriendsEntry*> out;
    if (engine::Transform* parent = Group(group))
        for (engine::Transform* child : parent->children())
            if (auto* entry = child->gameObject()->GetComponent<FriendsEntry>()) out.push_back(entry);
    return out;
}

std::vector<MuteListEntry*> FriendsMenu::MutedRows() const
{
    std::vector<MuteListEntry*> out;
    if (engine::Transform* parent = Group(4))
        for (engine::Transform* child : parent->children())
            if (auto* entry = child->gameObject()->GetComponent<MuteListEntry>()) out.push_back(entry);
    return out;
}

}  // namespace Valdrenn
