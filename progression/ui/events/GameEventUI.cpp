/*
 * Fills the event screen from the list of active events and rebuilds it as a whole whenever
 * something changes. RefreshView fetches the list once, destroys the old rows, then builds the
 * tabs before the goal area, because CreateTabs may move EventId to a running event and
 * UpdateEventGoal reads it. Tab clicks, claims and the end of the countdown all lead back to
 * RefreshView, which also replaces the one countdown routine. Callbacks and the routine hold a Ref
 * to the screen and test it before use, as they may run after it has closed.
 */
#include "progression/ui/events/GameEventUI.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/DateTimeRange.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/quests/GameEventClaims.h"
#include "progression/quests/GameEventManager.h"
#include "progression/quests/QuestRecords.h"
#include "progression/ui/events/GameEventEntryPanel.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/SmallControls.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// Null while there is no data manager; the no-event texts are then set to empty strings.
std::shared_ptr<GameEventManagerData> EventDesign()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->GameEventManager() : nullptr;
}

// Gives the first event with this id and skips null entries. Null means the list does not hold the
// id: CreateTabs then picks another selection, and UpdateEventGoal shows the no-event texts.
std::shared_ptr<GameEventData> Selected(const std::vector<std::shared_ptr<GameEventData>>& events, std::int32_t id)
{
    for (const std::shared_ptr<GameEventData>& event : events) {
        if (event && event->EventId == id) return event;
    }
    return nullptr;
}

void SetText(const Ref<ui::TextLabel>& label, const std::string& text)
{
    if (label) label->SetText(text);
}

void SetShown(const Ref<ui::TextLabel>& label, bool shown)
{
    if (label) label->gameObject()->SetActive(shown);
}

// Destroys at once, so a rebuild in the same call does not leave old and new rows together under
// one parent. The list is cleared too, which makes a second call harmless.
template <class T>
void DestroyAll(std::vector<Ref<T>>& objects)
{
    for (const Ref<T>& object : objects) {
        if (object) engine::Object::DestroyImmediate(object->gameObject());
    }
    objects.clear();
}

std::string Upper(std::string text)
{
    // The lambda takes unsigned char because std::toupper is undefined for the negative values
    // that a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

void GameEventUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    // A child missing from the template leaves its reference unset. The labels, the button and
    // DailyLimitRewardRoot are tested before each use for that reason.
    if (engine::Transform* at = root->Find("DailyLimit")) DailyLimitRewardRoot = Ref<engine::GameObject>(at->gameObject());
    if (engine::Transform* at = root->Find("DailyLimit/Content")) DailyLimitRewardContentTransform = Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("Content")) ContentTransform = Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("Tabs")) GameEventTabButtonContentTransform = Ref<engine::Transform>(at);
    ResetText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("ResetText"));
    EventTitleText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("EventTitle"));
    EventInfoText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("EventInfo"));
    EventGoalDailyText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("EventGoalDaily"));
    EventGoalTotalText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("EventGoalTotal"));
    CloseButton = Ref<ui::Button>(FindWidget<ui::Button>("CloseButton"));
    const Ref<GameEventUI> self(this);
    if (CloseButton) _subscriptions.Add(CloseButton->onClick.Subscribe([self] { if (self) self->Close(); }));
}

void GameEventUI::Show()
{
    UIMenu::Show();
    RefreshView();
}

void GameEventUI::Hide()
{
    UIMenu::Hide();
    // The routine runs on the game manager's object, so hiding this screen does not stop it by
    // itself. The handle is emptied even without a manager, so that the next RefreshView finds no
    // stale one.
    if (GameManager* game = GameManager::Instance(); game != nullptr && _countdown.running()) game->StopCoroutine(_countdown);
    _countdown = {};
    RemoveAll();
    PlayerSaveData::Instance().SaveDirtyData();
}

void GameEventUI::RemoveAll()
{
    DestroyAll(TabEntries);
    DestroyAll(Entries);
    DestroyAll(DailyLimitEntries);
}

void GameEventUI::RefreshView()
{
    const std::vector<std::shared_ptr<GameEventData>> events = GameEventManager::GetActiveEvents();
    RemoveAll();
    CreateTabs(events);
    UpdateEventGoal(events);
    // A countdown ends by itself only when the screen closes, EventId changes or the event ends.
    // Without this stop, a refresh on the same event would leave two routines writing ResetText.
    if (GameManager* game = GameManager::Instance(); game != nullptr && _countdown.running()) game->StopCoroutine(_countdown);
    _countdown = StartOnGameManager(Countdown(Ref<GameEventUI>(this)), this);
}

