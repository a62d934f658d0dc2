// The battle map's own operations on a loaded stage map: final wave,
// disabling placed objects, particles of released placements, the retry
// reset; and the tile grid.

#include "battle/testing/StageWorld.h"

#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/VelkoMapExporter.h"
#include "battle/Wave.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/media/ParticleSystem.h"
#include "progression/stages/Stage.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Exercises map code at two levels: grid lookups and the ground snap run on objects built by hand,
// while the rest works on a stage that StageWorld has loaded. The fixture loads the stage in its
// constructor and keeps a plain pointer to the current map, so the loaded tests check that pointer
// before using it. They set the level manager's wave state or the placement table directly and
// then call one map operation, without starting a battle.
TEST(MapGenerator, NeighboursInOrderAndDirections)
{
    MapGenerator grid;
    grid.tileX = 3;
    grid.tileY = 3;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            MapGenerator::Tile tile;
            tile.X = x;
            tile.Y = y;
            // Tiles go in row by row with x running fastest, so (1, 2) is element 2 * 3 + 1 = 7.
            grid.map.push_back(tile);
        }
    }
    // The order matters as well as the count: the neighbour along x comes before the one along y.
    // The corner's other two candidates, (-1, 0) and (0, -1), lie outside the grid and are left
    // out.
    const auto corner = grid.GetAdjacentTiles(grid.GetTile(0, 0));
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_EQ(corner[0]->ToString(), "Tile[1,0]");
    EXPECT_EQ(corner[1]->ToString(), "Tile[0,1]");
    EXPECT_EQ(grid.GetAdjacentTiles(grid.GetTile(1, 1)).size(), 4u);
    // Valid indices run from 0 to 2 here, so 3 is the first column past the edge.
    EXPECT_FALSE(grid.IsValid(3, 0));
    EXPECT_FALSE(grid.IsValid(0, -1));

    using D = MapGenerator::TileDirection;
    const MapGenerator::Tile& centre = grid.GetTile(1, 1);
    // For a diagonal tile the x difference decides: (0, 2) is both left of and above (1, 1) and
    // still gives Left. The y difference counts when x is equal, and a larger y means Up.
    EXPECT_EQ(MapGenerator::Direction(centre, grid.GetTile(0, 2)), D::Left);
    EXPECT_EQ(MapGenerator::Direction(centre, grid.GetTile(2, 0)), D::Right);
    EXPECT_EQ(MapGenerator::Direction(centre, grid.GetTile(1, 2)), D::Up);
    EXPECT_EQ(MapGenerator::Direction(centre, grid.GetTile(1, 0)), D::Down);
    EXPECT_EQ(MapGenerator::Direction(centre, centre), D::None);
}

class LoadedMap : public ::testing::Test {
protected:
    explicit LoadedMap(StageWorld::Options options = {}) : world(options)
    {
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
        // constructor. A failed load is recorded and construction carries on.
        EXPECT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
        map = world.Levels().CurrentMap.get();
    }
    StageWorld world;
    // Borrowed from the level manager's CurrentMap, not owned by the fixture.
    Map* map = nullptr;
};

TEST_F(LoadedMap, FinalWaveIsTheNextOneOrTheOtherNeighbour)
{
    ASSERT_NE(map, nullptr);
    LevelManager& levels = world.Levels();
    // Index, wave and direction are set together because no battle is running to keep them in
    // step. Forward from 2 would be 3, past the end, so the choice falls back to 2 - 1 = 1.
    levels.CurrentWaveIndex = 2;  // the last wave, walking forward
    levels.CurrentWave = map->Waves[2];
    levels.IndexMoveTowards = true;
    map->StartFinalWave();
    EXPECT_EQ(map->FinalWave, map->Waves[1]);
    EXPECT_FALSE(levels.IndexMoveTowards) << "the walk turns around";

    // Forward from 0 there is a next wave, 0 + 1 = 1, so this case gets the same result without
    // needing to turn.
    levels.CurrentWaveIndex = 0;
    levels.CurrentWave = map->Waves[0];
    levels.IndexMoveTowards = true;
    map->StartFinalWave();
    EXPECT_EQ(map->FinalWave, map->Waves[1]);
}

