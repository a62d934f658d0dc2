/*
 * Runs the arena screen: its tabs, its ticket and season timers, and the server data they show.
 * SetTab picks a tab and UpdateCurrentTab redraws the content from lists kept on the screen. When
 * a list is missing or stale it starts a fetch instead, whose answer stores the list and calls
 * UpdateCurrentTab again. The fetches and timers are routines run by the GameManager, so they can
 * outlive the screen and test their Ref after each wait. AddressablesAwake must come first, since
 * it finds the widgets and connects the buttons.
 */
#include "social/ui/ArenaUI.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/GameOverHelper.h"
#include "framework/Logger.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "online/AnalyticsManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "social/ArenaFight.h"
#include "social/ArenaRewards.h"
#include "social/ArenaRules.h"
#include "social/SquadActions.h"
#include "social/ui/ArenaEntryPanel.h"
#include "social/ui/ArenaFightPopup.h"
#include "social/ui/ArenaPanels.h"
#include "social/ui/ArenaPreviewHero.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

namespace Valdrenn {

using engine::Ref;
namespace eui = engine::ui;

namespace {

Ref<ArenaUI> arenaScreen;

std::shared_ptr<ArenaUIData> ArenaDesign()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->ArenaUI() : nullptr;
}

// Zero without a live config. ShowNextTicketText then keeps the countdown hidden, as a count of
// zero or more is not below zero.
std::int32_t MaxTickets()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    return game ? game->MaxArenaTickets : 0;
}

std::int32_t TicketSeconds()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    return game ? game->ArenaTicketInSeconds : 0;
}

std::string Upper(std::string text)
{
    // The characters go through unsigned char because toupper is undefined for negative values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Counts the label from one number to another, one step per frame. From 3 to 5 over one second,
// half a second in, it shows 3 + 2 * 0.5 = 4. The label is tested after each frame because it can
// be destroyed during the wait.
engine::Routine CountText(Ref<eui::TextLabel> label, int from, int to, float seconds)
{
    float elapsed = 0.0f;
    while (label && elapsed < seconds) {
        label->SetText(std::to_string(static_cast<int>(std::lround(from + (to - from) * (elapsed / seconds)))));
        co_yield nullptr;
        elapsed += engine::Time::deltaTime();
    }
    // Frames rarely end exactly on the duration, so the target is written once more. This also
    // covers a duration of zero, where the loop never runs.
    if (label) label->SetText(std::to_string(to));
}

}  // namespace

const char* ArenaUI::TabName(TabTypes tab)
{
    switch (tab) {
    case TabTypes::Nothing: return "Nothing";
    case TabTypes::Fight: return "Fight";
    case TabTypes::History: return "History";
    case TabTypes::Reward: return "Reward";
    case TabTypes::Ranking: return "Ranking";
    case TabTypes::Defense: return "Defense";
    case TabTypes::WeeklyReward: return "WeeklyReward";
    }
    return "Unknown";
}

ArenaUI* ArenaUI::Current() { return arenaScreen.get(); }

bool ArenaUI::IsTallying() { return ArenaSeason::IsTallying(); }

// Answers a reference, so assigning to the result changes the flag that GameOverHelper holds.
bool& ArenaUI::IsPracticeMode() { return GameOverHelper::ArenaPracticeMode(); }

void ArenaUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    arenaScreen = Ref<ArenaUI>(this);
    MyEntry = Ref<ArenaEntryPanel>(FindWidget<ArenaEntryPanel>("MyEntry"));
    // Woken by hand so that its labels are found before Show writes the player's name into one of
    // them.
    if (MyEntry) MyEntry->Awake();
    EntryContentTransform = Ref<engine::Transform>(FindObjectAt("Content") ? FindObjectAt("Content")->transform() : nullptr);
    ArenaTicketText = Ref<eui::TextLabel>(FindWidget<eui::TextLabel>("ArenaTicketText"));
    NextArenaTicketTimeLeftText = Ref<eui::TextLabel>(FindWidget<eui::TextLabel>("NextArenaTicketTimeLeftText"));
    ArenaSeasonLabelText = Ref<eui::TextLabel>(FindWidget<eui::TextLabel>("ArenaSeasonLabelText"));
    ArenaSeasonEndText = Ref<eui::TextLabel>(FindWidget<eui::TextLabel>("ArenaSeasonEndText"));
    CloseButton = Ref<eui::Button>(FindWidget<eui::Button>("CloseButton"));
    RefreshListButton = Ref<eui::Button>(FindWidget<eui::Button>("RefreshListButton"));
    FightListButton = Ref<eui::Button>(FindWidget<eui::Button>("Side/FightListButton"));
    DefenseButton = Ref<eui::Button>(FindWidget<eui::Button>("Side/DefenseButton"));
    HistoryButton = Ref<eui::Button>(FindWidget<eui::Button>("Side/HistoryButton"));
    RewardsButton = Ref<eui::Button>(FindWidget<eui::Button>("Side/RewardsButton"));
    RankingButton = Ref<eui::Button>(FindWidget<eui::Button>("Side/RankingButton"));
    WeeklyRewardButton = Ref<eui::Button>(FindWidget<eui::Button>("Side/WeeklyRewardButton"));

    // Subscriptions from an earlier set-up go first; otherwise one press or ticket change would be
    // handled twice.
    _subscriptions.Clear();
    const Ref<ArenaUI> self(this);
    if (CloseButton) _subscriptions.Add(CloseButton->onClick.Subscribe([self] { if (self) self->Close(); }));
    _sideButtons.clear();
    const std::pair<Ref<eui::Button>, TabTypes> sides[] = {{FightListButton, TabTypes::Fight},
        {DefenseButton, TabTypes::Defense}, {HistoryButton, TabTypes::History}, {RewardsButton, TabTypes::Reward},
        {RankingButton, TabTypes::Ranking}, {WeeklyRewardButton, TabTypes::WeeklyReward}};
    for (const auto& [button, tab] : sides) {
        if (!button) continue;
        // The pressed button is handed to SetTab only for comparison with the side buttons, to
        // decide which one is highlighted.
        eui::Button* pressed = button.get();
        const TabTypes chosen = tab;
        _subscriptions.Add(button->onClick.Subscribe([self, pressed, chosen] {
            if (self) self->SetTab(chosen, pressed);
        }));
        _sideButtons.push_back(button);
    }
    CurrentTab = TabTypes::Fight;
    if (RefreshListButton) _subscriptions.Add(RefreshListButton->onClick.Subscribe([self] { if (self) self->RefreshArenaList(); }));
    _subscriptions.Add(PlayerSaveData::Instance().ArenaTicket().ValueChangedEvent().Subscribe([self](int value) {
        if (!self || !self->ArenaTicketText) return;
        const int from = self->_shownTickets;
        // The new target is stored before the count starts. If tickets go from 3 to 5 and then to
        // 4 while the label is still counting, the second count starts at 5, not at the number on
        // show.
        self->_shownTickets = value;
        if (self->_ticketCount.running()) self->StopCoroutine(self->_ticketCount);
        // A coroutine cannot run on an inactive object, so a hidden screen gets the final number
        // at once.
        if (self->gameObject()->activeInHierarchy()) {
            self->_ticketCount = self->StartCoroutine(CountText(self->ArenaTicketText, from, value, TicketCountSeconds));
        } else {
            self->ArenaTicketText->SetText(std::to_string(value));
        }
    }));
    // The weekly rewards have a two-line label; the rating rewards no button.
    if (WeeklyRewardButton) {
        if (auto* label = WeeklyRewardButton->transform()->Find("Text")) {
            if (auto* text = label->gameObject()->GetComponent<eui::TextLabel>()) text->SetText("Weekly\nRewards");
        }
    }
    if (RewardsButton) RewardsButton->gameObject()->SetActive(false);
    // Set a minute into the past, so the ranking's age starts at sixty seconds when
    // UpdateCurrentTab compares it with RefreshSeconds.
    LastLocalArenaRefreshTime = engine::DateTime::Now() - engine::TimeSpan::FromSeconds(60);
}

