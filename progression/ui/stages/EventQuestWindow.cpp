/*
 * Runs the stage window of a world-map event: reward tiers, difficulty choice, ticket countdown
 * and leaderboard. AssignStage comes first; it records the stage's own rewards, builds the tier
 * panels, requests the score and applies the remembered difficulty through ChangeDifficulty. Show
 * then starts a one-second timer that refreshes the remaining time and tries to fetch tickets
 * until the window closes. Routines run on the game manager when there is one, so they and the
 * server callbacks can outlast the window and test a Ref to it before touching it. The event is
 * looked up anew for each action, so one that has ended is noticed.
 */
#include "progression/ui/stages/EventQuestWindow.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "framework/CoroutineExtensions.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "playerdata/LiveGameGroup.h"
#include "progression/ui/stages/EventQuestWindowEntryPanel.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/RESTGameHost.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/stages/EventStageDifficulty.h"
#include "progression/stages/WorldMapEvent.h"
#include "progression/stages/WorldMapEventManager.h"
#include "progression/ui/stages/WorldMapMenu.h"
#include "progression/ui/stages/WorldMapRegion.h"
#include "ui/widgets/CreditInfo.h"
#include "platform/engine/ui/Tooltip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// A missing child or component gives an empty Ref, so each part of the window is optional and is
// tested before use.
template <class T>
engine::Ref<T> EventPart(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<T>() : engine::Ref<T>(at->gameObject()->GetComponent<T>());
}

engine::Ref<engine::GameObject> EventObject(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<engine::GameObject>() : engine::Ref<engine::GameObject>(at->gameObject());
}

// A GameObject is switched directly, a component through the object that owns it, so hiding a
// label or image hides its whole node. An empty reference is ignored.
template <class T>
void EventShown(const engine::Ref<T>& part, bool shown)
{
    if (!part) return;
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        part->SetActive(shown);
    } else {
        part->gameObject()->SetActive(shown);
    }
}

void EventPopup(const char* text) { PopupNotices().ShowOk("Error", std::string(text), "Ok"); }

// The game manager hosts the window's routines; the window itself without one.
engine::Component& EventHost(engine::Component& fallback)
{
    GameManager* game = GameManager::Instance();
    return game != nullptr ? static_cast<engine::Component&>(*game) : fallback;
}

// A player without a ticket record counts as having 0 tickets.
std::int32_t EventTickets()
{
    const ICurrencySaveDataHelper* tickets = PlayerSaveData::Instance().GetCurrency(typeid(EventTicket));
    return tickets != nullptr ? tickets->GetValue() : 0;
}

}  // namespace

// ---- EventQuestLeaderboardEntry ----

void EventQuestLeaderboardEntry::Awake()
{
    if (!PlayerNameText) PlayerNameText = EventPart<ui::TextLabel>(transform(), "Name");
    if (!RatingText) RatingText = EventPart<ui::TextLabel>(transform(), "Rating");
    if (!RankText) RankText = EventPart<ui::TextLabel>(transform(), "Rank");
}

// Player names are free text, and angle brackets could be read as rich-text tags by a label. Only
// the brackets go, so "<b>Ann</b>" becomes "bAnn/b"; a missing name becomes an empty string.
std::string EventQuestLeaderboardEntry::DisplayName(const std::optional<std::string>& name)
{
    std::string shown = name.value_or(std::string());
    std::erase_if(shown, [](char c) { return c == '<' || c == '>'; });
    return shown;
}

void EventQuestLeaderboardEntry::SetEntry(const WSWorldMapEventLeaderboardEntry& entry, bool myScoreEntry)
{
    Data = entry;
    if (PlayerNameText) PlayerNameText->SetText(DisplayName(entry.Name));
    if (RatingText) RatingText->SetText(std::to_string(entry.Rating));
    if (!RankText) return;
    // A rank of 0 or less means there is no place to show, so the label is hidden, and a reused
    // row gets it back once the rank is positive.
    RankText->gameObject()->SetActive(entry.Rank > 0);
    RankText->SetText(engine::StringFormat("#{0}", entry.Rank));
    Color colour = RestColor;
    // The player's own row is tested first, so it keeps its own colour even at rank 1, 2 or 3.
    if (myScoreEntry) {
        colour = MyColor;
    } else if (entry.Rank == 1) {
        colour = FirstColor;
    } else if (entry.Rank == 2) {
        colour = SecondColor;
    } else if (entry.Rank == 3) {
        colour = ThirdColor;
    }
    RankText->SetColor(colour);
}