class OneWaveMap : public LoadedMap {
protected:
    OneWaveMap() : LoadedMap(StageWorld::Options{.waves = 1, .objective = false}) {}
};

TEST_F(OneWaveMap, FinalWaveOfASingleWaveMapIsTheCurrentOne)
{
    ASSERT_NE(map, nullptr);
    // Index 0 has no neighbour on either side here, which leaves the current wave as the fallback.
    map->StartFinalWave();
    EXPECT_EQ(map->FinalWave, map->Waves[0]);
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Log, "Final Wave -> "));
}

TEST_F(LoadedMap, DisableObjectSwitchesListedPlacementsOffOnceAndRetryBringsThemBack)
{
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->VelkoMapExporter);
    auto& placed = map->VelkoMapExporter->InstantiatedPrefabDict;
    ASSERT_TRUE(placed[3] && placed[7]);
    map->DisableObject("3,x,7, 99999999999,7");
    EXPECT_FALSE(placed[3]->activeSelf());
    EXPECT_FALSE(placed[7]->activeSelf());
    EXPECT_EQ(map->DisabledMapObjects.size(), 2u) << "each listed once; 'x' and a number past 32 bits are ignored";

    map->ResetMapForRetry();
    EXPECT_TRUE(placed[3]->activeSelf());
    EXPECT_FALSE(map->SkipScanAStar) << "something was disabled: the next load scans again";
    EXPECT_EQ(map->DisabledMapObjects.size(), 2u) << "the list keeps them";
    // Emptying the list is the one change between the two resets, which ties the flag to the list:
    // two entries gave false, none gives true.
    map->DisabledMapObjects.clear();
    map->ResetMapForRetry();
    EXPECT_TRUE(map->SkipScanAStar);
}

TEST_F(LoadedMap, APlacementReleasedSinceReadsAsAbsent)
{
    ASSERT_NE(map, nullptr);
    auto& placed = map->VelkoMapExporter->InstantiatedPrefabDict;
    ASSERT_TRUE(placed[7]);
    auto* particles = placed[7]->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    map->PlayParticle(7);
    EXPECT_TRUE(particles->isPlaying());

    map->VelkoMapExporter->ClearVisuals();
    // The table is read after a frame has passed, so the test makes no claim about the entry in
    // the moment right after ClearVisuals.
    world.Step();
    EXPECT_FALSE(placed[7]) << "the id table holds a weak reference";
    map->PlayParticle(7);
    map->DisableObject("7");
    EXPECT_TRUE(map->DisabledMapObjects.empty()) << "a destroyed entry counts as absent";
}

TEST(MapVisualObjectTool, RaycastToGroundStandsTheObjectOnWhatIsBelowIt)
{
    engine::ScopedEngine engine;
    auto* ground = engine::GameObject::Create("Ground");
    // The box is 1 high and centred at -0.5, so it spans y from -1 to 0 and its top is at 0. It
    // reaches 10 to each side, which puts (2, 3) above it.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    auto* placed = engine::GameObject::Create("Placed")->AddComponent<MapVisualObject>();
    placed->transform()->SetPosition({2, 6, 3});
    ASSERT_TRUE(placed->RaycastToGround());
    EXPECT_NEAR(placed->transform()->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(placed->transform()->position().y, 0.0f, 1e-4f) << "on the ground's top";
    EXPECT_NEAR(placed->transform()->position().z, 3.0f, 1e-4f);
    const glm::vec3 forward = placed->transform()->forward();
    EXPECT_NEAR(forward.y, 1.0f, 1e-4f) << "its forward axis along the ground's normal";

    // Its own down axis now points sideways, over nothing: a miss moves nothing.
    placed->transform()->SetPosition({2, 6, 3});
    // Compared exactly below, without a tolerance, because a miss must leave the position as it
    // was.
    const glm::vec3 before = placed->transform()->position();
    EXPECT_FALSE(placed->RaycastToGround());
    EXPECT_EQ(placed->transform()->position(), before);
}

}  // namespace
}  // namespace Valdrenn::testing
