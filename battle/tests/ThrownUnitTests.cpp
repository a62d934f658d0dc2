// The waves' answer to an enemy's zombie throw on a loaded code-built stage:
// a wave runs only while the battle's wave routine does, and a thrown unit
// joins the enemy team through the current wave and stands where it landed.
#include "battle/WaveTypes.h"
#include "battle/testing/StageWorld.h"

#include "app/AddressableGroupType.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "battle/LevelManager.h"
#include "battle/ThrownUnitWaves.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/testing/HeadlessBattleDesign.h"
#include "combat/units/Unit.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Builds a stage of three empty waves without an objective and follows one unit through a throw on
// it. The test loads the stage, starts the battle, gets a zombie from the object pool and hands it
// to ThrownUnitWaves with a landing point. WaveRunning is asked before the load, during the battle
// and after the wave is cleaned up, so that its answer is seen to change both ways.
StageWorld::Options ThrowOptions()
{
    StageWorld::Options options;
    options.objective = false;
    options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
    return options;
}

TEST(ThrownUnitWavesTest, AThrownUnitJoinsTheEnemyTeamThroughTheRunningWave)
{
    StageWorld world(ThrowOptions());
    ThrownUnitWaves waves;
    EXPECT_FALSE(waves.WaveRunning()) << "no map loaded";
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    world.StartBattle();
    world.Step(2);
    ASSERT_TRUE(world.Levels().ActiveWaveCoroutine.running());
    EXPECT_TRUE(waves.WaveRunning());

    Unit* zombie = nullptr;
    // The callback writes to a local variable by reference, so it has to run before the test body
    // ends.
    GameManager::Instance()->StartCoroutine(ObjectPoolManager::Instance()->GetAssetReferenceCoroutine<Unit>(
        AddressableGroupType::Game, std::make_shared<engine::AssetReferenceGameObject>(headless::kZombieGuid),
        [&zombie](Unit* unit) { zombie = unit; }));
    // The unit may arrive some frames later. The limit of 60 steps turns a request that is not
    // answered into a failed assertion instead of an endless loop.
    for (int i = 0; i < 60 && zombie == nullptr; ++i) world.Step();
    ASSERT_NE(zombie, nullptr);
    // Three units off the hero on x and z, so a unit placed at the hero's own position would fail
    // the checks below.
    const glm::vec3 landed = GameManager::Instance()->PlayerHero->transform()->position() + glm::vec3(3, 0, 3);
    waves.AdoptAndSpawn(*zombie, landed);
    EXPECT_EQ(zombie->Team(), TeamManager::Instance()->EnemyTeam());
    EXPECT_TRUE(zombie->gameObject()->activeInHierarchy());
    EXPECT_TRUE(zombie->IsAlive()) << "initialised when it joined";
    EXPECT_NEAR(zombie->transform()->position().x, landed.x, 1e-3f);
    EXPECT_NEAR(zombie->transform()->position().z, landed.z, 1e-3f);

    // The map is still loaded at this point, so the false below comes from the stopped wave and
    // not from a missing map.
    world.Levels().CleanupWave();
    EXPECT_FALSE(waves.WaveRunning()) << "the waves were stopped";
}

}  // namespace
}  // namespace Valdrenn::testing