// ---- EventQuestWindow ----

void EventQuestWindow::Awake()
{
    QuestWindow::Awake();
    engine::Transform* root = transform();
    CloseButton = EventPart<ui::Button>(root, "CloseButton");
    LeaderboardCloseButton = EventPart<ui::Button>(root, "Leaderboard/CloseButton");
    EasyButton = EventPart<ui::Button>(root, "Easy");
    NormalButton = EventPart<ui::Button>(root, "Normal");
    HardButton = EventPart<ui::Button>(root, "Hard");
    LeaderboardButton = EventPart<ui::Button>(root, "LeaderboardButton");
    LeaderboardRoot = EventObject(root, "Leaderboard");
    MyLeaderboardEntry = EventPart<EventQuestLeaderboardEntry>(root, "Leaderboard/Mine");
    if (engine::Transform* at = root->Find("Leaderboard/Content")) LeaderboardEntryContentTransform = engine::Ref<engine::Transform>(at);
    EventTicketText = EventPart<ui::TextLabel>(root, "EventTicket");
    EventTicketTimerText = EventPart<ui::TextLabel>(root, "EventTicketTimer");
    EventTimeRemainingText = EventPart<ui::TextLabel>(root, "TimeRemaining");
    EnergyCostIcon = EventPart<ui::Image>(root, "EnergyCost/Icon");
    EnergyCostText = EventPart<ui::TextLabel>(root, "EnergyCost/Value");
    ReachChapterGameObject = EventObject(root, "ReachChapter");
    ReachChapterText = EventPart<ui::TextLabel>(root, "ReachChapter/Text");
    if (engine::Transform* at = root->Find("Tiers")) ContentTransform = engine::Ref<engine::Transform>(at);
    // A prefab assigned beforehand wins; the built-in tier template is only the fallback.
    if (!EntryPrefab) EntryPrefab = EventQuestWindowEntryPanelTemplate();

    const engine::Ref<EventQuestWindow> self(this);
    // Both buttons share one handler, which decides from the leaderboard's state what to close.
    for (const auto& button : {CloseButton, LeaderboardCloseButton}) {
        if (button) button->onClick.AddListener([self] { if (self) self->CloseClicked(); });
    }
    // The numbers are the difficulty values that ChangeDifficulty accepts and stores, so their
    // order must stay in step with the button choice made there.
    const std::pair<engine::Ref<ui::Button>, std::int32_t> choices[] = {{EasyButton, 0}, {NormalButton, 1}, {HardButton, 2}};
    for (const auto& [button, difficulty] : choices) {
        if (button) button->onClick.AddListener([self, value = difficulty] { if (self) self->ChangeDifficulty(value); });
    }
    if (LeaderboardButton) LeaderboardButton->onClick.AddListener([self] { if (self) self->LoadLeaderboard(); });
    EventShown(LeaderboardRoot, false);
    // Follows the ticket balance from here on, so tickets spent or gained elsewhere also move the
    // label.
    if (ICurrencySaveDataHelper* tickets = PlayerSaveData::Instance().GetCurrency(typeid(EventTicket))) {
        tickets->ValueChangedEvent().AddListener([self](int amount) {
            if (self) self->CountTicketsTo(amount);
        });
    }
}

// Gives null as soon as the manager, the node, its region or either record is absent, so callers
// need a single test. It does not tell whether the event is running; they check that themselves.
std::shared_ptr<WorldMapEventData> EventQuestWindow::NodeEvent() const
{
    WorldMapEventManager* events = WorldMapEventManager::Instance();
    QuestNode* node = Node();
    if (events == nullptr || node == nullptr || !node->Region) return nullptr;
    const std::shared_ptr<Valdrenn::QuestNodeData> record = node->QuestNodeData();
    const std::shared_ptr<Valdrenn::RegionData> region = node->Region->RegionData();
    if (!record || !region) return nullptr;
    // The lookup takes this node pointer as an argument; its value is not used here.
    WorldMapEventManager::NodePointer active;
    return events->GetEventOnNode(*record, *region, active);
}

