// What units read of the loaded stage through the stage driver's answers:
// the stage's kind (a dimension stage drops no loot), level and game mode,
// the arena clock, and particles placed from the battle's pools.

#include "battle/testing/StageWorld.h"

#include "app/SubsystemSeams.h"
#include "battle/BattleQueries.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "combat/units/InteractableAlly.h"
#include "combat/particles/VelkoParticle.h"
#include "dimensions/DimensionStage.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/ParticleSystem.h"
#include "progression/stages/Stage.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Compares the answers of BattleQueries with the level manager and map they are read from. The
// tests change fields of the live map or level manager and ask again without a reload or a frame
// in between, then unload the map and expect neutral answers such as null, false, zero or no
// value. The particle test works differently: it asks for a pooled effect by its guid and steps
// frames until the effect stands at the requested place.
constexpr const char* kSparkGuid = "fx-driver-spark";

class DriverContext : public ::testing::Test {
protected:
    DriverContext()
    {
        EXPECT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
        // Registered before a test can ask for the guid. The builder gives the root the particle
        // component and puts the particle system on a child object.
        engine::AssetCatalog::RegisterTemplate(kSparkGuid, "Fx/DriverSpark", engine::Prefab("DriverSpark", [](engine::GameObject& root) {
            root.AddComponent<DefaultVelkoParticle>();
            engine::GameObject::Create("System", root.transform())->AddComponent<engine::ParticleSystem>();
        }));
    }

    StageWorld world;
};

TEST_F(DriverContext, TheStagesKindIsTheLoadedStages)
{
    EXPECT_FALSE(BattleQueries::IsDimensionStage()) << "a story stage";

    Map& map = *world.Levels().CurrentMap;
    auto dimension = std::make_shared<DimensionStage>();
    // Assigns through a reference to the base class, so the object takes over the story stage's
    // data but keeps its own type, which is what the query has to notice.
    static_cast<Stage&>(*dimension) = *map.CurrentStage;
    const std::shared_ptr<Stage> story = map.CurrentStage;
    map.CurrentStage = dimension;
    EXPECT_TRUE(BattleQueries::IsDimensionStage()) << "units of a dimension stage drop no loot";
    // Puts the loaded stage back so that unloading works on the stage it was loaded with.
    map.CurrentStage = story;

    world.Levels().UnloadCurrentMap();
    EXPECT_FALSE(BattleQueries::IsDimensionStage()) << "no map: no dimension stage";
}

TEST_F(DriverContext, UnitsReadTheLoadedStageAndModeUntilTheMapIsUnloaded)
{
    LevelManager& levels = world.Levels();
    // The reference is good until the map is unloaded; after that the test asks through
    // BattleQueries alone.
    Map& map = *levels.CurrentMap;
    EXPECT_EQ(BattleQueries::MapTransform(), map.transform()) << "claimed units go under the map";
    EXPECT_EQ(BattleQueries::StageLevel(), std::optional<std::int32_t>(map.CurrentStage->Level));
    // While an evaluator is set it wins over the stage's Level field; clearing it brings the field
    // back into use.
    map.CurrentStage->CustomLevelEvaluator = [] { return 42; };
    EXPECT_EQ(BattleQueries::StageLevel(), std::optional<std::int32_t>(42)) << "the stage's own level evaluator";
    map.CurrentStage->CustomLevelEvaluator = nullptr;

    struct Case {
        GameMode mode;
        bool arena;
        bool squadDimension;
    };
    // Story stands for a mode in which both answers are false; the other two show that neither
    // answer is true for the other's mode.
    for (const Case& c : {Case{GameMode::Story, false, false}, Case{GameMode::Arena, true, false},
                          Case{GameMode::SquadDimension, false, true}}) {
        map.GameMode = c.mode;
        EXPECT_EQ(BattleQueries::InArena(), c.arena) << static_cast<int>(c.mode);
        EXPECT_EQ(BattleQueries::IsSquadDimensionMode(), c.squadDimension) << static_cast<int>(c.mode);
    }
    map.CombatTime = 12.5f;
    // The answer is the second value of the pair, so 10 and 1.5 must give 1.5.
    map.CurrentArenaMultiplierTier = VelkoCore::VelkoPair<float, float>{10.0f, 1.5f};
    EXPECT_EQ(BattleQueries::CombatTime(), 12.5f);
    EXPECT_EQ(BattleQueries::CurrentArenaMultiplierTier(), std::optional<float>(1.5f));

    levels.UnloadCurrentMap();
    EXPECT_EQ(BattleQueries::MapTransform(), nullptr);
    EXPECT_FALSE(BattleQueries::StageLevel().has_value()) << "no stage: no level scaling";
    EXPECT_FALSE(BattleQueries::InArena());
    EXPECT_FALSE(BattleQueries::IsSquadDimensionMode());
    EXPECT_EQ(BattleQueries::CombatTime(), 0.0f);
    EXPECT_FALSE(BattleQueries::CurrentArenaMultiplierTier().has_value());
}