void ArenaUI::OnDestroy()
{
    if (arenaScreen.get() == this) arenaScreen = Ref<ArenaUI>();
    UIMenu::OnDestroy();
}

// Runs a routine on the GameManager instead of on this screen, so hiding or destroying the screen
// does not cut it off. Routines started here must therefore hold the screen by Ref and test it
// after each wait. Without a GameManager the routine is dropped.
void ArenaUI::Start(engine::Routine routine)
{
    if (GameManager* manager = GameManager::Instance()) manager->StartCoroutine(std::move(routine));
}

void ArenaUI::Show()
{
    UIMenu::Show();
    const Ref<ArenaUI> self(this);
    if (OverrideDefaultTab != TabTypes::Nothing) {
        // The routine takes its own copy of the tab, so the override can be reset right away and
        // applies to this one opening only.
        Start(OpenTab(self, OverrideDefaultTab));
        OverrideDefaultTab = TabTypes::Nothing;
    } else {
        // After a Hide the current tab is Nothing, so this makes a full switch. On the first
        // opening after set-up the tab is already Fight and SetTab returns at once; the rows then
        // come from UpdateArenaData.
        SetTab(TabTypes::Fight, FightListButton.get());
        Start(UpdateArenaData(self, false));
    }
    ClearContent();
    if (NextArenaTicketTimeLeftText) NextArenaTicketTimeLeftText->gameObject()->SetActive(false);
    // Written directly, without counting, and kept as the start for the next ticket change.
    _shownTickets = PlayerSaveData::Instance().ArenaTicket().GetValue();
    if (ArenaTicketText) ArenaTicketText->SetText(std::to_string(_shownTickets));
    if (MyEntry && MyEntry->PlayerNameText) {
        GameManager* manager = GameManager::Instance();
        MyEntry->PlayerNameText->SetText(eui::RichText::Escape(manager != nullptr ? manager->UserName() : std::string()));
    }
    Start(UpdateTimers(self));
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->ShowCity(true);
}

void ArenaUI::Hide()
{
    UIMenu::Hide();
    ClearContent();
    // With no tab current, answers that arrive while the screen is hidden store their lists but
    // draw nothing, and the next Show can select Fight again without SetTab treating it as
    // unchanged.
    CurrentTab = TabTypes::Nothing;
}

void ArenaUI::Close()
{
    Hide();
    if (const auto& stageSelect = HubScreenHooks::Current().ShowStageSelect) stageSelect();
}

// Hands over the hub's camera and model, then switches both off so they stay out of sight until
// something shows them.
void ArenaUI::Setup(engine::GameObject* arenaVirtualCameraObject, ArenaPreviewHero* arenaHeroPreview)
{
    ArenaVirtualCameraObject = Ref<engine::GameObject>(arenaVirtualCameraObject);
    PreviewHero = Ref<ArenaPreviewHero>(arenaHeroPreview);
    CloseArena();
}

void ArenaUI::CloseArena()
{
    if (ArenaVirtualCameraObject) ArenaVirtualCameraObject->SetActive(false);
    if (PreviewHero) {
        PreviewHero->gameObject()->SetActive(false);
        PreviewHero->HidePreview();
    }
}

void ArenaUI::ClearContent()
{
    if (!EntryContentTransform) return;
    // The children are collected before any is destroyed. DestroyImmediate shortens the child list
    // at once, so with rows A, B and C, destroying by index would remove A, then C, and miss B.
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < EntryContentTransform->childCount(); ++i) children.push_back(EntryContentTransform->GetChild(i)->gameObject());
    for (engine::GameObject* child : children) engine::Object::DestroyImmediate(child);
}

// Makes one empty row under the content node, or under the screen itself when that node was not
// found. Awake is called here because callers fill the row at once and need its labels. Answers
// null when the prefab yields no ArenaEntryPanel.
ArenaEntryPanel* ArenaUI::AddRow()
{
    engine::GameObject* row = engine::Object::Instantiate(EntryPrefab, EntryContentTransform ? EntryContentTransform.get() : transform());
    auto* entry = row != nullptr ? row->GetComponent<ArenaEntryPanel>() : nullptr;
    if (entry != nullptr) entry->Awake();
    return entry;
}

