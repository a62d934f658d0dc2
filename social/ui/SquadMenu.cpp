/*
 * Runs the squad screen: it builds the tab buttons, fills the member slots and carries out leave
 * and search requests. AddressablesAwake finds the widgets, wires the buttons and sets the
 * instance that Current returns; a player data load then starts RefreshView. Show and Hide work as
 * a pair: Show hides the hub and moves its models onto the stage, Hide moves them back and shows
 * the hub again. Tab changes go through ClickCallback, which closes the old tab with ClearTabData
 * before it opens the new one. The routines hold the screen by Ref and test it again after their
 * wait, since it may be gone by then.
 */
#include "social/ui/SquadMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "combat/hero/Hero.h"
#include "dimensions/ui/SquadMissionsMenu.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestManager.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "social/SquadActions.h"
#include "social/ui/SquadWidgets.h"
#include "social/ui/SquadEntry.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/SmallControls.h"

#include <fmt/format.h>

#include <algorithm>
#include <any>

namespace Valdrenn {

using engine::Ref;
using HalvaneWebAPIShared::Dto::Squad;
using HalvaneWebAPIShared::Dto::UserSquad;
namespace ui = engine::ui;

namespace {

Ref<SquadMenu> currentScreen;

using squad_widgets::Node;
using squad_widgets::Part;
using squad_widgets::SetActive;

std::int32_t MaxMembers()
{
    // Clamped at zero because RefreshView casts the limit to std::size_t, where a negative number
    // would become a huge slot count.
    return std::max(0, LiveGameGroup().MaxSquadMembers);
}

std::vector<SquadInfoData> SquadTabs()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<UIManagerData> design = data != nullptr ? data->UIManager() : nullptr;
    // Hands out a copy, or an empty list while there is no manager or design data; Show then
    // builds no tabs.
    return design ? design->SquadTabs : std::vector<SquadInfoData>{};
}

// The player's own entry, for the first slot of a player without a squad.
Squad::SquadMember OwnMember()
{
    Squad::SquadMember member;
    if (GameManager* manager = GameManager::Instance()) {
        if (manager->User()) member.UserId = manager->User()->id;
        member.PlayerName = manager->UserName();
    }
    if (const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord()) {
        member.Level = user->Level;
        member.ParagonLevel = user->ParagonLevel;
        const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
        // The pass counts only for the season it was unlocked in. With season 5 active, a pass
        // saved for season 4 fails the comparison and the mark stays off; with no active season it
        // is off as well.
        member.SlayerPassUnlocked = season != nullptr && user->SlayerPassUnlocked && user->SlayerPassSeason == season->Season;
        member.SlayerPassSeason = user->SlayerPassSeason;
    }
    member.LastOnlineTime = ::VelkoTime::CurrentServerTime();
    return member;
}

}  // namespace

SquadMenu* SquadMenu::Current()
{
    return currentScreen.get();
}

void SquadMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    CloseButton = Part<ui::Button>(root, "CloseButton");
    if (engine::Transform* tabs = root->Find("Tabs")) TabButtonEntryContent = Ref<engine::Transform>(tabs);
    SquadMateTransforms.clear();
    // Positions are numbered from 0 and the search ends at the first missing number, so a gap
    // would hide every position after it. The index in the list equals the number in the name.
    for (int i = 0;; ++i) {
        engine::Transform* position = root->Find(fmt::format("Stage/Position{0}", i));
        if (position == nullptr) break;
        SquadMateTransforms.emplace_back(position);
    }
    if (engine::Transform* slots = root->Find("SquadInfo/Slots")) SquadEntryRectTransform = Ref<engine::Transform>(slots);
    SquadMemberAmountText = Part<ui::TextLabel>(root, "SquadInfo/MemberAmount");
    ExitButton = Part<ui::Button>(root, "SquadInfo/ExitButton");
    SquadMissionButton = Part<ui::Button>(root, "SquadInfo/SquadMissionButton");
    FindSquadToggle = Part<VelkoToggle>(root, "SquadInfo/FindSquad/FindSquadToggle");
    FindSquadRoot = Node(root, "SquadInfo/FindSquad");
    SquadInfoRoot = Node(root, "SquadInfo");

    // Earlier subscriptions go first, so running the set-up again does not make one click act
    // twice.
    _subscriptions.Clear();
    const Ref<SquadMenu> self(this);
    if (CloseButton) _subscriptions.Add(CloseButton->onClick.Subscribe([self] { if (self) self->Hide(); }));
    if (ExitButton) _subscriptions.Add(ExitButton->onClick.Subscribe([self] { if (self) self->LeaveSquad(); }));
    if (ui::Toggle* toggle = SearchToggle()) {
        _subscriptions.Add(toggle->onValueChanged.Subscribe([self](bool on) { if (self) self->FindSquad(on); }));
    }
    PlayerSaveData::Instance().InvokeOnDataLoaded(Ref<engine::Object>(this), [self] { if (self) self->OnDataLoaded(); });
    currentScreen = self;
}

