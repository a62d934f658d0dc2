// Direction markers: a chain of pooled markers along the walkable path to
// the move target, replaced on every draw and returned on a clear.

#include "app/tests/AssetTestSupport.h"

#include "app/GameManager.h"
#include "combat/particles/VelkoParticle.h"
#include "framework/JsonExtensions.h"
#include "items/GameHelper.h"
#include "platform/engine/Mathf.h"
#include "platform/media/ParticleSystem.h"
#include "platform/navigation/AstarPath.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Valdrenn::testing {
namespace {

// Sets up a marker template, a game manager that refers to it and a scanned grid to find paths on.
// The marker list belongs to GameHelper and not to the fixture, so it outlives a single test and
// is emptied at both ends.
class DirectionMarkers : public AssetFixture {
protected:
    DirectionMarkers()
    {
        // The particle system loops so that it is still playing when the test looks at it a few
        // frames after placing.
        engine::AssetCatalog::RegisterTemplate("guid-marker", "Fx/Direction", engine::Prefab("Marker", [](engine::GameObject& root) {
            root.AddComponent<DefaultVelkoParticle>();
            engine::GameObject::Create("Sparks", root.transform())->AddComponent<engine::ParticleSystem>()->loop = true;
        }));
        // The game manager's JSON module switches the JSON defaults for the
        // whole process; later tests get them back as they were.
        defaults = VelkoCore::JsonExtensions::OverrideDefaultValueHandling;
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->MoveTargetDirectionParticleAssetReference = TemplateRef("guid-marker");
        astar = engine::GameObject::Create("Pathfinding")->AddComponent<engine::AstarPath>();
        engine::GridGraph& graph = astar->data();
        graph.width = 20;
        graph.depth = 20;
        graph.nodeSize = 1.0f;
        // The scan builds the nodes from the sizes above, so those have to be set first.
        astar->Scan();
        Settle();
        GameHelper::DirectionParticles().clear();
    }
    ~DirectionMarkers() override
    {
        // This drops the list entries without returning markers to the pool, which is enough here
        // because the objects end with the fixture.
        GameHelper::DirectionParticles().clear();
        VelkoCore::JsonExtensions::OverrideDefaultValueHandling = defaults;
    }

    // The path the path-finder gives for the same ends, for the expectations.
    std::vector<glm::vec3> ReferencePath(glm::vec3 from, glm::vec3 to)
    {
        // The callback fills a local vector that is returned right after the call, so this depends
        // on StartPath calling back before it returns.
        std::vector<glm::vec3> points;
        astar->StartPath(from, to, [&points](engine::Path& path) { points = path.vectorPath; });
        return points;
    }

    // Entries that no longer point to a live marker are left out, so the count covers markers that
    // can be inspected.
    std::vector<DefaultVelkoParticle*> Placed()
    {
        std::vector<DefaultVelkoParticle*> live;
        for (const auto& marker : GameHelper::DirectionParticles()) {
            if (DefaultVelkoParticle* m = marker.get()) live.push_back(m);
        }
        return live;
    }

    // The pool is found by group and asset reference. Both must match those used for drawing,
    // otherwise the sizes read here would belong to another pool.
    ObjectPoolManager::PoolPtr MarkerPool()
    {
        return pools->GetAssetReferencePool(AddressableGroupType::ReleaseOnDestroy, TemplateRef("guid-marker"));
    }