void GameEventUI::CreateTabs(const std::vector<std::shared_ptr<GameEventData>>& events)
{
    const Ref<GameEventUI> self(this);
    for (const std::shared_ptr<GameEventData>& event : events) {
        if (!event) continue;
        engine::GameObject* made = engine::Object::Instantiate(GameEventTabButtonPrefab, GameEventTabButtonContentTransform.get());
        TabButtonEntry* tab = made != nullptr ? made->GetComponent<TabButtonEntry>() : nullptr;
        if (tab == nullptr) continue;
        engine::Transform* root = made->transform();
        tab->Button = Ref<ui::Button>(made->GetComponent<ui::Button>());
        if (engine::Transform* text = root->Find("Text")) tab->ButtonText = Ref<ui::TextLabel>(text->gameObject()->GetComponent<ui::TextLabel>());
        if (engine::Transform* selected = root->Find("Selected")) tab->SelectedRoot = Ref<engine::GameObject>(selected->gameObject());
        tab->GameLockButton = Ref<GameLockButton>(made->GetComponent<GameLockButton>());
        // The event is stored as a shared_ptr<GameEventData>, and MarkTabs and OnTabSelected read
        // it back as exactly that type. With another type the any_cast gives null and clicks are
        // ignored.
        tab->SetData(event, event->EventName.value_or(""), [self](TabButtonEntry* entry, const std::any& data) {
            if (self) self->OnTabSelected(entry, data);
        });
        // The badge data is the event id as text: for id 7 it is "7", which GameEventBadge parses
        // back to answer for that event alone. The fields are set before UpdateButtonState so that
        // it works with them.
        if (GameLockButton* lock = tab->GameLockButton.get()) {
            lock->GameNotification.NotificationType = GameNotificationType::GameEvent;
            lock->GameNotification.Data = std::to_string(event->EventId);
            lock->UpdateButtonState();
        }
        TabEntries.emplace_back(tab);
    }
    // Keeps the selection while its event is still active, else takes the first non-null event:
    // EventId 3 with events 4 and 9 becomes 4. With no events EventId stays as it was, and the
    // goal area shows the no-event texts.
    if (!Selected(events, EventId)) {
        for (const std::shared_ptr<GameEventData>& event : events) {
            if (event) {
                EventId = event->EventId;
                break;
            }
        }
    }
    MarkTabs();
}

void GameEventUI::MarkTabs()
{
    for (const Ref<TabButtonEntry>& tab : TabEntries) {
        if (!tab) continue;
        const auto event = tab->GetData<std::shared_ptr<GameEventData>>();
        tab->SetSelected(event && event->EventId == EventId);
    }
}

void GameEventUI::OnTabSelected(TabButtonEntry*, const std::any& data)
{
    const std::shared_ptr<GameEventData>* event = std::any_cast<std::shared_ptr<GameEventData>>(&data);
    // A click on the tab already selected stops here, so it does not rebuild the screen.
    if (event == nullptr || !*event || (*event)->EventId == EventId) return;
    EventId = (*event)->EventId;
    MarkTabs();
    RefreshView();
}

void GameEventUI::UpdateEventGoal(const std::vector<std::shared_ptr<GameEventData>>& events)
{
    const std::shared_ptr<GameEventData> event = Selected(events, EventId);
    const bool shown = event != nullptr;
    SetShown(EventGoalDailyText, shown);
    SetShown(EventGoalTotalText, shown);
    // Hidden up front so that the early return below cannot leave the previous event's reward area
    // on show.
    if (DailyLimitRewardRoot) DailyLimitRewardRoot->SetActive(false);
    if (!event) {
        const std::shared_ptr<GameEventManagerData> design = EventDesign();
        SetText(EventTitleText, design ? design->NoEventTitle.value_or("") : "");
        SetText(EventInfoText, design ? design->NoEvenDescription.value_or("") : "");
        return;
    }
    // A user without a stored entry gets an empty QuestEntry and a count of 0, so the texts and
    // rows are still built.
    const std::optional<GameEventEntryData> stored = GameEventManager::GetUserEventData(*event);
    const QuestEntry entry = stored && stored->EventEntry ? *stored->EventEntry : QuestEntry{};
    const std::int32_t dailyCount = stored ? stored->CurrentDailyLimit : 0;
    SetText(EventTitleText, event->EventName.value_or(""));
    SetText(EventInfoText, event->EventInfoDescription.value_or(""));
    SetText(EventGoalDailyText, entry.GetEventDailyRuntimeDescription(dailyCount));
    SetText(EventGoalTotalText, entry.GetEventTotalRuntimeDescription());

    const std::vector<std::shared_ptr<IDropable>> daily = GetDailyLimitReward(event.get());
    if (DailyLimitRewardRoot) DailyLimitRewardRoot->SetActive(!daily.empty());
    const bool claimed = stored && stored->DailyLimitRewardClaimed;
    // With a DailyLimit of 5, a count of 3 is locked and 5 is claimable. A claimed reward stays
    // claimed whatever the count, and only a claimable slot gets a click listener.
    const bool locked = !claimed && dailyCount < event->DailyLimit;
    const Ref<GameEventUI> self(this);
    for (const std::shared_ptr<IDropable>& reward : daily) {
        engine::GameObject* made = engine::Object::Instantiate(DailyLimitPrefab, DailyLimitRewardContentTransform.get());
        RewardPanelEntry* slot = made != nullptr ? made->GetComponent<RewardPanelEntry>() : nullptr;
        if (slot == nullptr) continue;
        slot->SetData(reward, true);
        if (claimed) {
            slot->SetRewardClaimed(true);
        } else if (locked) {
            slot->SetRewardLocked(true);
        } else {
            slot->SetRewardClaimable(true);
        }
        if (!claimed && !locked) {
            slot->OnClick().AddListener([self](RewardPanelEntry* clicked) {
                if (self) self->ClaimDailyReward(clicked);
            });
        }
        DailyLimitEntries.emplace_back(slot);
    }

    // Each row gets the span from the threshold before it to its own: 10, 25 and 50 give 0 to 10,
    // 10 to 25 and 25 to 50. This relies on RewardDictionary being walked in ascending order.
    std::int32_t previous = 0;
    for (const auto& [threshold, rewards] : event->RewardDictionary) {
        engine::GameObject* made = engine::Object::Instantiate(EntryPrefab, ContentTransform.get());
        GameEventEntryPanel* row = made != nullptr ? made->GetComponent<GameEventEntryPanel>() : nullptr;
        if (row == nullptr) continue;
        row->Redraw = [self] {
            if (self && self->IsOpen()) self->RefreshView();
        };
        row->SetEntry(entry, previous, threshold, rewards);
        Entries.emplace_back(row);
        previous = threshold;
    }
}

