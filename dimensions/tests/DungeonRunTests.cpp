// A dungeon floor played against the dev server: the floor's battle stage
// loaded in Dungeon mode on the stage world and fought in automatic combat
// to its victory, which raises the player's clear record; the server stores
// it and a fresh read of the stored table gives it back; a lost floor
// records nothing.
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
#include "combat/weapons/WeaponUnitBehavior.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/DungeonFloor.h"
#include "framework/tests/LoggerTestSupport.h"
#include "framework/tests/RESTGameHostFake.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Valdrenn::testing {
namespace {

class DungeonRun : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        PointClientAt(7);
        restHost.fetchUserId = [] { return 7; };
        RequestChangelog::CachedChangelogs().clear();
        StageWorld::Options options;
        options.objective = false;
        options.waves = 2;
        options.zombiesPerWave = 1;
        world = std::make_unique<StageWorld>(options);

        // Dungeon 5 on the world's map: two floors.
        const std::shared_ptr<Stage> map = world->MakeStage();
        auto dungeon = std::make_shared<DimensionStage>();
        static_cast<Stage&>(*dungeon) = *map;
        dungeon->Id = 5;
        auto design = std::make_shared<DimensionManagerData>();
        design->DimensionStages = {dungeon};
        for (std::int32_t level : {10, 20}) {
            auto floor = std::make_shared<DimensionDungeon>();
            floor->Level = level;
            design->Dungeons[Id()].push_back(floor);
        }
        world->Data().InternalUpdate(design);
    }
    void TearDown() override
    {
        world.reset();
        ResetClientSettings();
        DevServerFixture::TearDown();
    }
    static VelkoDimensionStageId Id()
    {
        VelkoDimensionStageId id;
        id.DimensionStageId = 5;
        return id;
    }
    UserDataSaveData& User() { return *PlayerSaveData::Instance().UserData_()->GetData(true); }
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->Step();
            std::this_thread::yield();
        }
        return true;
    }
    // Plays floor `index` (0-based) to its end: won or lost.
    void Play(std::size_t index, bool victory)
    {
        std::vector<DungeonFloor> floors = DungeonFloor::EnabledFloors(Id());
        ASSERT_GT(floors.size(), index);
        ASSERT_TRUE(floors[index].UpdateCanEnter());
        const std::shared_ptr<DimensionStage> stage = floors[index].GetStage();
        ASSERT_TRUE(stage);
        ASSERT_TRUE(world->Load(stage, GameMode::Dungeon));
        ASSERT_EQ(world->Levels().CurrentMap->GameMode, GameMode::Dungeon);
        if (victory) {
            world->Screens().calls.clear();
            world->Levels().InfiniteWaves = false;
            world->StartBattle();
            const auto called = [&](const char* call) {
                const auto& calls = world->Screens().calls;
                return std::find(calls.begin(), calls.end(), call) != calls.end();
            };
            ASSERT_TRUE(StepUntil([&] {
                // The hero outlives the floor: only the outcome is under test.
                if (Hero* hero = GameManager::Instance()->PlayerHero.get(); hero != nullptr && hero->Health() && hero->IsAlive()) {
                    hero->Health()->SetMaxValue(1e7f);
                    hero->Health()->SetValue(1e7f);
                }
                return called("GameOverMenu.Victory") || called("GameOverMenu.Defeat(lost)");
            })) << "automatic combat ends the floor";
            ASSERT_TRUE(called("GameOverMenu.Victory"));
            ASSERT_TRUE(world->Screens().lastStats);
            kills += world->Screens().lastStats->EnemyKilled;
            const engine::Coroutine end = GameManager::Instance()->StartCoroutine(GameOverHelper::Victory(world->Screens().lastStats));
            ASSERT_TRUE(StepUntil([&] { return !end.running(); }));
        } else {
            stage->StageCompleteApply(false);
            GameOverHelper::CleanGame(false);
        }
    }
    // The clear record of dungeon 5 in the table the server holds; -1 without one.
    std::int64_t StoredFloor()
    {
        PlayerSaveData& save = PlayerSaveData::Instance();
        save.SetAllowSaveData(true);
        save.SaveDirtyData();
        EXPECT_TRUE(StepUntil([&] {
            return !save.SaveRoutineActive() && !save.IsRequestingSaving() && !save.RequestCoroutineStart();
        }));
        const auto stored = devserver::routes::GetPlayerTable(Server(), 7, "user_data");
        if (!stored || !stored->Data) return -1;
        const nlohmann::json table = nlohmann::json::parse(*stored->Data, nullptr, false);
        if (!table.is_object() || !table.contains("sc") || !table["sc"].is_array()) return -1;
        for (const auto& entry : table["sc"]) {
            if (entry.value("s", 0) == 5) return entry.value("f", 0);
        }
        return -1;
    }

    VelkoCore::testing::FakeRESTGameHost restHost;
    std::unique_ptr<StageWorld> world;
    // Enemies the won floors' battles killed.
    int kills = 0;
};