    GameManager* game = nullptr;
    engine::AstarPath* astar = nullptr;
    std::optional<VelkoCore::DefaultValueHandling> defaults;
};

// Marker i stands in the middle of segment i and looks at the middle of segment i + 1. The last
// segment has no successor and gets none, so a path of 5 points has 4 segments and 3 markers.
TEST_F(DirectionMarkers, OneMarkerPerInnerPairFacingTheNextMiddle)
{
    const glm::vec3 from{-6, 0, -6}, to{5, 0, 7};
    GameHelper::DrawDirectionParticle(from, to);
    std::vector<glm::vec3> points = ReferencePath(from, to);
    // Markers do not have to be in place when the draw call returns; a few frames give the loading
    // time to finish.
    engine.StepFrames(5);
    // With two points there would be no marker, and the loop below would check nothing.
    ASSERT_GE(points.size(), 3u) << "the test needs a path with a turn";
    const std::vector<DefaultVelkoParticle*> markers = Placed();
    ASSERT_EQ(markers.size(), points.size() - 2);
    const glm::vec3 up(0, 1, 0);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(i);
        const glm::vec3 a = (points[i] + points[i + 1]) * 0.5f;
        const glm::vec3 b = (points[i + 1] + points[i + 2]) * 0.5f;
        const glm::vec3 at = markers[i]->transform()->position();
        EXPECT_NEAR(at.x, a.x, 1e-4f);
        // Markers float 0.1 above the path.
        EXPECT_NEAR(at.y, a.y + 0.1f, 1e-4f);
        EXPECT_NEAR(at.z, a.z, 1e-4f);
        const glm::vec3 facing = markers[i]->transform()->forward();
        const glm::vec3 wanted = glm::normalize(b - a);
        // Both vectors have length 1, so a dot product near 1 means they point the same way.
        EXPECT_NEAR(glm::dot(facing, wanted), 1.0f, 1e-3f);
        EXPECT_TRUE(markers[i]->gameObject()->activeSelf());
        ASSERT_NE(markers[i]->GetParticleSystem(), nullptr);
        EXPECT_TRUE(markers[i]->GetParticleSystem()->isPlaying()) << "placing plays the effect";
    }

    // A new, shorter draw replaces the chain: the old markers go back to
    // the pool first, and the new chain takes its markers from there.
    const glm::vec3 near = from + glm::vec3(2, 0, 1);
    GameHelper::DrawDirectionParticle(from, near);
    const std::vector<glm::vec3> shorter = ReferencePath(from, near);
    engine.StepFrames(5);
    // The sizes are unsigned, so subtracting 2 from a shorter path would wrap round to a huge
    // number.
    const std::size_t expected = shorter.size() > 2 ? shorter.size() - 2 : 0;
    const std::vector<DefaultVelkoParticle*> now = Placed();
    ASSERT_EQ(now.size(), expected);
    ASSERT_LE(expected, markers.size());
    // Markers the new chain does not need stay in the pool: if 3 were placed and 1 is needed now,
    // 2 remain. The assertion above keeps this difference from going below zero.
    EXPECT_EQ(MarkerPool()->PoolSize(), static_cast<int>(markers.size() - expected));
    for (DefaultVelkoParticle* m : markers) {
        // Which of the old markers get reused is left open; only those not in the new chain must
        // be unclaimed, inactive and silent.
        if (std::find(now.begin(), now.end(), m) != now.end()) continue;
        EXPECT_FALSE(m->IsClaimed());
        EXPECT_FALSE(m->gameObject()->activeSelf());
        EXPECT_FALSE(m->GetParticleSystem()->isPlaying());
    }
}

// Covers a clear with nothing placed, a clear after a draw, and a draw without a template.
TEST_F(DirectionMarkers, ClearingReturnsEveryMarkerAndAnEmptyClearDoesNothing)
{
    GameHelper::ClearDirectionParticles();
    EXPECT_EQ(MarkerPool()->PoolSize(), 0);

    GameHelper::DrawDirectionParticle({-6, 0, -6}, {5, 0, 7});
    engine.StepFrames(5);
    const std::size_t placed = Placed().size();
    // Without this check, an empty chain would let the pool comparison below pass as 0 against 0.
    ASSERT_GT(placed, 0u);
    GameHelper::ClearDirectionParticles();
    EXPECT_TRUE(GameHelper::DirectionParticles().empty());
    EXPECT_EQ(MarkerPool()->PoolSize(), static_cast<int>(placed));

    // Without a marker template nothing is placed, and nothing fails.
    game->MoveTargetDirectionParticleAssetReference.reset();
    // The list was emptied by the clear above, so an empty list here means that this draw added
    // nothing.
    GameHelper::DrawDirectionParticle({-6, 0, -6}, {5, 0, 7});
    engine.StepFrames(5);
    EXPECT_TRUE(GameHelper::DirectionParticles().empty());
}

}  // namespace
}  // namespace Valdrenn::testing
