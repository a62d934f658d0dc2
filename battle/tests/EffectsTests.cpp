// The map visuals loader (area, batching, reloads) and the camera and light
// components, on the stage world's engine and fixed clock.

#include "battle/testing/StageWorld.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/CameraEffects.h"
#include "battle/LevelManager.h"
#include "battle/LightEffects.h"
#include "battle/Map.h"
#include "battle/VelkoMapExporter.h"
#include "platform/engine/GameObject.h"
#include "platform/media/Cameras.h"
#include "platform/media/Renderers.h"
#include "platform/navigation/AstarPath.h"
#include "progression/stages/Stage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Valdrenn::testing {
namespace {

// Scale is the same on all axes, so a placement of size s reaches s / 2 from its position in every
// direction when the area test treats it as a box.
SerializedMapData At(glm::vec3 position, float size = 1, std::int32_t id = 0)
{
    SerializedMapData placement;
    placement.Position = position;
    placement.Scale = glm::vec3(size);
    placement.InstanceId = id;
    return placement;
}

// The extents hold half the size: a box of size 10 around the origin has extents of 5 and its
// faces at -5 and +5.
engine::Bounds Box(glm::vec3 centre, glm::vec3 size)
{
    engine::Bounds box;
    box.center = centre;
    box.extents = size * 0.5f;
    return box;
}

// The area ends at x = 5. A placement of size 1 at 5.5 begins at exactly 5.0 and counts; at 5.6 it
// begins at 5.1 and does not.
TEST(SerializedMapData, AreaTestCountsTouchingFaces)
{
    const engine::Bounds area = Box({0, 0, 0}, {10, 10, 10});
    EXPECT_TRUE(At({5.5f, 0, 0}).Intersects(area)) << "touches at a face";
    EXPECT_FALSE(At({5.6f, 0, 0}).Intersects(area));
    // This box runs from -20 to 20, so none of its corners lies in the area. A test that only
    // looked for corners inside would miss it.
    EXPECT_TRUE(At({0, 0, 0}, 40).Intersects(area)) << "encloses the area";
    // On x and y this one overlaps; on z it spans -7.5 to -6.5 and stays short of the face at -5.
    EXPECT_FALSE(At({0, 0, -7}).Intersects(area)) << "every axis must overlap";
}

// The world member is built before the constructor's body runs, so the engine is there when the
// scenery object is created.
class Visuals : public ::testing::Test {
protected:
    Visuals()
    {
        exporter = engine::GameObject::Create("Scenery")->AddComponent<VelkoMapExporter>();
        prop = std::make_shared<engine::AssetReferenceGameObject>(kStagePropGuid);
    }
    // Steps until the routine ended; the most instantiations in flight.
    int Run(engine::Routine routine)
    {
        // The routine runs on the GameManager and advances only as the world steps. The count of
        // instantiations is sampled before each step, and 200 steps are the limit, so a routine
        // that never ends fails the check below and does not hang the test.
        const engine::Coroutine run = GameManager::Instance()->StartCoroutine(std::move(routine));
        int most = 0;
        for (int i = 0; i < 200 && run.running(); ++i) {
            most = std::max(most, AddressablesManager::Instance()->NumInstantiatingAssets());
            world.Step();
        }
        EXPECT_FALSE(run.running());
        return most;
    }
    StageWorld world;
    VelkoMapExporter* exporter = nullptr;
    engine::AssetReferenceGameObjectPtr prop;
};

// The grid covers 40 x 60 units and the area adds 10 to both, which puts its limits at x = 25 and
// z = 35. The first placement spans 24.85 to 24.95 and is in, the second begins at 25.1 and is
// out, the third begins at z = 34 and is in. That leaves ids 3 and 4.
TEST_F(Visuals, TheGridAreaWithItsExtensionSelectsThePlacements)
{
    auto* astar = engine::GameObject::Create("Pathfinding")->AddComponent<engine::AstarPath>();
    astar->data().width = 40;
    astar->data().depth = 60;
    astar->data().nodeSize = 1;
    // The area is 50 x 1000 x 70 around the grid's centre.
    exporter->MapDataList.emplace_back(prop, std::vector<SerializedMapData>{At({24.9f, 0, 0}, 0.1f, 3), At({25.6f, 0, 0}, 1),
                                                                            At({0, 0, 34.5f}, 1, 4)});
    // This entry's only placement is far outside. The log check below looks for its guid to show
    // that an entry without a selected placement is never requested.
    auto outside = std::make_shared<engine::AssetReferenceGameObject>("guid-never-asked");
    exporter->MapDataList.emplace_back(outside, std::vector<SerializedMapData>{At({100, 0, 0})});
    Run(exporter->LoadMapDataAddressables(std::nullopt, false));
    EXPECT_EQ(exporter->InstantiatedPrefabs.size(), 2u);
    EXPECT_TRUE(exporter->InstantiatedPrefabDict[3]);
    EXPECT_TRUE(exporter->InstantiatedPrefabDict[4]);
    EXPECT_FALSE(world.Log().Contains(engine::LogType::Error, "guid-never-asked")) << "nothing of it is requested";
    ASSERT_TRUE(exporter->RootTransform);
    EXPECT_EQ(exporter->InstantiatedPrefabs[0]->transform()->parent(), exporter->transform());

    // Menu backdrops ask for everything.
    Run(exporter->LoadMapDataAddressables(std::nullopt, true));
    // Three is the number of placements of the valid template, now taken wherever they lie; the
    // unknown guid adds none. Had the first load's two instances stayed, the list would hold five.
    EXPECT_EQ(exporter->InstantiatedPrefabs.size(), 3u) << "the earlier load's instances were released first";
}

// Seven placements with two at a time need four batches, the last with a single one.
TEST_F(Visuals, InstantiationsRunInBatchesOfTheConfiguredSize)
{
    GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>()->ConcurrentCoroutineSteps = 2;
    std::vector<SerializedMapData> placements;
    // Indexes 0, 2, 4 and 6 share id 9 and the others have id 0, so the load also meets duplicate
    // ids.
    for (int i = 0; i < 7; ++i) placements.push_back(At({static_cast<float>(i), 0, 0}, 1, i % 2 == 0 ? 9 : 0));
    exporter->MapDataList.emplace_back(prop, placements);
    const int most = Run(exporter->LoadMapDataAddressables(std::nullopt, true));
    EXPECT_LE(most, 2);
    EXPECT_EQ(exporter->InstantiatedPrefabs.size(), 7u);
    // Four instances carry id 9 but the dictionary has one entry for it. The test does not say
    // which of them wins, only that the entry exists and its MapVisualObject has the id.
    ASSERT_TRUE(exporter->InstantiatedPrefabDict[9]);
    EXPECT_EQ(exporter->InstantiatedPrefabDict[9]->GetComponent<MapVisualObject>()->InstanceId, 9);
}

// The entry without a template comes first, so the one instance at the end shows that the load
// goes on past it.
TEST_F(Visuals, AnInvalidTemplateIsSkippedAndLogged)
{
    exporter->MapDataList.emplace_back(nullptr, std::vector<SerializedMapData>{At({0, 0, 0})});
    exporter->MapDataList.emplace_back(prop, std::vector<SerializedMapData>{At({1, 0, 0})});
    Run(exporter->LoadMapDataAddressables(std::nullopt, true));
    EXPECT_EQ(exporter->InstantiatedPrefabs.size(), 1u);
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Error, "without a valid template"));
}

