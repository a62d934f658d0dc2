// The progression roads: levelup (the newest open stage is played until the
// level-up screen shows on the way back, then the hub's experience bar opens
// the level rewards overview).
#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/hero/ui/LevelUpRewardsMenu.h"
#include "ui/widgets/SmallControls.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace Valdrenn {

namespace {

// Stages the road plays at most before it gives up on a level-up.
constexpr int kMaxStages = 5;

// Reads the user record again on each call, so calls before and after a stage can differ. Without
// a record it gives 0, which then appears as the level in the report texts.
std::int32_t HeroLevel()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user ? user->Level : 0;
}

// Looks the screen up again on each call, as a pointer kept across a wait could go stale. The
// result may be null, so callers ask ScreenOpen before they use it.
LevelUpRewardsMenu* Overview()
{
    UIManager* screens = UIManager::Instance();
    return screens != nullptr ? screens->FindInstantiatedMenu<LevelUpRewardsMenu>() : nullptr;
}

// Each way out fills either the failure or the clause of the outcome. The parameters are taken by
// value because the routine is suspended at each co_yield and must own what it reads afterwards.
engine::Routine PlayLevelUpRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const std::int32_t levelBefore = HeroLevel();
    std::vector<std::string> shown;
    int stages = 0;
    // Ends with the first level-up or after five stages. The newest open stage is asked for on
    // each pass, since a win can open a further one.
    while (shown.empty() && stages < kMaxStages) {
        const auto newest = NewestOpenStage();
        if (!newest) {
            outcome->failure = "no stage of the design data is open to this player";
            co_return;
        }
        StageRunOptions stage = StageToWin(newest->first, newest->second, options);
        const auto report = std::make_shared<StageRunReport>();
        engine::Routine road = PlayStage(stage, report);
        co_yield std::move(road);
        ++stages;
        if (!report->failure.empty()) {
            outcome->failure = report->Summary(stage);
            co_return;
        }
        // Assigning loses nothing, as the loop only runs while the list is empty.
        shown = report->levelUps;
        // Back at the hub, the player goes through the tutorials its arrival
        // starts: the level-up screen waits until none runs.
        engine::Routine hub = WaitForTheHub(options.seconds);
        co_yield std::move(hub);
        const auto settle = std::make_shared<StartOfPlayReport>();
        engine::Routine arrival = SettleStartOfPlay(options.seconds, settle);
        co_yield std::move(arrival);
        if (!settle->settled) {
            outcome->failure = fmt::format("after stage {}-{}, {}", newest->first, newest->second, settle->Summary());
            co_return;
        }
        // Level-ups met during the tutorials go behind those of the stage, so the list keeps the
        // order in which they were seen.
        shown.insert(shown.end(), settle->levelUps.begin(), settle->levelUps.end());
        // The level-up screen may come once the hub shows.
        auto budget = std::make_shared<RoadBudget>(600, options.seconds);
        auto met = std::make_shared<bool>(false);
        // Done at once if a level-up is already listed. The outcome isn't checked: when the wait
        // runs out, the loop simply plays the next stage. The list can be captured by reference
        // because it lives in this suspended routine.
        engine::Routine wait = WaitFor([&shown] { return !shown.empty() || CloseLevelUpScreen(shown); }, budget, met);
        co_yield std::move(wait);
    }
    if (shown.empty()) {
        outcome->failure = fmt::format("no level-up screen in {} stages (hero level {} -> {})", stages, levelBefore, HeroLevel());
        co_return;
    }
    // Back at the hub (a screen a tutorial left open is closed), its
    // experience bar opens the overview.
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    // The three waits below share this flag, so each result must be read before the next wait
    // starts.
    const auto met = std::make_shared<bool>(false);
    engine::Routine back = ReturnToHub(budget, met);
    co_yield std::move(back);
    if (!*met) {
        outcome->failure = "after the level-up screen, the hub did not show (open: " + OpenScreens() + ")";
        co_return;
    }
    // A budget of its own, so that tapping the bar uses up nothing of the one still needed to
    // close the overview.
    const auto tapBudget = std::make_shared<RoadBudget>(600, options.seconds);
    engine::Routine open = WaitFor([] {
        // Asked before tapping, so an overview that is already open gets no further tap.
        if (ScreenOpen(Overview())) return true;
        QuestSelectMenu* hub = QuestSelectMenu::Current();
        if (hub != nullptr && hub->IsOpen() && hub->HeroExpBar) {
            Tap(hub->HeroExpBar->gameObject()->GetComponent<engine::ui::Button>());
        }
        return false;
    }, tapBudget, met);
    co_yield std::move(open);
    if (!*met) {
        // The hub is looked up afresh after the wait; if it is gone, the text says "not
        // pressable".
        const QuestSelectMenu* hub = QuestSelectMenu::Current();
        const bool pressable = hub != nullptr && hub->HeroExpBar
                               && Pressable(hub->HeroExpBar->gameObject()->GetComponent<engine::ui::Button>());
        outcome->failure = fmt::format("the level-up screen showed \"{}\", but the hub's experience bar ({}) did not open "
                                       "the level rewards overview (open: {})",
            shown.front(), pressable ? "pressable" : "not pressable", OpenScreens());
        co_return;
    }
    LevelUpRewardsMenu* overview = Overview();
    int rows = 0;
    int reached = 0;
    // Empty entries count neither as rows nor as reached. With a hero at level 4, entries for
    // levels 2, 3, 4 and 5 give 4 rows, 3 reached.
    for (const auto& entry : overview->Entries()) {
        if (!entry) continue;
        ++rows;
        if (entry->Level <= HeroLevel()) ++reached;
    }
    // The result of the tap is dropped, so only a screen seen closed ends the wait. The order
    // matters too: the back button is touched only while the overview is open.
    engine::Routine close = WaitFor([] { return !ScreenOpen(Overview()) || (Tap(Overview()->BackButton.get()) && false); },
        budget, met);
    co_yield std::move(close);
    // An overview that stays open is just noted in the clause and doesn't fail the road. The
    // separator closes and reopens the quotes, so texts A and B read "A", "B".
    outcome->clause = fmt::format("{} stage{} played, level-up screen \"{}\" (hero level {} -> {}); level rewards overview: "
                                  "{} rows, {} reached{}",
        stages, stages == 1 ? "" : "s", fmt::join(shown, "\", \""), levelBefore, HeroLevel(), rows, reached,
        *met ? "" : " (it did not close)");
}

}  // namespace

// Hands out the road as a function, so building the list plays nothing.
std::vector<RoadEntry> LevelUpRoadFamily()
{
    return {{"levelup", "the newest open stage played until the level-up screen shows, then the level rewards overview "
                        "opened from the hub's experience bar",
        PlayLevelUpRoad, false}};
}

}  // namespace Valdrenn