void EventQuestWindow::AssignStage(std::shared_ptr<Valdrenn::Stage> stage, GameMode mode, bool canStart, QuestNode* node)
{
    // A new stage copy from the node: remember what it offered before any
    // difficulty adds to it, so each choice rebuilds the rewards from there.
    if (stage && stage != _offeredFor) {
        _offeredFor = stage;
        _offeredRewards = stage->CompleteRewardList;
    }
    // The stage pointer is moved away here, so the reward snapshot above has to be taken before
    // this call.
    QuestWindow::AssignStage(std::move(stage), mode, canStart, node);
    if (const std::shared_ptr<WorldMapEventData> event = NodeEvent()) {
        if (QuestNameText) QuestNameText->SetText(event->EventName);
        // A stage can be assigned again while panels of the former one exist; they are removed
        // first so tiers do not appear twice.
        ClearTierPanels();
        // Sorts a copy, leaving the event record in its own order. Tiers with equal keys keep
        // their relative order.
        std::vector<WorldMapEventData::TierEntry> tiers = event->TieredEventRewards;
        std::stable_sort(tiers.begin(), tiers.end(), [](const WorldMapEventData::TierEntry& a, const WorldMapEventData::TierEntry& b) {
            return a.Key.Value < b.Key.Value;
        });
        if (EntryPrefab && ContentTransform) {
            for (std::size_t i = 0; i < tiers.size(); ++i) {
                engine::GameObject* made = engine::Object::Instantiate(EntryPrefab, ContentTransform.get());
                // With keys 100, 200 and 300 the children end up as 300, 200, 100, while
                // EventRewardEntries stays ascending.
                made->transform()->SetAsFirstSibling();  // the highest tier ends on top
                auto* panel = made->GetComponent<EventQuestWindowEntryPanel>();
                if (panel == nullptr) continue;
                // Only the event id is filled in at this point; the player's score is requested
                // after the panels exist.
                WSWorldMapEventScoreData progress;
                progress.Id = event->Id;
                panel->SetEntry(*this, progress, tiers, static_cast<std::int32_t>(i), tiers[i]);
                made->SetActive(panel->IsVisible());
                EventRewardEntries.emplace_back(panel);
            }
            // The reset is left to the next frame, after the panels have been created.
            EventHost(*this).StartCoroutine(ResetTierScroll(engine::Ref<EventQuestWindow>(this)));
        }
        if (WorldMapEventManager* events = WorldMapEventManager::Instance()) {
            WSWorldMapEventScoreData score;
            score.Id = event->Id;
            events->SendGetEventScore(score);
        }
    }
    // Without a stored choice this gives 1, Normal. The range check matters because
    // ChangeDifficulty throws for other values and a stored number can be anything.
    std::int32_t remembered = engine::PlayerPrefs::GetInt(kDifficultyKey, 1);
    if (remembered < 0 || remembered > 2) {
        // A stored value no difficulty has: the default, so nothing throws out of the selection.
        engine::Debug::LogWarning(engine::StringFormat("Stored event difficulty {0} is unknown; Normal is used.", remembered));
        remembered = 1;
    }
    ChangeDifficulty(remembered);
}

