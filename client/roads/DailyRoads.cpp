// The daily road: the daily login and the daily quests. The hub shows the
// login grid on an arrival without a hub tutorial, once a server day, and
// the grid claims today's box by itself; the player watches it and closes
// the reward screen and the grid. The daily quests screen, opened from the
// hub's daily quests button, shows today's set; the newest open stage is
// played until every quest of the set is complete, each completed row is
// claimed on the screen as it completes, and the complete-all row last.
#include "client/PendingSaves.h"
#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/Describe.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/quests/ChallengesMenu.h"
#include "progression/ui/quests/DailyRewardUI.h"
#include "rewards/RewardMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>

namespace Valdrenn {

namespace {

// Stages the road plays at most for its quests and the login grid.
constexpr int kMaxStages = 6;
// Frames the road gives a hub arrival to show the login grid.
constexpr std::int64_t kArrivalFrames = 120;

template <class Screen>
Screen* Instantiated()
{
    UIManager* screens = UIManager::Instance();
    return screens != nullptr ? screens->FindInstantiatedMenu<Screen>() : nullptr;
}

bool Active(const engine::GameObject* object) { return object != nullptr && object->activeInHierarchy(); }

std::string Text(const engine::ui::TextLabel* label) { return label != nullptr ? label->text() : std::string(); }

// The reward screen shows now.
RewardMenuScreen* RewardScreen()
{
    RewardMenuScreen* rewards = RewardMenuScreen::Current();
    return ScreenOpen(rewards) ? rewards : nullptr;
}

// The reward screen closed with its back button; true once it is gone.
bool RewardScreenClosed()
{
    RewardMenuScreen* rewards = RewardScreen();
    if (rewards == nullptr) return true;
    if (!AnswerPopup(true)) Tap(rewards->BackButton.get());
    return false;
}

// The server dates of this month's logins the player's daily table holds.
std::vector<engine::DateTime> LoginDays()
{
    std::vector<engine::DateTime> days;
    UserDailyQuestDataDB* table = PlayerSaveData::Instance().DailyQuest().CurrentData().get();
    const std::shared_ptr<UserDailyQuestSaveData> record = table != nullptr ? table->Cached : nullptr;
    if (!record || !record->DailyLoginTimes || !record->DailyLoginTimes->is_array()) return days;
    for (const TableJson& day : *record->DailyLoginTimes) {
        try {
            days.push_back(engine::serializer::FromJson<engine::DateTime>(day).Date());
        } catch (const std::exception&) {
        }
    }
    return days;
}

bool LoginRegisteredToday()
{
    const engine::DateTime today = ::VelkoTime::CurrentServerTime().ToUniversalTime().Date();
    for (const engine::DateTime& day : LoginDays()) {
        if (day == today) return true;
    }
    return false;
}

struct LoginSeen {
    bool shown = false;
    std::string title;      // the grid's title
    int boxes = 0;
    std::string today;      // "Day 1: 500" (the box cleared last and its amount)
    std::string granted;    // the reward screen's title
};

// The box the grid cleared last: today's.
std::string TodaysBox(const DailyRewardUI& grid)
{
    std::string today;
    for (DailyRewardEntry* box : grid.Boxes()) {
        if (!Active(box->Clear.get())) continue;
        const RewardPanelEntry* slot = box->RewardPanelEntry.get();
        today = fmt::format("{}: {}", Text(box->DayText.get()), slot != nullptr ? Text(slot->AmountText.get()) : std::string());
    }
    return today;
}

// The login grid watched through its claim: the reward screen it opens is
// closed, then the grid. Nothing when the grid does not show.
engine::Routine WatchLogin(std::shared_ptr<RoadBudget> budget, std::shared_ptr<LoginSeen> seen)
{
    DailyRewardUI* grid = Instantiated<DailyRewardUI>();
    if (!ScreenOpen(grid)) co_return;
    seen->shown = true;
    seen->title = Text(grid->TitleText.get());
    seen->boxes = static_cast<int>(grid->Boxes().size());
    const auto met = std::make_shared<bool>(false);
    // Today's box clears after a second and its grant follows.
    engine::Routine claim = WaitFor([seen] {
        if (RewardMenuScreen* rewards = RewardScreen()) {
            seen->granted = Text(rewards->RewardTitleText.get());
            return true;
        }
        if (DailyRewardUI* open = Instantiated<DailyRewardUI>(); open != nullptr) seen->today = TodaysBox(*open);
        return !ScreenOpen(Instantiated<DailyRewardUI>());
    }, budget, met);
    co_yield std::move(claim);
    if (DailyRewardUI* open = Instantiated<DailyRewardUI>(); open != nullptr && ScreenOpen(open)) seen->today = TodaysBox(*open);
    engine::Routine closeRewards = WaitFor(RewardScreenClosed, budget, met);
    co_yield std::move(closeRewards);
    engine::Routine closeGrid = WaitFor([] {
        DailyRewardUI* open = Instantiated<DailyRewardUI>();
        if (!ScreenOpen(open)) return RewardScreenClosed();
        if (!AnswerPopup(true)) Tap(open->CloseButton.get());
        return false;
    }, budget, met);
    co_yield std::move(closeGrid);
}

struct QuestRows {
    int rows = -1;                   // rows the screen showed when it first opened
    std::vector<std::string> shown;  // their descriptions then
    std::vector<std::string> claims; // "row 2 (...) -> Daily Quest" per claim
    int claimed = 0;                 // rows showing claimed, last visit
    int total = 0;                   // rows, last visit
    bool completeAllClaimed = false;
    std::string failure;
};

ChallengesMenu* QuestScreen()
{
    ChallengesMenu* screen = Instantiated<ChallengesMenu>();
    return ScreenOpen(screen) ? screen : nullptr;
}

// The first row whose claim button shows, or null.
ChallengesEntryPanel* ClaimableRow(const ChallengesMenu& screen, int& index)
{
    index = 0;
    for (const engine::Ref<ChallengesEntryPanel>& row : screen.Entries) {
        if (row && Pressable(row->ClaimButton.get())) return row.get();
        ++index;
    }
    return nullptr;
}

// The daily quests screen opened from the hub's button; every completed row
// claimed (each claim's reward screen closed), then the screen closed.
engine::Routine VisitQuests(std::shared_ptr<RoadBudget> budget, std::shared_ptr<QuestRows> state)
{
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor([] {
        if (QuestScreen() != nullptr) return true;
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->ChallengesButton.get());
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        const QuestSelectMenu* hub = QuestSelectMenu::Current();
        state->failure = fmt::format("the hub's daily quests button ({}) did not open the daily quests screen (open: {})",
            hub == nullptr || !hub->ChallengesButton ? "missing" : Pressable(hub->ChallengesButton.get()) ? "pressable" : "not pressable",
            OpenScreens());
        co_return;
    }
    if (state->rows < 0) {
        ChallengesMenu* screen = QuestScreen();
        state->rows = static_cast<int>(screen->Entries.size());
        for (const engine::Ref<ChallengesEntryPanel>& row : screen->Entries) {
            if (row) state->shown.push_back(Text(row->DescriptionText.get()));
        }
    }
    for (;;) {
        ChallengesMenu* screen = QuestScreen();
        int index = 0;
        ChallengesEntryPanel* row = screen != nullptr ? ClaimableRow(*screen, index) : nullptr;
        if (row == nullptr) break;
        const std::string description = Text(row->DescriptionText.get());
        const bool completeAll = row->Data.QuestIndex == QuestEntry::CompleteAllQuestId;
        Tap(row->ClaimButton.get());
        // The claim's reward screen, then the redrawn rows.
        std::string title;
        engine::Routine granted = WaitFor([&title] {
            if (RewardMenuScreen* rewards = RewardScreen()) {
                title = Text(rewards->RewardTitleText.get());
                return true;
            }
            return false;
        }, budget, met);
        co_yield std::move(granted);
        if (!*met) {
            state->failure = fmt::format("claiming row {} (\"{}\") showed no reward screen", index + 1, description);
            co_return;
        }
        engine::Routine closed = WaitFor(RewardScreenClosed, budget, met);
        co_yield std::move(closed);
        if (!*met) {
            state->failure = "the daily quest's reward screen did not close";
            co_return;
        }
        state->claims.push_back(fmt::format("row {} \"{}\" -> \"{}\"", index + 1, description, title));
        if (completeAll) state->completeAllClaimed = true;
        // The screen redraws once the reward screen has closed.
        co_yield nullptr;
    }
    if (ChallengesMenu* screen = QuestScreen()) {
        state->total = static_cast<int>(screen->Entries.size());
        state->claimed = 0;
        for (const engine::Ref<ChallengesEntryPanel>& row : screen->Entries) {
            if (row && Active(row->ClaimedText.get())) ++state->claimed;
        }
    }
    engine::Routine close = WaitFor([] {
        ChallengesMenu* screen = QuestScreen();
        if (screen == nullptr) return true;
        if (!AnswerPopup(true)) Tap(screen->CloseButton.get());
        return false;
    }, budget, met);
    co_yield std::move(close);
    if (!*met) state->failure = "the daily quests screen did not close";
}

engine::Routine PlayDailyRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto login = std::make_shared<LoginSeen>();
    const auto quests = std::make_shared<QuestRows>();
    std::vector<std::string> stagesPlayed;
    std::vector<std::string> levelUps;
    for (int round = 0;; ++round) {
        if (!StageBattleRunning()) {
            // At the hub: the login grid its arrival showed, then the daily
            // quests screen. A screen a tutorial left open is closed first;
            // the hub's arrival that follows may show the grid.
            const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
            const auto met = std::make_shared<bool>(false);
            for (int pass = 0; pass < 2; ++pass) {
                const auto arrival = std::make_shared<RoadBudget>(kArrivalFrames, options.seconds);
                engine::Routine shown = WaitFor([] { return ScreenOpen(Instantiated<DailyRewardUI>()); }, arrival, met);
                co_yield std::move(shown);
                if (!login->shown) {
                    engine::Routine watch = WatchLogin(budget, login);
                    co_yield std::move(watch);
                }
                CloseLevelUpScreen(levelUps);
                engine::Routine back = ReturnToHub(budget, met);
                co_yield std::move(back);
                if (!*met) {
                    outcome->failure = "the hub did not show (open: " + OpenScreens() + ")";
                    co_return;
                }
            }
            engine::Routine visit = VisitQuests(budget, quests);
            co_yield std::move(visit);
            if (!quests->failure.empty()) {
                outcome->failure = quests->failure;
                co_return;
            }
            const bool questsDone = quests->total > 0 && quests->claimed == quests->total;
            if ((questsDone && (login->shown || LoginRegisteredToday())) || static_cast<int>(stagesPlayed.size()) >= kMaxStages) {
                break;
            }
        }
        const auto newest = NewestOpenStage();
        if (!newest) {
            outcome->failure = "no stage of the design data is open to this player";
            co_return;
        }
        StageRunOptions stage = StageToWin(newest->first, newest->second, options);
        const auto report = std::make_shared<StageRunReport>();
        engine::Routine road = PlayStage(stage, report);
        co_yield std::move(road);
        if (!report->failure.empty()) {
            outcome->failure = report->Summary(stage);
            co_return;
        }
        stagesPlayed.push_back(fmt::format("{}-{} {}", stage.region, stage.node, report->result));
        for (const std::string& shown : report->levelUps) levelUps.push_back(shown);
        // The arrival starts the hub's tutorials; the player goes through them.
        engine::Routine hub = WaitForTheHub(options.seconds);
        co_yield std::move(hub);
        const auto settle = std::make_shared<StartOfPlayReport>();
        engine::Routine settled = SettleStartOfPlay(options.seconds, settle);
        co_yield std::move(settled);
        if (!settle->settled) {
            outcome->failure = fmt::format("after stage {}-{}, {}", stage.region, stage.node, settle->Summary());
            co_return;
        }
    }
    // The grants' work and the saves end before the road does.
    {
        const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
        const auto met = std::make_shared<bool>(false);
        engine::Routine quiet = WaitFor([] { return !RewardMenu::QueueRunning() && RewardScreen() == nullptr; }, budget, met);
        co_yield std::move(quiet);
        const auto saved = std::make_shared<PendingSavesWait>();
        engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
        co_yield std::move(wait);
        const auto settle = std::make_shared<RoadBudget>(kArrivalFrames, options.seconds);
        engine::Routine frames = WaitFor([] { return false; }, settle, met);
        co_yield std::move(frames);
    }
    std::string loginClause;
    if (login->shown) {
        if (login->granted.empty()) {
            outcome->failure = fmt::format("the login grid \"{}\" ({} days) granted nothing", login->title, login->boxes);
            co_return;
        }
        loginClause = fmt::format("login grid \"{}\" ({} days) cleared {}, reward screen \"{}\"", login->title, login->boxes,
            login->today.empty() ? std::string("no box") : login->today, login->granted);
    } else if (LoginRegisteredToday()) {
        loginClause = fmt::format("today's login was registered before this road ({} logins this month)", LoginDays().size());
    } else {
        outcome->failure = fmt::format("the login grid did not show in {} arrivals at the hub", stagesPlayed.size() + 1);
        co_return;
    }
    if (quests->claims.empty()) {
        outcome->failure = fmt::format("{}; the daily quests screen showed {} rows, but none was completed in {} stages ({})",
            loginClause, quests->rows, stagesPlayed.size(), fmt::join(quests->shown, "; "));
        co_return;
    }
    const std::string played = stagesPlayed.empty() ? std::string("no stage played")
        : fmt::format("{} stage{} played ({})", stagesPlayed.size(), stagesPlayed.size() == 1 ? "" : "s", fmt::join(stagesPlayed, ", "));
    outcome->clause = fmt::format("{}; daily quests screen from the hub's button: {} rows ({}); {}; claimed {}; {}/{} rows "
                                  "claimed{}",
        loginClause, quests->rows, fmt::join(quests->shown, "; "), played, fmt::join(quests->claims, ", "), quests->claimed,
        quests->total,
        quests->completeAllClaimed ? ", the complete-all reward among them" : "");
}

}  // namespace

std::vector<RoadEntry> DailyRoadFamily()
{
    return {{"daily", "the daily login grid's claim on arrival, then today's daily quests completed by playing stages and "
                      "claimed on the daily quests screen, the complete-all row last",
        PlayDailyRoad, false}};
}

}  // namespace Valdrenn