// ---- cameras and lights ----

class Effects : public ::testing::Test {
protected:
    StageWorld world;
};

// Five waypoints give path positions 0 to 4. They all lie at the origin, so the position has to
// advance by waypoint and not by distance. The second focus point takes over at 2.5.
TEST_F(Effects, DollyEndsAtTheLastWaypointAndFollowsItsFocusPoints)
{
    auto* object = engine::GameObject::Create("Dolly");
    auto* camera = object->AddComponent<engine::VirtualCamera>();
    auto* body = object->AddComponent<engine::TrackedDolly>();
    auto* path = engine::GameObject::Create("Path")->AddComponent<engine::SmoothPath>();
    path->waypoints.assign(5, glm::vec3(0));
    auto* first = engine::GameObject::Create("First")->transform();
    auto* second = engine::GameObject::Create("Second")->transform();
    auto* dolly = object->AddComponent<MoveDollyCamera>();
    dolly->VirtualCamera = engine::Ref<engine::VirtualCamera>(camera);
    dolly->DollyPath = engine::Ref<engine::SmoothPath>(path);
    dolly->FocusPoints = {{0, engine::Ref<engine::Transform>(first)}, {2.5f, engine::Ref<engine::Transform>(second)}};
    int ended = 0;
    std::vector<float> positions;
    auto endSub = dolly->DollyEndedEvent.Subscribe([&] { ++ended; });
    auto moveSub = dolly->DollyPositionChangeEvent.Subscribe([&](float p) { positions.push_back(p); });
    // At speed 1 half a second moves half a waypoint. Multiples of 0.5 are exact in a float, so
    // the loops below stop exactly at 2.0 and 3.5.
    const auto stepHalf = [&] { world.Engine().Step(0.5); };
    stepHalf();  // Start
    while (body->pathPosition < 2.0f) stepHalf();
    EXPECT_EQ(camera->lookAt.get(), first);
    stepHalf();
    EXPECT_FLOAT_EQ(body->pathPosition, 2.5f);
    EXPECT_EQ(camera->lookAt.get(), second);
    while (body->pathPosition < 3.5f) stepHalf();
    EXPECT_EQ(ended, 0);
    stepHalf();
    EXPECT_FLOAT_EQ(body->pathPosition, 4.0f);
    EXPECT_EQ(ended, 1) << "raised in the frame that reaches the last waypoint";
    stepHalf();
    EXPECT_EQ(ended, 2) << "and again every later frame";
    EXPECT_FLOAT_EQ(dolly->Speed, 1.0f) << "no speed curve keys: the speed stays";
    EXPECT_FALSE(positions.empty());
}

