// The progression roads: levelup (the newest open stage is played until the
// level-up screen shows on the way back, then the hub's experience bar opens
// the level rewards overview).
#include "client/StageRun.h"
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

std::int32_t HeroLevel()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user ? user->Level : 0;
}

LevelUpRewardsMenu* Overview()
{
    UIManager* screens = UIManager::Instance();
    return screens != nullptr ? screens->FindInstantiatedMenu<LevelUpRewardsMenu>() : nullptr;
}

engine::Routine PlayLevelUpRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const std::int32_t levelBefore = HeroLevel();
    std::vector<std::string> shown;
    int stages = 0;
    while (shown.empty() && stages < kMaxStages) {
        const auto newest = NewestOpenStage();
        if (!newest) {
            outcome->failure = "no stage of the design data is open to this player";
            co_return;
        }
        StageRunOptions stage;
        stage.play = true;
        stage.region = newest->first;
        stage.node = newest->second;
        stage.frameBudget = static_cast<int>(options.frameBudget);
        stage.saveWaitSeconds = options.saveWaitSeconds;
        const auto report = std::make_shared<StageRunReport>();
        engine::Routine road = PlayStage(stage, report);
        co_yield std::move(road);
        ++stages;
        if (!report->failure.empty()) {
            outcome->failure = report->Summary(stage);
            co_return;
        }
        shown = report->levelUps;
        // The level-up screen may come once the hub shows.
        auto budget = std::make_shared<RoadBudget>(600, options.seconds);
        auto met = std::make_shared<bool>(false);
        engine::Routine wait = WaitFor([&shown] { return !shown.empty() || CloseLevelUpScreen(shown); }, budget, met);
        co_yield std::move(wait);
    }
    if (shown.empty()) {
        outcome->failure = fmt::format("no level-up screen in {} stages (hero level {} -> {})", stages, levelBefore, HeroLevel());
        co_return;
    }
    // The hub's experience bar opens the overview.
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor([] {
        if (ScreenOpen(Overview())) return true;
        QuestSelectMenu* hub = QuestSelectMenu::Current();
        if (hub != nullptr && hub->IsOpen() && hub->HeroExpBar) {
            Tap(hub->HeroExpBar->gameObject()->GetComponent<engine::ui::Button>());
        }
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = fmt::format("the level-up screen showed \"{}\", but the hub's experience bar did not open the "
                                       "level rewards overview", shown.front());
        co_return;
    }
    LevelUpRewardsMenu* overview = Overview();
    int rows = 0;
    int reached = 0;
    for (const auto& entry : overview->Entries()) {
        if (!entry) continue;
        ++rows;
        if (entry->Level <= HeroLevel()) ++reached;
    }
    engine::Routine close = WaitFor([] { return !ScreenOpen(Overview()) || (Tap(Overview()->BackButton.get()) && false); },
        budget, met);
    co_yield std::move(close);
    outcome->clause = fmt::format("{} stage{} played, level-up screen \"{}\" (hero level {} -> {}); level rewards overview: "
                                  "{} rows, {} reached{}",
        stages, stages == 1 ? "" : "s", fmt::join(shown, "\", \""), levelBefore, HeroLevel(), rows, reached,
        *met ? "" : " (it did not close)");
}

}  // namespace

std::vector<RoadEntry> LevelUpRoadFamily()
{
    return {{"levelup", "the newest open stage played until the level-up screen shows, then the level rewards overview "
                        "opened from the hub's experience bar",
        PlayLevelUpRoad, false}};
}

}  // namespace Valdrenn