TEST_F(DungeonRun, AWonFloorRaisesTheClearRecordOnTheServer)
{
    Play(0, false);
    EXPECT_EQ(StoredFloor(), -1) << "a lost floor records nothing";
    Play(0, true);
    EXPECT_TRUE(PlayerSaveData::Instance().HasCleared(Id(), 1));
    EXPECT_EQ(StoredFloor(), 1);
    EXPECT_GT(kills, 0) << "the floor was fought";
    std::vector<DungeonFloor> floors = DungeonFloor::EnabledFloors(Id());
    ASSERT_EQ(floors.size(), 2u);
    EXPECT_TRUE(floors[1].UpdateCanEnter()) << "the floor above opens";
    Play(1, true);
    EXPECT_EQ(StoredFloor(), 2);
    Play(0, true);
    EXPECT_EQ(StoredFloor(), 2) << "replaying a lower floor never lowers the record";

    // Read back as a new sign-in reads it: the stored table parsed afresh.
    const auto stored = devserver::routes::GetPlayerTable(Server(), 7, "user_data");
    ASSERT_TRUE(stored && stored->Data);
    auto fresh = std::make_shared<UserDataDB>();
    fresh->Data = stored->Data;
    const std::shared_ptr<UserDataSaveData> reread = fresh->GetData(false);
    ASSERT_TRUE(reread && reread->StageCleared);
    EXPECT_EQ(reread->StageCleared->dump(), R"([{"s":5,"f":2}])");
}

// Entries of the clear list that do not read as records are skipped with a
// log line (never thrown): they neither open nor mark floors, and a win
// raises the first valid record of the dungeon or appends one, leaving the
// bad entries as they are.
TEST_F(DungeonRun, MalformedClearRecordsAreSkippedAndAWinWritesAValidOne)
{
    struct Case {
        const char* stored;
        bool firstCleared;
        const char* afterWin;  // after winning floor 2
    };
    const Case cases[] = {
        {R"([{"s":"five","f":2},7,{"s":5,"f":"x"},null])", false,
         R"([{"s":"five","f":2},7,{"s":5,"f":"x"},null,{"s":5,"f":2}])"},
        {R"([{"s":[1]},{"s":5,"f":1}])", true, R"([{"s":[1]},{"s":5,"f":2}])"},
        {R"({"s":5})", false, R"([{"s":5,"f":2}])"},
        // A number written as text reads as that number, as in every record.
        {R"([{"s":"5","f":1}])", true, R"([{"s":"5","f":2}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        VelkoCore::testing::ScopedRecording log;
        User().StageCleared = nlohmann::ordered_json::parse(c.stored);
        std::vector<DungeonFloor> floors = DungeonFloor::EnabledFloors(Id());
        ASSERT_EQ(floors.size(), 2u);
        EXPECT_EQ(floors[0].IsCleared(), c.firstCleared);
        EXPECT_TRUE(floors[0].UpdateCanEnter());
        floors[1].RecordClear(true);
        ASSERT_TRUE(User().StageCleared);
        EXPECT_EQ(User().StageCleared->dump(), c.afterWin);
        EXPECT_TRUE(PlayerSaveData::Instance().HasCleared(Id(), 2));
        EXPECT_TRUE(floors[1].UpdateCanEnter());
        EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Error), 0);
        EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Exception), 0);
    }
    User().StageCleared = nlohmann::ordered_json::parse(R"([{"s":5,"f":"x"}])");
    VelkoCore::testing::ScopedRecording log;
    EXPECT_FALSE(PlayerSaveData::Instance().HasCleared(Id(), 1));
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Warning, "does not read"), 1);
}

}  // namespace
}  // namespace Valdrenn::testing