// The clicked slot is not used, because the claim covers the whole daily reward. Once it is
// accepted, each slot is marked and loses its listeners, so a further click cannot claim again
// before the redraw.
void GameEventUI::ClaimDailyReward(RewardPanelEntry*)
{
    const Ref<GameEventUI> self(this);
    const GameEventClaims::Action redraw = [self] {
        if (self && self->IsOpen()) self->RefreshView();
    };
    if (!GameEventClaims::ClaimDailyLimit(EventId, redraw)) return;
    for (const Ref<RewardPanelEntry>& slot : DailyLimitEntries) {
        if (!slot) continue;
        slot->SetRewardClaimed(true);
        slot->OnClick().RemoveAllListeners();
    }
}

std::vector<std::shared_ptr<IDropable>> GameEventUI::GetDailyLimitReward(const GameEventData* event)
{
    return GameEventClaims::GetDailyLimitReward(event);
}

// The Ref is taken by value so that the coroutine keeps its own copy across waits; a reference
// could dangle after the first one.
engine::Routine GameEventUI::Countdown(Ref<GameEventUI> self)
{
    if (!self) co_return;
    if (self->ResetText) self->ResetText->SetText("");
    const std::int32_t id = self->EventId;
    std::shared_ptr<GameEventData> event = GameEventClaims::FindActive(id);
    for (;;) {
        // Checked after each wait, before the screen is touched, as it may have closed or moved to
        // another event meanwhile.
        if (!self || !self->IsOpen() || self->EventId != id) co_return;
        // The id is not among the active events: the label stays empty and the search is repeated
        // every ten seconds.
        if (!event) {
            co_yield engine::WaitForSeconds(10.0f);
            if (self && self->IsOpen() && self->EventId == id) event = GameEventClaims::FindActive(id);
            continue;
        }
        // An event without a TimeRange ends at DateTime::MaxValue, so its countdown does not lead
        // to a redraw.
        const engine::DateTime end = event->TimeRange ? event->TimeRange->GetTimeEnd() : engine::DateTime::MaxValue();
        const engine::DateTime now = ::VelkoTime::CurrentServerTime();
        const bool ended = now >= end;
        if (self->ResetText) {
            self->ResetText->SetText(ended ? std::string(EndedText)
                                           : "ENDS IN " + Upper(VelkoCore::TimespanExtensions::ToReadableString(end - now)));
        }
        // When the end is reached, this wait keeps the ended text up for a second before the
        // redraw. The flag was taken before the wait, so it matches the text shown.
        co_yield engine::WaitForSeconds(1.0f);
        if (!ended) continue;
        if (!self || !self->IsOpen() || self->EventId != id) co_return;
        // The redraw starts the next countdown; this one ends here.
        self->_countdown = {};
        // The handle had to be emptied first: RefreshView stops a running _countdown, which would
        // be the very routine that is calling it.
        self->RefreshView();
        co_return;
    }
}

} // namespace Valdrenn