void SquadMenu::OnDestroy()
{
    // Another instance may have taken over as the current screen by now; only the registered one
    // may empty the pointer.
    if (currentScreen.get() == this) currentScreen = Ref<SquadMenu>();
    _subscriptions.Clear();
}

void SquadMenu::OnDataLoaded()
{
    StartOnGameManager(RefreshView(Ref<SquadMenu>(this), true), this);
}

ui::Toggle* SquadMenu::SearchToggle() const
{
    return FindSquadToggle ? FindSquadToggle->GetComponent<ui::Toggle>() : nullptr;
}

void SquadMenu::SetToggle(bool on)
{
    // Setting the value with a notification would call FindSquad and open its dialog again. Since
    // no change is raised, the picture has to be redrawn by hand.
    if (ui::Toggle* toggle = SearchToggle()) toggle->SetIsOnWithoutNotify(on);
    RedrawToggle();
}

void SquadMenu::RedrawToggle()
{
    if (ui::Toggle* toggle = SearchToggle()) FindSquadToggle->UpdateToggle(toggle->isOn());
}

std::vector<TabButtonEntry*> SquadMenu::TabEntries() const
{
    std::vector<TabButtonEntry*> tabs;
    for (const Ref<TabButtonEntry>& tab : _tabEntries) {
        if (tab) tabs.push_back(tab.get());
    }
    return tabs;
}

void SquadMenu::Show()
{
    UIMenu::Show();
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->Hide();
    if (auto& hideChat = HubScreenHooks::Current().HideChat) hideChat();
    RedrawToggle();

    // The buttons of the last Show are destroyed at once, before new ones are made under the same
    // parent, and the list is emptied so that it holds no dead entries.
    for (const Ref<TabButtonEntry>& tab : _tabEntries) {
        if (tab) engine::Object::DestroyImmediate(tab->gameObject());
    }
    _tabEntries.clear();
    const Ref<SquadMenu> self(this);
    for (const SquadInfoData& record : SquadTabs()) {
        if (record.Disabled) continue;
        engine::GameObject* made = engine::Object::Instantiate(TabButtonEntryPrefab, TabButtonEntryContent.get());
        TabButtonEntry* tab = made != nullptr ? made->GetComponent<TabButtonEntry>() : nullptr;
        if (tab == nullptr) continue;
        tab->Button = Ref<ui::Button>(made->GetComponent<ui::Button>());
        if (engine::Transform* text = made->transform()->Find("Text")) tab->ButtonText = Ref<ui::TextLabel>(text->gameObject()->GetComponent<ui::TextLabel>());
        if (engine::Transform* selected = made->transform()->Find("Selected")) tab->SelectedRoot = Ref<engine::GameObject>(selected->gameObject());
        // The tab hands its record back as std::any. The pointer form of any_cast gives null on
        // another type instead of throwing, and such a click is ignored.
        tab->SetData(record, record.TabName, [self](TabButtonEntry* button, const std::any& data) {
            const SquadInfoData* found = std::any_cast<SquadInfoData>(&data);
            if (self && found != nullptr) self->ClickCallback(button, *found);
        });
        _tabEntries.emplace_back(tab);
    }
    TabButtonEntry* chosen = nullptr;
    for (const Ref<TabButtonEntry>& tab : _tabEntries) {
        if (!tab) continue;
        // Without a remembered tab the first one built wins; otherwise the one whose SquadTab
        // matches the tab shown last.
        if (!ActiveTab || tab->GetData<SquadInfoData>().SquadTab == *ActiveTab) {
            chosen = tab.get();
            break;
        }
    }
    if (chosen != nullptr) {
        // ClickCallback returns early for the tab that is already active, so the remembered value
        // is cleared first. Otherwise reopening the screen on the same tab would neither mark the
        // new button nor draw the content.
        ActiveTab.reset();
        ClickCallback(chosen, chosen->GetData<SquadInfoData>());
    }

    _fullSquadTransforms.clear();
    std::vector<engine::Transform*> models;
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) {
        for (const Ref<engine::GameObject>& mate : hub->SquadMates) models.push_back(mate ? mate->transform() : nullptr);
        while (models.size() < 2) models.push_back(nullptr);
        // The hero goes in second, so mates A and B give the order A, hero, B for positions 0, 1
        // and 2. Missing models stay in the list as null, which keeps the others at their own
        // positions.
        models.insert(models.begin() + 1, hub->HeroPreview ? hub->HeroPreview->transform() : nullptr);
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (models[i] == nullptr) continue;
        if (i >= SquadMateTransforms.size() || !SquadMateTransforms[i]) {
            engine::Debug::LogWarning(fmt::format("SquadMenu: no stage position {0} for a hub model", i));
            continue;
        }
        // The parent must be noted before SetParent replaces it; Hide has no other record of where
        // the model belongs.
        _fullSquadTransforms.emplace_back(Ref<engine::Transform>(models[i]), Ref<engine::Transform>(models[i]->parent()));
        models[i]->SetParent(SquadMateTransforms[i].get(), false);
    }
}