// Applies a difficulty to the assigned stage and redraws what depends on it. A value outside 0 to
// 2 throws, whereas a missing node or stage, or an event node not in progress, returns quietly
// before the buttons, the stage or the stored choice are changed.
void EventQuestWindow::ChangeDifficulty(std::int32_t difficulty)
{
    if (difficulty < 0 || difficulty > 2) throw std::out_of_range("difficulty");
    WorldMapEventManager* events = WorldMapEventManager::Instance();
    QuestNode* node = Node();
    if (events == nullptr || node == nullptr || !_stage) return;
    std::shared_ptr<WorldMapEventData> event;
    const WorldMapEventManager::NodePointer eventNode =
        events->GetWorldMapEventNodeFromQuestNode(node->Region ? node->Region->RegionId : 0, node->QuestNodeId.NodeId(), event);
    if (!eventNode || !event || !eventNode->IsInProgress(*event)) return;

    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    // Without a user record, level and chapter count as 0.
    const std::int32_t stageLevel = user ? user->CurrentStageLevel : 0;
    const std::int32_t chapter = user ? user->CurrentChapter : 0;
    // All three are enabled first and the chosen one is disabled further down, so the greyed
    // button marks the current difficulty and cannot be tapped again.
    for (const auto& button : {EasyButton, NormalButton, HardButton}) {
        if (button) button->SetInteractable(true);
    }
    GameDataManager* data = GameDataManager::RuntimeInstance();
    std::shared_ptr<WorldMapEventManagerData> design = data != nullptr ? data->WorldMapEventManager() : nullptr;
    // Without loaded game data a default design record is used, so the call below has an object to
    // refer to.
    if (!design) design = std::make_shared<WorldMapEventManagerData>();

    // Takes the rewards remembered by AssignStage next to the stage itself. Passing the stage's
    // current list as the base instead would let the additions of each earlier choice pile up.
    const EventDifficultyOutcome outcome = ApplyEventDifficulty(*_stage, _offeredRewards, *event, *eventNode, *design,
                                                                static_cast<Difficulties>(difficulty), stageLevel, chapter);
    if (ReachChapterText) ReachChapterText->SetText(engine::StringFormat("Reach chapter {0} to unlock this difficulty", outcome.RequiredChapter));
    // The notice appears only while the chapter is too low. The choice is stored below either way,
    // so a locked difficulty is also remembered.
    EventShown(ReachChapterGameObject, !outcome.ChapterReached);
    engine::PlayerPrefs::SetInt(kDifficultyKey, difficulty);
    const engine::Ref<ui::Button> chosen = difficulty == 0 ? EasyButton : difficulty == 1 ? NormalButton : HardButton;
    if (chosen) chosen->SetInteractable(false);

    Currency* cost = _stage->EntryCost.get();
    // Compares the exact type, so only an EventTicket cost is shown. Another currency counts as
    // amount 0, and 0 hides both icon and number, just like a free stage.
    const bool ticket = cost != nullptr && typeid(*cost) == typeid(EventTicket);
    const std::int32_t amount = ticket ? cost->GetValue() : 0;
    if (EnergyCostText) EnergyCostText->SetText(std::to_string(amount));
    EventShown(EnergyCostText, ticket && amount > 0);
    EventShown(EnergyCostIcon, ticket && amount > 0);
    // When no spawns were found, the stage info already on screen is left as it is.
    if (outcome.SpawnsFound) UpdateInfo();
}

void EventQuestWindow::ShowTickets() { CountTicketsTo(EventTickets()); }

// Runs the label towards the amount in a routine instead of setting it at once. The routine is
// hosted by EventHost, so it does not need this window to be active while a game manager exists.
void EventQuestWindow::CountTicketsTo(std::int32_t amount)
{
    if (!EventTicketText) return;
    EventHost(*this).StartCoroutine(VelkoCore::CoroutineExtensions::TextLerpValue(EventTicketText.get(), 0.6f, amount));
}

// The remaining time stays hidden until a timer tick has confirmed that the event is in progress,
// so text from an earlier opening is not seen.
void EventQuestWindow::Show()
{
    QuestWindow::Show();
    EventShown(EventTimeRemainingText, false);
    ShowTickets();
    // Showing an already open window would otherwise leave two timers ticking side by side.
    engine::Routines::Stop(_updateTimerCoroutine);
    _updateTimerCoroutine = EventHost(*this).StartCoroutine(UpdateTimer(engine::Ref<EventQuestWindow>(this)));
}

// Drops the tier panels along with the timer; AssignStage builds them again for the next stage.
void EventQuestWindow::Hide()
{
    QuestWindow::Hide();
    engine::Routines::Stop(_updateTimerCoroutine);
    _updateTimerCoroutine = {};
    ClearTierPanels();
}

void EventQuestWindow::ClearTierPanels()
{
    for (const auto& panel : EventRewardEntries) {
        // A panel may already have been destroyed with its parent, hence the test. The list is
        // emptied afterwards so no stale references remain.
        if (panel) engine::Object::Destroy(panel->gameObject());
    }
    EventRewardEntries.clear();
}

// Hides every tier now and lets ShowVisibleEntries bring back the visible ones a frame later, so
// the layout gets a frame without them. Visibility is asked for only then, so changes made in
// between count.
void EventQuestWindow::UpdateEntryLayout()
{
    for (const auto& panel : EventRewardEntries) {
        if (panel) panel->gameObject()->SetActive(false);
    }
    EventHost(*this).StartCoroutine(ShowVisibleEntries(engine::Ref<EventQuestWindow>(this)));
}

engine::Routine EventQuestWindow::ShowVisibleEntries(engine::Ref<EventQuestWindow> self)
{
    co_yield engine::WaitForNextFrame{};
    // The window can be destroyed during the waited frame, while the routine lives on the host.
    if (!self) co_return;
    for (const auto& panel : self->EventRewardEntries) {
        if (panel) panel->gameObject()->SetActive(panel->IsVisible());
    }
}

