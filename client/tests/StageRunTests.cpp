// The running client plays the first story stage of the built-in design data
// against the dev server after a guest's sign-in: entered from the
// stage-select screen, fought in automatic mode on its code-built map, the
// claim, the way back to the hub and the save; and the defeat road, which
// surrenders and grants nothing.
#include "abilities/UnitAbility.h"
#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "client/ClientRun.h"
#include "combat/hero/Hero.h"
#include "platform/engine/Event.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

class StageRunTest : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
    }
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
        DevServerFixture::TearDown();
    }

    ClientResult Run(bool defeat)
    {
        ClientOptions options;
        options.frames = 200000;
        options.userDir = userDir.path().string();
        options.server = &Server();
        options.stage.play = true;
        options.stage.defeat = defeat;
        return RunClient(options);
    }

    Json ServerUser(std::int64_t userId)
    {
        const auto row = devserver::routes::GetPlayerTable(Server(), userId, "user_data");
        return row && row->Data ? Json::parse(*row->Data) : Json::object();
    }

    engine::TemporaryFolder userDir;
};

TEST_F(StageRunTest, TheFirstStoryStageIsWonClaimedAndSaved)
{
    const ClientResult result = Run(false);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const StageRunReport& stage = result.stage;
    EXPECT_TRUE(stage.loaded);
    EXPECT_EQ(stage.result, "victory");
    EXPECT_TRUE(stage.backAtHub);
    EXPECT_GE(stage.goldGained, 100) << "the stage's 100 gold and what the kills dropped";
    EXPECT_EQ(stage.stageLevelBefore, 1) << "a new account starts at level 1";
    EXPECT_EQ(stage.stageLevelAfter, 2) << "the node's level";
    EXPECT_EQ(stage.journalEntriesLeft, 0);
    EXPECT_FALSE(stage.tablesSaved.empty());
    const Json user = ServerUser(result.report.userId);
    EXPECT_EQ(user.value("CurrentStageLevel", -1), 2) << user.dump();
    EXPECT_NE(result.SummaryLine().find("stage 1-1 victory"), std::string::npos) << result.SummaryLine();
    // A new player's start of play loaded the stage: the road took it over
    // instead of entering it a second time.
    EXPECT_TRUE(stage.takenOver);
    EXPECT_NE(result.SummaryLine().find("taken over from the start of play"), std::string::npos);
    // The direct intro ran from sign-in on; back at the hub its arrival ran
    // the summon intro, each of its four steps used by the player; both
    // completions reached the server.
    EXPECT_EQ(result.startOfPlay.tutorials,
        (std::vector<std::string>{"DirectGameIntroTutorial", "SummonIntroTutorial"}));
    EXPECT_EQ(result.startOfPlay.stepsUsed, 4);
    EXPECT_EQ(result.startOfPlay.completed,
        (std::vector<std::string>{"DirectGameIntroTutorial", "SummonIntroTutorial"}));
    EXPECT_EQ(user.value("tutorials", Json::array()), Json({"DirectGameIntroTutorial", "SummonIntroTutorial"})) << user.dump();
}

// What the watcher saw of the hero's default attack on the loaded stage.
struct CastWatch {
    int casts = 0;
    bool onLoadedMap = true;
    engine::EventSubscription subscription;
};

engine::Routine WatchHeroCasts(std::shared_ptr<CastWatch> watch)
{
    while (!watch->subscription) {
        const GameManager* game = GameManager::Instance();
        Hero* hero = game != nullptr ? game->PlayerHero.get() : nullptr;
        if (hero != nullptr && hero->DefaultAbility) {
            watch->subscription = hero->DefaultAbility->PreCastAbilityEvent.Subscribe([watch] {
                const LevelManager* levels = LevelManager::Instance();
                watch->onLoadedMap = watch->onLoadedMap && levels != nullptr && levels->CurrentMap && levels->IsInGame;
                ++watch->casts;
            });
        }
        co_yield nullptr;
    }
}

engine::Routine PlayWatched(std::shared_ptr<CastWatch> watch, std::shared_ptr<StageRunReport> report)
{
    if (GameManager* game = GameManager::Instance()) game->StartCoroutine(WatchHeroCasts(watch));
    StageRunOptions options;
    options.play = true;
    engine::Routine stage = PlayStage(options, report);
    co_yield std::move(stage);
    watch->subscription.reset();
}

// The hero's pistol fires through its cast road on the loaded stage of the
// running client.
TEST_F(StageRunTest, TheHeroCastsItsDefaultAttackOnTheLoadedStage)
{
    const auto watch = std::make_shared<CastWatch>();
    const auto report = std::make_shared<StageRunReport>();
    ClientOptions options;
    options.frames = 200000;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.afterLoad = [watch, report] { return PlayWatched(watch, report); };
    const ClientResult result = RunClient(options);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_EQ(report->result, "victory") << report->failure;
    EXPECT_GT(watch->casts, 0);
    EXPECT_TRUE(watch->onLoadedMap) << "every cast fell inside the battle";
}

TEST_F(StageRunTest, TheDefeatRoadSurrendersAndGrantsNothing)
{
    const ClientResult result = Run(true);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const StageRunReport& stage = result.stage;
    EXPECT_TRUE(stage.loaded);
    EXPECT_EQ(stage.result, "defeat");
    EXPECT_TRUE(stage.backAtHub);
    EXPECT_EQ(stage.goldGained, 0);
    EXPECT_EQ(stage.stageLevelAfter, stage.stageLevelBefore);
    EXPECT_EQ(stage.journalEntriesLeft, 0);
    EXPECT_EQ(ServerUser(result.report.userId).value("CurrentStageLevel", -1), stage.stageLevelBefore);
}

}  // namespace
}  // namespace Valdrenn::testing