TEST_F(DriverContext, AParticleComesFromItsPoolAtThePlaceAsked)
{
    const glm::vec3 where(2.0f, 1.0f, -3.0f);
    // The glm constructor takes w first, so 1, 0, 0, 0 is the identity rotation.
    DefaultVelkoParticle::SpawnFromPool(kSparkGuid, where, glm::quat(1, 0, 0, 0));
    DefaultVelkoParticle::SpawnFromPool("", where, glm::quat(1, 0, 0, 0));
    DefaultVelkoParticle* spark = nullptr;
    // The effect need not be there at once, so up to 30 frames, one second, are allowed and the
    // loop ends as soon as it is found.
    for (int i = 0; i < 30 && spark == nullptr; ++i) {
        world.Step();
        for (DefaultVelkoParticle* particle : engine::Object::FindObjectsOfType<DefaultVelkoParticle>()) {
            if (particle->gameObject()->activeSelf() && particle->transform()->position() == where) spark = particle;
        }
    }
    ASSERT_NE(spark, nullptr) << "the spark is placed within the frame budget";
    int placed = 0;
    for (DefaultVelkoParticle* particle : engine::Object::FindObjectsOfType<DefaultVelkoParticle>()) {
        // Both requests named the same place, so a second effect would raise the count to 2.
        // Inactive objects count here too, unlike in the search above.
        if (particle->transform()->position() == where) ++placed;
    }
    EXPECT_EQ(placed, 1) << "an empty reference places nothing";
}

TEST_F(DriverContext, BehavioursReadTheLoadedWaveUntilTheMapIsUnloaded)
{
    LevelManager& levels = world.Levels();
    // Both pointers are followed below, so the test must stop here if either is missing.
    ASSERT_TRUE(levels.CurrentWave);
    ASSERT_TRUE(levels.CurrentMap);
    EXPECT_TRUE(BattleQueries::IsInGame());
    EXPECT_EQ(BattleQueries::CurrentWaveType(), levels.CurrentWave->WaveType);
    EXPECT_EQ(BattleQueries::CurrentWaveMoveTarget(), levels.CurrentWave->MoveTarget.get());
    // The serial follows the level manager's count of started waves, so it is compared with that
    // count and not with a fixed number.
    EXPECT_EQ(BattleQueries::CurrentWaveSerial(), levels.WavesStarted());
    EXPECT_EQ(BattleQueries::CurrentInteractableAlly(), levels.CurrentMap->CurrentInteractableAlly.get());
    levels.WaitForDeadUnits = true;
    EXPECT_TRUE(BattleQueries::WaitForDeadUnits());

    levels.UnloadCurrentMap();
    world.Step();  // the map and its waves go at the end of the frame
    EXPECT_FALSE(BattleQueries::IsInGame());
    EXPECT_EQ(BattleQueries::CurrentWaveType(), std::nullopt) << "no wave: no wave type";
    EXPECT_EQ(BattleQueries::CurrentWaveMoveTarget(), nullptr);
    EXPECT_EQ(BattleQueries::CurrentInteractableAlly(), nullptr);
}

}  // namespace
}  // namespace Valdrenn::testing