engine::Routine EventQuestWindow::ResetTierScroll(engine::Ref<EventQuestWindow> self)
{
    co_yield engine::WaitForNextFrame{};
    if (!self || !self->ContentTransform) co_return;
    if (auto* rect = self->ContentTransform->gameObject()->GetComponent<ui::RectTransform>()) rect->anchoredPosition = {0.0f, 0.0f};
}

// Counts down within the current interval, however many have passed: 700 s elapsed with a 300 s
// interval is 100 s into the third, leaving 200. An exact multiple such as 600 gives the full 300,
// not 0. Fractions are cut off, so 199.7 becomes 199.
std::optional<std::int64_t> EventQuestWindow::SecondsToNextTicket(double elapsedSeconds, double intervalSeconds)
{
    // An interval of 0 or less has no next ticket to count down to.
    if (!(intervalSeconds > 0.0) || !std::isfinite(elapsedSeconds)) return std::nullopt;
    const double into = std::fmod(elapsedSeconds, intervalSeconds);
    return static_cast<std::int64_t>(intervalSeconds - into);
}

// Ticks once a second while the window is open and active and player data is loaded. Once one of
// these fails the loop ends for good, and a new Show has to start it.
engine::Routine EventQuestWindow::UpdateTimer(engine::Ref<EventQuestWindow> self)
{
    const auto running = [&self] {
        return self && self->IsOpen() && self->gameObject()->activeInHierarchy() && PlayerSaveData::Instance().DataLoaded();
    };
    while (running()) {
        co_yield engine::WaitForSeconds(1.0f);
        // Checked again because the window may have been closed or destroyed during the wait, and
        // TimerTick would then run on it.
        if (!running()) break;
        self->TimerTick();
    }
}

// Updates the event's remaining time first, then deals with tickets. The ticket part is skipped
// while a fetch is under way or when no last claim is recorded, so the remaining time keeps
// running regardless.
void EventQuestWindow::TimerTick()
{
    const std::shared_ptr<WorldMapEventData> event = NodeEvent();
    if (!event || !event->AnyNodeInProgress()) return;
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    EventShown(EventTimeRemainingText, true);
    if (EventTimeRemainingText) {
        EventTimeRemainingText->SetText("Time Remaining: "
                                        + VelkoCore::TimespanExtensions::ToReadableStringShort(event->EventExpiryTime() - now, false));
    }
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (_handleClaimTicket || !user || user->EventTimeLastClaimTicks == 0) return;
    const engine::Ref<EventQuestWindow> self(this);
    // A function rather than a stored flag, so the callbacks compare the balance as it is when
    // they run, including a ticket just received.
    const auto belowMax = [] { return EventTickets() < LiveGameGroup().MaxEventTickets; };
    // The first callback raises _handleClaimTicket, and the second and third lower it, so later
    // ticks do not start another fetch in between. The second and fourth also show the countdown
    // only while the balance is below the maximum.
    PlayerSaveData::Instance().TryFetchEventTicket(
        [self] { if (self) self->_handleClaimTicket = true; },
        [self, belowMax] {
            if (!self) return;
            self->CountTicketsTo(EventTickets());
            EventShown(self->EventTicketTimerText, belowMax());
            self->_handleClaimTicket = false;
        },
        [self] { if (self) self->_handleClaimTicket = false; },
        [self, belowMax] { if (self) EventShown(self->EventTicketTimerText, belowMax()); });
    // The record stores the claim as raw ticks; they are read as UTC and set against server time,
    // not the device clock.
    const engine::DateTime lastClaim(user->EventTimeLastClaimTicks, engine::DateTimeKind::Utc);
    const std::optional<std::int64_t> secs =
        SecondsToNextTicket((now - lastClaim).TotalSeconds(), static_cast<double>(LiveGameGroup().EventTicketInSeconds));
    if (!secs) {
        EventShown(EventTicketTimerText, false);
        return;
    }
    if (EventTicketTimerText) {
        // Minutes are not split into hours: 3725 s is written as 62:05, and 59 s as 00:59.
        EventTicketTimerText->SetText(fmt::format("Next ticket in {:02}:{:02}", *secs / 60, *secs % 60));
    }
}