std::vector<ArenaEntryPanel*> ArenaUI::Rows() const
{
    std::vector<ArenaEntryPanel*> rows;
    if (!EntryContentTransform) return rows;
    for (int i = 0; i < EntryContentTransform->childCount(); ++i) {
        // The history and defence tabs put a panel here instead of rows; children without an
        // ArenaEntryPanel are left out.
        if (auto* row = EntryContentTransform->GetChild(i)->gameObject()->GetComponent<ArenaEntryPanel>()) rows.push_back(row);
    }
    return rows;
}

eui::Button* ArenaUI::ButtonOf(TabTypes tab) const
{
    switch (tab) {
    case TabTypes::Fight: return FightListButton.get();
    case TabTypes::History: return HistoryButton.get();
    case TabTypes::Reward: return RewardsButton.get();
    case TabTypes::Ranking: return RankingButton.get();
    case TabTypes::Defense: return DefenseButton.get();
    case TabTypes::WeeklyReward: return WeeklyRewardButton.get();
    case TabTypes::Nothing: break;
    }
    return nullptr;
}

// Switches tabs: draws the content, recolours the side buttons and logs the change. Asking for the
// current tab does nothing, so a redraw of the same tab has to go through UpdateCurrentTab. A null
// button leaves all side buttons in the normal colour.
void ArenaUI::SetTab(TabTypes type, eui::Button* button)
{
    if (type == CurrentTab) return;
    CurrentTab = type;
    UpdateCurrentTab();
    for (const Ref<eui::Button>& side : _sideButtons) {
        if (!side) continue;
        if (auto* image = side->gameObject()->GetComponent<eui::Image>()) image->SetColor(side.get() == button ? HighlightColor : NormalColor);
    }
    AnalyticsManager::Parameters parameters;
    parameters["tab_name"] = std::string(TabName(type));
    AnalyticsManager::SubmitEvent("arena_set_tab", parameters);
}