void SquadMenu::Hide()
{
    UIMenu::Hide();
    // The models return to their noted parents before the hub is shown again further down.
    // Clearing the list afterwards means that a second Hide moves nothing.
    for (auto& [model, parent] : _fullSquadTransforms) {
        if (model) model->SetParent(parent.get(), false);
    }
    _fullSquadTransforms.clear();
    if (UIManager* menus = UIManager::Instance()) {
        if (SquadMissionsMenu* missions = menus->FindInstantiatedMenu<SquadMissionsMenu>()) missions->Hide();
    }
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->Show();
}

void SquadMenu::ClickCallback(TabButtonEntry* tabButtonEntry, const SquadInfoData& tab)
{
    if (ActiveTab && *ActiveTab == tab.SquadTab) return;
    // Must run while ActiveTab still names the old tab, as that value decides which content is
    // closed.
    if (ActiveTab) ClearTabData(*ActiveTab);
    for (const Ref<TabButtonEntry>& entry : _tabEntries) {
        if (entry) entry->SetSelected(entry.get() == tabButtonEntry);
    }
    ActiveTab = tab.SquadTab;
    switch (tab.SquadTab) {
    case Tabs::SquadMission:
        if (SquadMissionsMenu* missions = SquadMissionsMenu::Current()) missions->Show();
        break;
    case Tabs::SquadInfo:
        SetActive(SquadInfoRoot, true);
        // The hub's models are children of these positions while the screen is open, so they
        // appear and vanish with this tab; ClearTabData does the reverse.
        for (const Ref<engine::Transform>& position : SquadMateTransforms) {
            if (position) position->gameObject()->SetActive(true);
        }
        RedrawToggle();
        UpdateSquadView();
        break;
    // These two tabs have no content here: the button is marked and the previous tab is closed,
    // nothing more.
    case Tabs::SquadBoss:
    case Tabs::SquadTech:
        break;
    }
}

void SquadMenu::ClearTabData(Tabs tab)
{
    switch (tab) {
    case Tabs::SquadBoss:
    case Tabs::SquadTech:
        return;
    case Tabs::SquadMission:
        if (UIManager* menus = UIManager::Instance()) {
            if (SquadMissionsMenu* missions = menus->FindInstantiatedMenu<SquadMissionsMenu>()) missions->Hide();
        }
        return;
    case Tabs::SquadInfo:
        SetActive(SquadInfoRoot, false);
        for (const Ref<engine::Transform>& position : SquadMateTransforms) {
            if (position) position->gameObject()->SetActive(false);
        }
        return;
    }
    // Each case above returns, so only a value that matches none of them gets here.
    engine::Debug::LogError(fmt::format("SquadMenu::ClearTabData: tab {0} is out of range", static_cast<int>(tab)));
}