// Closes one layer per tap: an open leaderboard first, and the window itself only with the next
// tap.
void EventQuestWindow::CloseClicked()
{
    if (LeaderboardRoot && LeaderboardRoot->activeSelf()) {
        LeaderboardRoot->SetActive(false);
        return;
    }
    // Deactivates the object without calling Hide, so the panels are cleared here as well, and the
    // timer ends through its own check that the window is active.
    gameObject()->SetActive(false);
    ClearTierPanels();
    WorldMapMenu* map = WorldMapMenu::Current();
    if (map == nullptr) return;
    if (Region* open = map->CurrentSelectedRegion(); open != nullptr && open->LastSelectedNode) {
        const std::shared_ptr<Valdrenn::QuestNodeData> record = open->LastSelectedNode->QuestNodeData();
        // Only an event node is deselected; a selection of another node type on the map is kept.
        if (record && record->NodeType == NodeTypes::Event) open->LastSelectedNode->SetSelected(false);
    }
    if (map->CreditInfo) map->CreditInfo->gameObject()->SetActive(map->HasRunningEvents());
}

void EventQuestWindow::ClearLeaderboardRows()
{
    if (!LeaderboardEntryContentTransform) return;
    std::vector<engine::GameObject*> rows;
    for (int i = 0; i < LeaderboardEntryContentTransform->childCount(); ++i) {
        rows.push_back(LeaderboardEntryContentTransform->GetChild(i)->gameObject());
    }
    // Removed at once rather than with the deferred Destroy, so old rows are gone before new ones
    // arrive. Collecting them first keeps the child indices valid during the loop above.
    for (engine::GameObject* row : rows) engine::Object::DestroyImmediate(row);
}

// Requests the list for a running event and leaves the drawing to DrawLeaderboards. Own entry and
// old rows are cleared beforehand, so a former list is not mistaken for the new one.
void EventQuestWindow::LoadLeaderboard()
{
    const std::shared_ptr<WorldMapEventData> event = NodeEvent();
    if (event && event->AnyNodeInProgress()) {
        // Stays disabled until the answer arrives, which keeps repeated taps from sending more
        // requests; DrawLeaderboards enables it again.
        if (LeaderboardButton) LeaderboardButton->SetInteractable(false);
        EventShown(MyLeaderboardEntry, false);
        ClearLeaderboardRows();
        const engine::Ref<EventQuestWindow> self(this);
        // The manager needs no null check here, since NodeEvent returns an event only when the
        // manager exists.
        WorldMapEventManager::Instance()->SubmitLeaderboardGet(*event, [self](const WSWorldMapEventLeaderboardData* data) {
            if (self) self->DrawLeaderboards(data);
        });
        return;
    }
    EventPopup("Unable to fetch leaderboards. Reason: Event already expired.");
    if (LeaderboardButton) LeaderboardButton->SetInteractable(true);
}

// Null data means the request failed. The button is enabled before that test, so the player can
// try again after a failure too.
void EventQuestWindow::DrawLeaderboards(const WSWorldMapEventLeaderboardData* data)
{
    if (LeaderboardButton) LeaderboardButton->SetInteractable(true);
    if (data == nullptr) {
        EventPopup("Unable to fetch leaderboards from the server. Please try again later.");
        EventShown(LeaderboardRoot, false);
        EventShown(MyLeaderboardEntry, false);
        return;
    }
    engine::Debug::LogFormat("World-map event leaderboard {0}: {1} entries", data->Id, data->Data ? data->Data->size() : 0);
    // Shown first: rows made (or the own row woken) under a hidden panel are
    // set up only once it shows, after they would have been filled.
    EventShown(LeaderboardRoot, true);
    // An answer without a list, or a window without a row prefab, draws no rows but still goes on
    // to the player's own entry.
    if (data->Data && LeaderboardEntryPrefab && LeaderboardEntryContentTransform) {
        for (const WSWorldMapEventLeaderboardEntry& entry : *data->Data) {
            engine::GameObject* row = engine::Object::Instantiate(LeaderboardEntryPrefab, LeaderboardEntryContentTransform.get());
            if (auto* shown = row->GetComponent<EventQuestLeaderboardEntry>()) shown->SetEntry(entry, false);
        }
    }
    // When the server sends no entry for the player, one is made from the local user id and name,
    // with rating and rank left at their defaults.
    WSWorldMapEventLeaderboardEntry own;
    if (data->MyData) {
        own = *data->MyData;
    } else {
        own.UserId = VelkoCore::RESTGameHost().FetchUserId();
        if (const GameManager* game = GameManager::Instance()) own.Name = game->UserName();
    }
    EventShown(MyLeaderboardEntry, true);
    if (MyLeaderboardEntry) MyLeaderboardEntry->SetEntry(own, true);
}

}  // namespace Valdrenn