// Redraws the current tab from the data held on the screen. It is called on a tab change, by
// arriving answers and by the timer when tallying starts or ends, so it must be able to run
// repeatedly; clearing first keeps rows from piling up.
void ArenaUI::UpdateCurrentTab()
{
    VelkoCore::Logger::Core().Log(std::string("Update current tab: ") + TabName(CurrentTab));
    ++_redraws;
    ClearContent();
    // Off for all tabs; only the fight tab turns it on again, and not while the season is being
    // tallied.
    if (RefreshListButton) RefreshListButton->gameObject()->SetActive(false);
    const Ref<ArenaUI> self(this);
    switch (CurrentTab) {
    case TabTypes::Fight: {
        if (RefreshListButton) RefreshListButton->gameObject()->SetActive(!IsTallying());
        // No rows can be drawn yet. The fetch stores the list and comes back here, where this test
        // then passes.
        if (!LastFightOpponentList || !LastFightOpponentList->Opponents) {
            Start(UpdateArenaData(self, false));
            return;
        }
        const bool tallying = IsTallying();
        const auto& opponents = *LastFightOpponentList->Opponents;
        for (std::size_t i = 0; i < opponents.size(); ++i) {
            ArenaEntryPanel* row = AddRow();
            // A row that could not be made is skipped, but the index still moves on, so each
            // opponent stays paired with its own entry in the attack list.
            if (row == nullptr) continue;
            row->SetEntry(std::make_shared<UserArenaDB>(opponents[i]),
                ArenaOpponentAttackable(LastFightOpponentList->AttackList, i, tallying));
        }
        return;
    }
    case TabTypes::History: {
        engine::GameObject* panel = engine::Object::Instantiate(ArenaHistoryPanelPrefab, EntryContentTransform.get());
        if (auto* history = panel != nullptr ? panel->GetComponent<ArenaHistoryPanel>() : nullptr) {
            history->LoadPanel(EntryPrefab, ArenaBattleDefenseResultList, ArenaBattleAttackResultList);
        }
        return;
    }
    case TabTypes::Reward: {
        const std::shared_ptr<ArenaUIData> design = ArenaDesign();
        if (!design || !design->ArenaRewardDictionary) return;
        const std::shared_ptr<UserArenaDB> own = PlayerSaveData::Instance().Arena().CurrentData();
        // A player without a record counts as rating 0 when the current threshold is worked out.
        const std::int32_t current = ArenaRewards::CurrentThreshold(*design->ArenaRewardDictionary, own ? own->Rating : 0);
        for (const auto& [threshold, rewards] : *design->ArenaRewardDictionary) {
            if (ArenaEntryPanel* row = AddRow()) {
                row->SetEntry(threshold == current, threshold, ArenaRewards::Claimed(threshold), rewards);
            }
        }
        return;
    }
    case TabTypes::Ranking: {
        // A ranking at least RefreshSeconds old is fetched again instead of drawn.
        // UpdateLeaderboards sets the time before it calls back, so the second pass finds a fresh
        // list and draws it.
        if ((engine::DateTime::Now() - LastLocalArenaRefreshTime).TotalSeconds() >= RefreshSeconds) {
            Start(UpdateLeaderboards(self));
            return;
        }
        for (const UserArenaDB& entry : ArenaRankingList) {
            // Ranking rows are for reading only, so they are never attackable.
            if (ArenaEntryPanel* row = AddRow()) row->SetEntry(std::make_shared<UserArenaDB>(entry), false);
        }
        return;
    }
    case TabTypes::Defense: {
        engine::GameObject* panel = engine::Object::Instantiate(ArenaDefensePanelPrefab, EntryContentTransform.get());
        if (auto* defence = panel != nullptr ? panel->GetComponent<ArenaDefensePanel>() : nullptr) defence->LoadPanel();
        return;
    }
    case TabTypes::WeeklyReward: {
        const std::shared_ptr<ArenaUIData> design = ArenaDesign();
        if (!design || !design->WeeklyArenaRewardDictionary) return;
        const auto& weekly = *design->WeeklyArenaRewardDictionary;
        std::vector<std::int32_t> keys;
        // Each row receives the complete set of thresholds along with its own range, so the keys
        // are gathered before the first row is made.
        for (const auto& entry : weekly) keys.push_back(entry.first);
        for (auto it = weekly.begin(); it != weekly.end(); ++it) {
            // A row reaches from its own threshold to the next one, and the last is open-ended.
            // Thresholds 1, 4 and 11 give the pairs 1 and 4, 4 and 11, 11 and INT32_MAX.
            const auto next = std::next(it);
            ArenaEntryPanel* row = AddRow();
            if (row != nullptr && _lastUserArenaData) {
                row->SetWeeklyEntry(_lastUserArenaData->Rank, it->first, next == weekly.end() ? INT32_MAX : next->first,
                    it->second, keys);
            }
        }
        return;
    }
    case TabTypes::Nothing: break;
    }
    // Reached from a routine (the timer's redraw): logged, never thrown.
    engine::Debug::LogError(fmt::format("The arena screen cannot draw the tab {0}.", TabName(CurrentTab)));
}