// Reuses the slots of earlier draws by index and makes one only where none exists or the old one
// is gone. An empty optional draws an empty place. `leader` may be null, and then no slot is
// marked unless allLeaders is set.
void SquadMenu::DrawSlots(const std::vector<std::optional<Squad::SquadMember>>& members, const Squad::SquadMember* leader,
    bool allLeaders)
{
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i >= SquadEntries.size() || !SquadEntries[i]) {
            engine::GameObject* made = engine::Object::Instantiate(SquadEntryPrefab, SquadEntryRectTransform.get());
            SquadEntry* slot = made != nullptr ? made->GetComponent<SquadEntry>() : nullptr;
            if (slot == nullptr) continue;
            if (i < SquadEntries.size()) {
                SquadEntries[i] = Ref<SquadEntry>(slot);
            } else {
                SquadEntries.emplace_back(slot);
            }
        }
        // The leader is recognised by comparing whole members, not addresses, because `members`
        // holds copies of the list that `leader` points into.
        const bool isLeader = allLeaders || (leader != nullptr && members[i] && *members[i] == *leader);
        SquadEntries[i]->SetData(members[i], isLeader);
    }
}

engine::Routine SquadMenu::RefreshView(Ref<SquadMenu> screen, bool fromCache)
{
    // Filled by the callback while this routine waits. The reference stays valid because the
    // variable lives in the coroutine's frame until the routine ends.
    std::shared_ptr<UserSquad> record;
    // Compared again after the wait. If the count was 2 and a search made it 3 meanwhile, the
    // toggle is left as the player set it.
    const std::int64_t searchesBefore = screen ? screen->_searchesStarted : 0;
    engine::Routine get = PlayerSaveData::Instance().GetSquad(
        fromCache, [&record](std::shared_ptr<UserSquad> squad) { record = std::move(squad); });
    co_yield std::move(get);
    if (!screen) co_return;
    // A search started while the record was on its way: its answer is newer
    // than the record's search flag.
    const bool toggleCurrent = screen->_searchesStarted == searchesBefore;
    // Done before the record is checked, so the friends button's lock is brought up to date even
    // when no record came.
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) {
        if (hub->FriendsButton) {
            if (GameLockButton* lock = hub->FriendsButton->GetComponent<GameLockButton>()) lock->UpdateButtonState();
        }
    }
    // Without a record, the slots, the count and the leave button keep what they last showed; only
    // the search toggle goes off.
    if (record == nullptr) {
        if (toggleCurrent) screen->SetToggle(false);
        co_return;
    }
    const bool inSquad = record->squad_info.has_value();
    if (screen->ExitButton) screen->ExitButton->gameObject()->SetActive(inSquad);
    SetActive(screen->FindSquadRoot, !inSquad);
    // A missing auto_find reads as 0, which is off; only the value 1 turns the toggle on.
    if (toggleCurrent) screen->SetToggle(record->auto_find.value_or(0) == 1);

    const std::int32_t maxMembers = MaxMembers();
    std::vector<std::optional<Squad::SquadMember>> slots;
    if (inSquad) {
        // A copy, so the cached record stays as it came.
        const std::vector<Squad::SquadMember> members = record->squad_info->squad_member.value_or(std::vector<Squad::SquadMember>{});
        if (screen->SquadMemberAmountText) {
            screen->SquadMemberAmountText->SetText(fmt::format("{0}/{1}", members.size(), maxMembers));
        }
        // Points into the local `members` list, which has to stay alive until DrawSlots returns.
        // It remains null when no member carries the leader's id.
        const Squad::SquadMember* leader = nullptr;
        for (const Squad::SquadMember& member : members) {
            if (member.UserId == record->squad_info->squad_leader) {
                leader = &member;
                break;
            }
        }
        // Members come first and empty places fill up to the limit: 2 members with a limit of 4
        // give two filled and two empty slots. A list longer than the limit is still drawn in
        // full.
        for (const Squad::SquadMember& member : members) slots.emplace_back(member);
        while (slots.size() < static_cast<std::size_t>(maxMembers)) slots.emplace_back(std::nullopt);
        screen->DrawSlots(slots, leader, false);
    } else {
        if (screen->SquadMemberAmountText) screen->SquadMemberAmountText->SetText(fmt::format("{0}/{1}", 1, maxMembers));
        // At least one slot is made even if the limit is 0, because the next line writes the
        // player's own entry into slots[0].
        slots.resize(static_cast<std::size_t>(std::max(maxMembers, 1)));
        slots[0] = OwnMember();
        screen->DrawSlots(slots, nullptr, true);
    }
    screen->UpdateSquadView();
}