// An amplitude of 0.5 over 0.4 seconds, seen in steps of 0.1: after two steps half the time is
// left and the gain is 0.25, after four it is 0.
TEST_F(Effects, ShakeDecaysLinearlyToZero)
{
    auto* shaker = engine::GameObject::Create("CameraShakeManager")->AddComponent<CameraShakeManager>();
    auto* camera = engine::GameObject::Create("Live")->AddComponent<engine::VirtualCamera>();
    auto* noise = camera->gameObject()->AddComponent<engine::NoisePerlin>();
    world.Engine().Step(0.1);
    shaker->Shake(0.5f, 0.4f, camera);
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.5f) << "at once";
    world.Engine().Step(0.1);
    world.Engine().Step(0.1);
    EXPECT_NEAR(noise->amplitudeGain, 0.25f, 1e-5f);
    world.Engine().Step(0.1);
    world.Engine().Step(0.1);
    EXPECT_NEAR(noise->amplitudeGain, 0.0f, 1e-6f);
    // Four steps of 0.1 may miss 0.4 by a rounding error, hence the tolerance above. Two more
    // steps are surely past the end, where the gain must be exactly zero.
    world.Engine().Step(0.1);
    world.Engine().Step(0.1);
    EXPECT_FALSE(shaker->Shaking());
    EXPECT_EQ(noise->amplitudeGain, 0.0f);

    auto* quiet = engine::GameObject::Create("NoNoise")->AddComponent<engine::VirtualCamera>();
    // A recognisable value on the first camera's noise: the refused shake must neither start nor
    // write to the camera shaken before.
    noise->amplitudeGain = 0.7f;
    shaker->Shake(0.9f, 1, quiet);
    EXPECT_FALSE(shaker->Shaking()) << "a camera without noise is not shaken";
    EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.7f);
}

TEST_F(Effects, TheStageLightColourFollowsTheStageLevel)
{
    // The colour depends on the level of the running stage, so a stage has to be loaded before the
    // light is randomized.
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    auto* light = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
    auto* random = engine::GameObject::Create("RandomLight")->AddComponent<RandomLight>();
    random->Light = engine::Ref<engine::Light>(light);
    random->Colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    random->RandomizeLight();
    const glm::vec4 first = light->color;
    // The fog takes 0.6 of the light colour in all four components, alpha included.
    EXPECT_EQ(engine::RenderSettings::fogColor(), first * 0.6f);
    // Going back to MainColor in between makes the next check prove a new choice and not a colour
    // that was left standing.
    random->ResetColor();
    EXPECT_EQ(light->color, random->MainColor);
    random->RandomizeLight();
    EXPECT_EQ(light->color, first) << "the same level gives the same colour";

    random->Colors.clear();
    random->RandomizeLight();
    EXPECT_EQ(light->color, glm::vec4(0)) << "an empty list gives no colour";
    EXPECT_TRUE(engine::RenderSettings::fog());
}

}  // namespace
}  // namespace Valdrenn::testing