// Fetches the player's record, the opponents and both battle histories, one after another. Each
// answer is stored and shows at once if its tab is open. With refresh set, the player's record is
// read again whatever its age, and the flag is passed on to the opponents call.
engine::Routine ArenaUI::UpdateArenaData(Ref<ArenaUI> screen, bool refresh)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const double seconds = (engine::DateTime::UtcNow() - save.Arena().LastRequestTime()).TotalSeconds();
    VelkoCore::Logger::Core().Log(fmt::format("UpdateArenaData: {0}s passed.", static_cast<std::int64_t>(seconds)));
    // A shared box for the callback's result, so the callback can write to it without pointing
    // into this routine.
    auto own = std::make_shared<std::shared_ptr<UserArenaDB>>();
    engine::Routine read = save.Arena().GetData(nullptr, seconds > RefreshSeconds || refresh,
        [own](std::shared_ptr<UserArenaDB> record) { *own = std::move(record); });
    co_yield std::move(read);
    if (screen) screen->UpdateMyArenaScore(*own);

    bool failed = false;
    // The callback sets failed by reference, so it has to answer while this routine is still
    // waiting on the call.
    engine::Routine opponents = ArenaCalls::GetOpponents(refresh, [screen, &failed](std::optional<UserArenaOpponentsDB> list) {
        if (!list || !list->Opponents) {
            failed = true;
            return;
        }
        if (!screen) return;
        screen->LastFightOpponentList = std::move(list);
        if (screen->CurrentTab == TabTypes::Fight) screen->UpdateCurrentTab();
    });
    co_yield std::move(opponents);
    // The first pass reads the defence results and the second the attack results. A failure in an
    // earlier call skips the passes that are left.
    for (int pass = 0; pass < 2 && !failed; ++pass) {
        const bool defense = pass == 0;
        engine::Routine history = ArenaCalls::GetHistory(defense, SquadActions::SignedInUserId(),
            [screen, defense, &failed](std::optional<std::vector<ArenaBattleResultDB>> rows) {
                if (!rows) {
                    failed = true;
                    return;
                }
                if (!screen) return;
                (defense ? screen->ArenaBattleDefenseResultList : screen->ArenaBattleAttackResultList) = std::move(*rows);
                if (screen->CurrentTab == TabTypes::History) screen->UpdateCurrentTab();
            });
        co_yield std::move(history);
    }
    if (!failed) co_return;
    co_yield engine::WaitForSeconds{RetrySeconds};
    // The whole update starts over with the same refresh flag. The price was taken in
    // RefreshArenaList, so trying again does not charge the player a second time.
    if (GameManager* manager = GameManager::Instance()) manager->StartCoroutine(UpdateArenaData(screen, refresh));
}

engine::Routine ArenaUI::UpdateLeaderboards(Ref<ArenaUI> screen)
{
    bool failed = false;
    engine::Routine ranking = ArenaCalls::GetLeaderboards([screen, &failed](std::optional<std::vector<UserArenaDB>> rows) {
        if (!rows) {
            failed = true;
            return;
        }
        if (!screen) return;
        screen->ArenaRankingList = std::move(*rows);
        // Must be set before the redraw: UpdateCurrentTab checks this time, and with an old one it
        // would start another fetch instead of drawing.
        screen->LastLocalArenaRefreshTime = engine::DateTime::Now();
        if (screen->CurrentTab == TabTypes::Ranking) screen->UpdateCurrentTab();
    });
    co_yield std::move(ranking);
    if (!failed) co_return;
    co_yield engine::WaitForSeconds{RetrySeconds};
    if (GameManager* manager = GameManager::Instance()) manager->StartCoroutine(UpdateLeaderboards(screen));
}

// Writes the time left in capitals while the season runs. Once the time left is zero or less, the
// time is emptied and the label says that the season has ended.
void ArenaUI::WriteSeasonTexts()
{
    const engine::TimeSpan span = ArenaSeason::TimeLeft();
    const bool running = span.Ticks() > 0;
    if (ArenaSeasonEndText) ArenaSeasonEndText->SetText(running ? Upper(VelkoCore::TimespanExtensions::ToReadableString(span)) : std::string());
    if (ArenaSeasonLabelText) ArenaSeasonLabelText->SetText(running ? "ARENA ENDS IN " : "WEEKLY ARENA HAS ENDED");
}

// The countdown only makes sense below the ticket limit. With a limit of 5 it shows at 4 tickets
// and hides at 5.
void ArenaUI::ShowNextTicketText()
{
    if (NextArenaTicketTimeLeftText) {
        NextArenaTicketTimeLeftText->gameObject()->SetActive(PlayerSaveData::Instance().ArenaTicket().GetValue() < MaxTickets());
    }
}

// Takes over a newly read record. A null record, as after a failed read, leaves the previous one
// and its texts in place. Storing the first record also ends the wait at the start of
// UpdateTimers, and the weekly tab takes the player's rank from it.
void ArenaUI::UpdateMyArenaScore(const std::shared_ptr<UserArenaDB>& userArena)
{
    if (!userArena) return;
    _lastUserArenaData = userArena;
    if (MyEntry) {
        if (MyEntry->RatingText) MyEntry->RatingText->SetText(std::to_string(userArena->Rating));
        if (MyEntry->RankText) MyEntry->RankText->SetText(fmt::format("#{0}", userArena->Rank));
    }
    WriteSeasonTexts();
    const Ref<ArenaUI> self(this);
    PlayerSaveData::Instance().TryFetchArenaTicket({}, [self] {
        if (self) self->ShowNextTicketText();
    });
}