void SquadMenu::UpdateSquadView()
{
    QuestSelectMenu* hub = QuestSelectMenu::Current();
    const std::shared_ptr<UserSquad>& record = PlayerSaveData::Instance().UserSquadData;
    // Runs before the checks below, so leaving a squad or lacking a record also clears the mates
    // shown in the hub.
    if (hub != nullptr) hub->HideSquadMembers();
    if (record == nullptr || !record->squad_info) return;
    const std::int32_t me = SquadActions::SignedInUserId();
    std::int32_t index = 0;
    for (const Squad::SquadMember& member : record->squad_info->squad_member.value_or(std::vector<Squad::SquadMember>{})) {
        // The player is skipped without advancing the index, so mates are numbered without gaps.
        // For members 7, 3, 9 with the player as 3, the requests are (0, 7) and (1, 9).
        if (member.UserId == me) continue;
        if (auto& request = HubScreenHooks::Current().RequestSquadMateInfo) {
            request(index, member.UserId);
        } else {
            VelkoCore::SeamNotBuilt("HubScreenHooks::RequestSquadMateInfo", "the squad-mate builds");
        }
        ++index;
    }
}

void SquadMenu::FindSquad(bool findSquad)
{
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    // Only starting is limited; stopping a search is possible at any time. With the limit at
    // 12:01:00, a try at 12:00:15 is refused with "45 seconds", and one at exactly 12:01:00 is
    // refused too.
    if (findSquad && now <= LastFindSquad) {
        const double seconds = (LastFindSquad - now).TotalSeconds();
        PopupNotices().ShowOk(
            "Uh oh...", "Not too fast! Please wait " + engine::FormatNumber(seconds, "F0") + " seconds.", "Ok");
        // The toggle has already flipped when this handler runs, so a refusal has to put it back.
        SetToggle(false);
        return;
    }
    const Ref<SquadMenu> self(this);
    PopupNotices().ShowYesNo("Find Squad",
        findSquad ? "Search for a new squad?" : "Are you sure you want to stop searching for a new squad?", "Yes", "No",
        [self, findSquad] {
            if (self) StartOnGameManager(SearchRoutine(self, findSquad), self.get());
        },
        [self, findSquad] {
            // "No" restores the state before the click: a declined start goes back to off, a
            // declined stop back to on.
            if (self) self->SetToggle(!findSquad);
        });
}

engine::Routine SquadMenu::SearchRoutine(Ref<SquadMenu> screen, bool findSquad)
{
    if (screen) {
        // A counter rather than a flag, because a search and a leave may overlap; Busy stays true
        // until both have finished.
        ++screen->_busy;
        // Raised before the wait, so a refresh already fetching its record sees the change and
        // leaves the toggle alone.
        ++screen->_searchesStarted;
    }
    bool asked = false;
    std::function<void()> started = [screen] {
        // The minute is counted from the moment SquadActions::Find calls this, not from the click
        // or the dialog's answer.
        if (screen) screen->LastFindSquad = ::VelkoTime::CurrentServerTime().AddMinutes(1);
    };
    engine::Routine find = SquadActions::Find(findSquad, std::move(started), [&asked](bool a) { asked = a; });
    co_yield std::move(find);
    if (!screen) co_return;
    --screen->_busy;
    // Nothing was asked (no record, or in a squad): the toggle shows the state it had.
    if (!asked) screen->SetToggle(!findSquad);
}

void SquadMenu::LeaveSquad()
{
    const Ref<SquadMenu> self(this);
    PopupNotices().ShowYesNo("Leave Squad", "Do you want to leave the squad?", "Yes", "No", [self] {
        if (self) StartOnGameManager(LeaveRoutine(self), self.get());
    });
}

engine::Routine SquadMenu::LeaveRoutine(Ref<SquadMenu> screen)
{
    if (!screen) co_return;
    ++screen->_busy;
    // Blocks a second leave while this one is running; it is switched on again after the wait,
    // whatever the result.
    if (screen->ExitButton) screen->ExitButton->SetInteractable(false);
    std::shared_ptr<UserSquad> fetched;
    engine::Routine leave = SquadActions::Leave([&fetched](std::shared_ptr<UserSquad> record) { fetched = std::move(record); });
    co_yield std::move(leave);
    if (!screen) co_return;
    --screen->_busy;
    if (screen->ExitButton) {
        screen->ExitButton->SetInteractable(true);
        // Without a record the buttons keep what they showed.
        if (fetched) screen->ExitButton->gameObject()->SetActive(fetched->squad_info.has_value());
    }
    // The search controls are the counterpart of the leave button: they show exactly when the
    // fetched record has no squad. The slots are not redrawn here; that is RefreshView's work.
    if (fetched) SetActive(screen->FindSquadRoot, !fetched->squad_info.has_value());
}

}  // namespace Valdrenn
