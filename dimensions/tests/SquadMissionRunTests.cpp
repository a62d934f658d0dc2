// A squad mission played against the dev server: the mission's dimension
// loaded in SquadDimension mode on the stage world and fought in automatic
// combat to its victory, which reports the cleared level as the squad's
// progression; the server stores it and the squad row reads it back. A lost
// mission reports nothing.
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/GameOverHelper.h"
#include "battle/GameStatistics.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/testing/StageWorld.h"
#include "combat/hero/Hero.h"
#include "combat/units/AttributeValueFloat.h"
#include "devserver/Database.h"
#include "devserver/testing/DevServerFixture.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "framework/Seam.h"
#include "framework/tests/RESTGameHostFake.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "social/SquadService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Valdrenn::testing {
namespace {

// Plays a squad mission through the real client code and checks its result in the dev server's
// database. SetUp ties three things together by number: player 7, squad 3 and dimension stage 6,
// which the missions refer to. Play then either ends the loaded stage as lost without a fight, or
// fights it and runs the victory routine. StepUntil drives the world while requests are under way,
// and StoredProgression reads the outcome straight from the table, past the client.
class SquadMissionRun : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        PointClientAt(7);
        // The same id as in PointClientAt and in the squad rows below; a different one would
        // report progression for a player without a squad.
        restHost.fetchUserId = [] { return 7; };
        // The cached changelogs are static and would carry entries over from an earlier test.
        RequestChangelog::CachedChangelogs().clear();
        StageWorld::Options options;
        options.objective = false;
        options.waves = 2;
        options.zombiesPerWave = 1;
        world = std::make_unique<StageWorld>(options);

        // Dimension stage 6 on the world's map.
        const std::shared_ptr<Stage> map = world->MakeStage();
        auto design = std::make_shared<DimensionStage>();
        // Assigning through the base reference copies just the Stage part of the world's map, and
        // the object stays a DimensionStage. The id is set after the copy so that the copy cannot
        // replace it.
        static_cast<Stage&>(*design) = *map;
        design->Id = 6;
        auto dimensions = std::make_shared<DimensionManagerData>();
        dimensions->DimensionStages = {design};
        world->Data().InternalUpdate(dimensions);

        // Player 7 leads a squad of one.
        Server().Db().Execute("INSERT INTO squads (id, name, leader, created_at, updated_at) VALUES (3, 'S', 7, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
        Server().Db().Execute("INSERT INTO squad_members (user_id, squad_id, version) VALUES (7, 3, 1)");
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the world goes before the client settings and the server it was
        // set up on.
        world.reset();
        ResetClientSettings();
        DevServerFixture::TearDown();
    }
    bool StepUntil(const std::function<bool()>& done)
    {
        // The limit is real time, not game time. The condition is tested before each step, so one
        // that already holds costs no frame, and the yield gives other threads a chance to run
        // between frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->Step();
            std::this_thread::yield();
        }
        return true;
    }
    static DimensionData Mission(std::int32_t level)
    {
        DimensionData mission;
        // Has to match the id of the stage that SetUp registers, since ToStage finds the stage
        // through it.
        mission.DimensionStageId.DimensionStageId = 6;
        mission.Level = level;
        mission.Durability = 1;
        mission.Rarity = Rarities::Rare;
        return mission;
    }
    // Fights the mission's stage to its end in automatic combat.
    void Play(const DimensionData& mission, bool victory)
    {
        const std::shared_ptr<DimensionStage> stage = mission.ToStage();
        ASSERT_TRUE(stage);
        ASSERT_TRUE(world->Load(stage, GameMode::SquadDimension));
        ASSERT_EQ(world->Levels().CurrentMap->GameMode, GameMode::SquadDimension);
        if (!victory) {
            // A loss needs no battle: the stage is completed as not won and the game is cleaned up
            // directly.
            stage->StageCompleteApply(false);
            GameOverHelper::CleanGame(false);
            return;
        }
        // Forgets calls recorded earlier, so that an old result screen cannot end the wait below
        // at once.
        world->Screens().calls.clear();
        world->Levels().InfiniteWaves = false;
        world->StartBattle();
        const auto called = [&](const char* call) {
            const auto& calls = world->Screens().calls;
            return std::find(calls.begin(), calls.end(), call) != calls.end();
        };
        ASSERT_TRUE(StepUntil([&] {
            // The hero can be absent in some frames, hence the checks. Refilling the health on
            // each step keeps the hero alive, so the outcome does not hang on combat balance.
            if (Hero* hero = GameManager::Instance()->PlayerHero.get(); hero != nullptr && hero->Health() && hero->IsAlive()) {
                hero->Health()->SetMaxValue(1e7f);
                hero->Health()->SetValue(1e7f);
            }
            // Waits for either outcome, so a defeat fails at the next assertion instead of using
            // up the whole time limit.
            return called("GameOverMenu.Victory") || called("GameOverMenu.Defeat(lost)");
        })) << "automatic combat ends the mission";
        ASSERT_TRUE(called("GameOverMenu.Victory"));
        ASSERT_TRUE(world->Screens().lastStats);
        EXPECT_GT(world->Screens().lastStats->EnemyKilled, 0) << "the mission was fought";
        // Seeing the screen call is not the end of the mission: the victory routine is started
        // here with the recorded statistics and has to finish before the caller looks for the
        // report.
        const engine::Coroutine end = GameManager::Instance()->StartCoroutine(GameOverHelper::Victory(world->Screens().lastStats));
        ASSERT_TRUE(StepUntil([&] { return !end.running(); }));
    }
    // The squad progression the server holds for player 7; -1 without one.
    std::int64_t StoredProgression()
    {
        const auto rows = Server().Db().Query("SELECT progression FROM squad_progression WHERE user_id = 7");
        return rows.empty() ? -1 : std::get<std::int64_t>(rows[0][0]);
    }

    VelkoCore::testing::FakeRESTGameHost restHost;
    PlayerSquadService squads;
    // Declared after the service it refers to, so it is destroyed first and never points at a dead
    // service.
    VelkoCore::ScopedSeam<ISquadService> squadSeam{squads};
    std::unique_ptr<StageWorld> world;
};

TEST_F(SquadMissionRun, AWonMissionAdvancesTheSquadsProgressionOnTheServer)
{
    // The loss comes first, while no row exists; after a win, a wrongly sent report could hide
    // behind the stored value.
    Play(Mission(4), false);
    world->Step();
    EXPECT_EQ(StoredProgression(), -1) << "a lost mission reports nothing";

    const DimensionData mission = Mission(4);
    Play(mission, true);
    // The evaluated level is what gets reported, so the expectation is taken from the mission and
    // not from the 4 passed in.
    const std::int64_t level = mission.GetEvaluatedDimensionLevel(false);
    ASSERT_TRUE(StepUntil([&] { return StoredProgression() == level; })) << "the cleared level is reported";

    std::optional<ISquadService::SquadInfo> read;
    // The callback writes into the local through a reference, so the coroutine has to end before
    // the value is read.
    const engine::Coroutine fetch = GameManager::Instance()->StartCoroutine(
        squads.GetSquad(false, [&read](std::optional<ISquadService::SquadInfo> info) { read = std::move(info); }));
    ASSERT_TRUE(StepUntil([&] { return !fetch.running(); }));
    ASSERT_TRUE(read && read->HasSquadInfo);
    // The server stores the highest level cleared but answers with the one to play next, hence the
    // + 1.
    EXPECT_EQ(read->Progression, std::optional<int>(static_cast<int>(level) + 1)) << "the squad is at the next mission";
}

}  // namespace
}  // namespace Valdrenn::testing