engine::Routine ArenaUI::UpdateTimers(Ref<ArenaUI> screen)
{
    // Also ends when the screen closes or is destroyed, so the routine does not wait forever for a
    // record that never comes.
    engine::WaitUntil ready([screen] { return !screen || !screen->IsOpen() || screen->_lastUserArenaData != nullptr; });
    co_yield ready;
    while (screen && screen->IsOpen()) {
        // Remembered before the wait and compared after it, so the tab is redrawn once when
        // tallying starts or ends, not every second.
        const bool tallying = IsTallying();
        screen->WriteSeasonTexts();
        co_yield engine::WaitForSeconds{1.0f};
        // The screen may have closed during the wait: a closed screen has
        // no tab to redraw.
        if (!screen || !screen->IsOpen()) co_return;
        if (IsTallying() != tallying) screen->UpdateCurrentTab();
        PlayerSaveData& save = PlayerSaveData::Instance();
        const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
        // Skips the ticket part while a claim is under way, so the next second does not send
        // another, and while there is no record or no last claim time to count from. The season
        // texts are still updated on the next round.
        if (screen->_handleClaimTicket || !user || user->ArenaTimeLastClaimTicks == 0) continue;
        const Ref<ArenaUI> self = screen;
        save.TryFetchArenaTicket([self] { if (self) self->_handleClaimTicket = true; },
            [self] {
                if (!self) return;
                self->ShowNextTicketText();
                self->_handleClaimTicket = false;
            },
            [self] { if (self) self->_handleClaimTicket = false; },
            [self] { if (self) self->ShowNextTicketText(); });
        // Counted from the last claim by server time, so a wrong device clock does not shift it.
        // 125 seconds read as 02:05; minutes are not split into hours, so 3700 seconds read as
        // 61:40.
        const int s = ArenaTickets::SecondsToNext(user->ArenaTimeLastClaimTicks, ::VelkoTime::CurrentServerTime().Ticks(), TicketSeconds());
        if (screen->NextArenaTicketTimeLeftText) {
            screen->NextArenaTicketTimeLeftText->SetText(fmt::format("Next ticket in {0:02}:{1:02}", s / 60, s % 60));
        }
        screen->ShowNextTicketText();
    }
}

// Opens the tab asked for through OverrideDefaultTab, one second after Show. The screen may be
// gone by then, so it is tested first.
engine::Routine ArenaUI::OpenTab(Ref<ArenaUI> screen, TabTypes tab)
{
    co_yield engine::WaitForSeconds{1.0f};
    if (!screen) co_return;
    if (screen->RefreshListButton) screen->RefreshListButton->gameObject()->SetActive(false);
    if (tab == TabTypes::Nothing) co_return;
    screen->SetTab(tab, screen->ButtonOf(tab));
    if (tab == TabTypes::Fight) {
        screen->Start(UpdateArenaData(screen, false));
        // Set again here because the button was hidden above; if Fight was already the current
        // tab, SetTab returned early and did not turn it back on.
        if (screen->RefreshListButton) screen->RefreshListButton->gameObject()->SetActive(!IsTallying());
    }
}

void ArenaUI::PracticeFight(std::int32_t userId)
{
    ArenaFightPopup* popup = ArenaFightPopup::Current();
    // Loading the fight can outlast the popup, so the hooks hold it by Ref. With no popup open the
    // Ref is empty and both hooks do nothing.
    const Ref<ArenaFightPopup> target(popup);
    ArenaFight::StartHooks hooks;
    hooks.SetFightInteractable = [target](bool value) {
        if (target && target->FightButton) target->FightButton->SetInteractable(value);
    };
    hooks.Loaded = [target] {
        if (target) target->Hide();
    };
    Start(ArenaFight::PracticeFight(userId, std::move(hooks)));
}

}  // namespace Valdrenn
