/*
 * Checks the physics queries, trigger events and rigid-body motion against answers worked out by
 * hand or by brute force. Tests on the PhysicsScene fixture get a fresh scene of four colliders;
 * the others start a ScopedEngine themselves and build their objects with Make. Queries are
 * expected to see a changed transform with no engine step in between, while trigger enter and stay
 * events and body motion show up only after engine.Step. Refused input is checked through the
 * errors that a LogCapture collects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares per axis, so a failure names the axis that is off. The default tolerance of 2 mm suits
// the cast results; the motion test passes a tighter one.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 2e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

template <class T>
T* Make(const std::string& name, glm::vec3 position, int layer)
{
    GameObject* object = GameObject::Create(name);
    object->transform()->SetPosition(position);
    object->SetLayer(layer);
    return object->AddComponent<T>();
}

// A sphere (r 1), a box (2 m cube), a capsule (r 0.5, 2 m tall) ten metres
// ahead of x = 0, 10 and -10, and the ground plane at y = -5.
class PhysicsScene : public ::testing::Test {
protected:
    // The engine member is declared first, so it is already running when this body creates
    // objects, and it is destroyed after the collider pointers go out of use.
    PhysicsScene()
    {
        sphere = Make<SphereCollider>("Sphere", {0, 0, 10}, LayerMask::Unit);
        sphere->SetRadius(1.0f);
        box = Make<BoxCollider>("Box", {10, 0, 10}, LayerMask::Obstacle);
        box->SetSize({2, 2, 2});
        // No size is set here, so the expected capsule numbers rest on the component's defaults:
        // the near side at z = 10 - 0.5 = 9.5 and the top cap at y = 1.
        capsule = Make<CapsuleCollider>("Capsule", {-10, 0, 10}, LayerMask::Default);
        ground = Make<PlaneCollider>("Ground", {0, -5, 0}, LayerMask::Walkable);
    }

    ScopedEngine engine;
    SphereCollider* sphere;
    BoxCollider* box;
    CapsuleCollider* capsule;
    PlaneCollider* ground;
};

TEST_F(PhysicsScene, RayAndSphereCastsAgainstKnownShapes)
{
    struct Case {
        const char* name;
        // Selects the query: a negative value calls Raycast, anything else is the radius given to
        // SphereCast.
        float radius; // < 0: a ray
        glm::vec3 origin;
        glm::vec3 direction;
        float maxDistance;
        int mask;
        const char* hit; // null: no hit
        // For a sphere cast this is how far the centre travels, while the point lies on the
        // surface that was hit. A 0.5 m sphere sent at the unit sphere moves 8.5 m and touches it
        // at z = 9.
        float distance;
        glm::vec3 point;
        glm::vec3 normal;
    };
    const float inf = Physics::Infinity;
    const int all = Physics::AllLayers;
    // The second row has a direction of length 2 and still expects 9 m, so distances are in metres
    // and not in multiples of the direction. Grazing row: the radii sum to 1.5 and the offset is
    // 1.4, so the centres meet at √(2.25 - 1.96) = √0.29 before z = 10. Edge row: the centre is
    // 0.4 above the edge, so it touches 0.3 before z = 9, at 8.7, with normal (0, 0.4, -0.3) /
    // 0.5. The last row passes 0.6 above the face, more than its 0.5 radius.
    const Case cases[] = {
        {"ray to sphere", -1, {0, 0, 0}, {0, 0, 1}, inf, all, "Sphere", 9.0f, {0, 0, 9}, {0, 0, -1}},
        {"ray to box", -1, {10, 0, 0}, {0, 0, 2}, inf, all, "Box", 9.0f, {10, 0, 9}, {0, 0, -1}},
        {"ray to box side", -1, {20, 0.5f, 10}, {-1, 0, 0}, inf, all, "Box", 9.0f, {11, 0.5f, 10}, {1, 0, 0}},
        {"ray to capsule", -1, {-10, 0, 0}, {0, 0, 1}, inf, all, "Capsule", 9.5f, {-10, 0, 9.5f}, {0, 0, -1}},
        {"ray to capsule cap", -1, {-10, 10, 10}, {0, -1, 0}, inf, all, "Capsule", 9.0f, {-10, 1, 10}, {0, 1, 0}},
        {"ray to ground", -1, {0, 0, 0}, {0, -1, 0}, inf, all, "Ground", 5.0f, {0, -5, 0}, {0, 1, 0}},
        {"ray from below the ground", -1, {0, -6, 0}, {0, 1, 0}, 0.5f, all, nullptr, 0, {}, {}},
        {"masked out", -1, {0, 0, 0}, {0, 0, 1}, inf, 1 << LayerMask::Obstacle, nullptr, 0, {}, {}},
        {"passes above", -1, {0, 3, 0}, {0, 0, 1}, inf, all, nullptr, 0, {}, {}},
        {"too short", -1, {0, 0, 0}, {0, 0, 1}, 8.0f, all, nullptr, 0, {}, {}},
        {"starts inside", -1, {0, 0, 10}, {0, 0, 1}, 5.0f, all, nullptr, 0, {}, {}},
        {"sphere to sphere", 0.5f, {0, 0, 0}, {0, 0, 1}, inf, all, "Sphere", 8.5f, {0, 0, 9}, {0, 0, -1}},
        {"sphere grazing sphere", 0.5f, {0, 1.4f, 0}, {0, 0, 1}, inf, all, "Sphere", 10.0f - std::sqrt(0.29f),
            glm::normalize(glm::vec3(0, 1.4f, -std::sqrt(0.29f))) + glm::vec3(0, 0, 10),
            glm::normalize(glm::vec3(0, 1.4f, -std::sqrt(0.29f)))},
        {"sphere to box edge", 0.5f, {10, 1.4f, 0}, {0, 0, 1}, inf, all, "Box", 8.7f, {10, 1, 9}, {0, 0.8f, -0.6f}},
        {"sphere to box face", 0.5f, {10, 0, 0}, {0, 0, 1}, inf, all, "Box", 8.5f, {10, 0, 9}, {0, 0, -1}},
        {"sphere to capsule", 0.5f, {-10, 0, 0}, {0, 0, 1}, inf, all, "Capsule", 9.0f, {-10, 0, 9.5f}, {0, 0, -1}},
        {"sphere to ground", 0.5f, {0, 0, 0}, {0, -1, 0}, inf, all, "Ground", 4.5f, {0, -5, 0}, {0, 1, 0}},
        {"sphere misses box", 0.5f, {10, 1.6f, 0}, {0, 0, 1}, inf, 1 << LayerMask::Obstacle, nullptr, 0, {}, {}},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure, since the checks below are the same lines for each
        // row.
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = c.radius < 0 ? Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask)
                                        : Physics::SphereCast(c.origin, c.radius, c.direction, hit, c.maxDistance, c.mask);
        // Fatal on purpose: the checks further down dereference hit.collider, which needs a real
        // hit. A mismatch ends the test, so later rows do not run.
        ASSERT_EQ(found, c.hit != nullptr);
        if (!found) {
            continue;
        }
        EXPECT_EQ(hit.collider->gameObject()->name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        ExpectVec(hit.point, c.point);
        ExpectVec(hit.normal, c.normal);
    }
}

TEST_F(PhysicsScene, CapsuleCastOverlapsAndClosestPoints)
{
    RaycastHit hit;
    // The upright capsule's side leads by its radius: the box face at z = 9 less 0.5 gives 8.5.
    ASSERT_TRUE(Physics::CapsuleCast({10, -0.5f, 0}, {10, 0.5f, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 8.5f, 2e-3f);
    // The lowest point is 2.5 - 0.5 = 2, one metre above the sphere's top. The streamed name is
    // evaluated only when the check fails, which is when the cast did hit something.
    EXPECT_FALSE(Physics::CapsuleCast({0, 2.5f, 0}, {0, 4, 0}, 0.5f, {0, 0, 1}, hit)) << hit.collider->gameObject()->name();
    // This capsule lies along x, so its middle meets the sphere first: 10 - 1 - 0.25 = 8.75.
    ASSERT_TRUE(Physics::CapsuleCast({-1, 0, 0}, {1, 0, 0}, 0.25f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_NEAR(hit.distance, 8.75f, 2e-3f);

    // The sphere's far side is at z = 11, so the query centre is 0.2 outside it and the 0.3 radius
    // reaches in.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 11.2f}, 0.3f), (std::vector<Collider*>{sphere}));
    EXPECT_EQ(Physics::OverlapBox({9, 0, 9}, {0.1f, 0.1f, 0.1f}), (std::vector<Collider*>{box}));
    // The query ends at x = -10.4 + 0.2 = -10.2, past the capsule's side at -10.5.
    EXPECT_EQ(Physics::OverlapCapsule({-12, 0, 10}, {-10.4f, 0, 10}, 0.2f), (std::vector<Collider*>{capsule}));
    // The query sphere lies wholly below the plane (its top is at -5.4) and still overlaps: the
    // ground counts as solid underneath, not as a thin sheet.
    EXPECT_EQ(Physics::OverlapSphere({0, -5.5f, 50}, 0.1f), (std::vector<Collider*>{ground}));
    EXPECT_TRUE(Physics::OverlapSphere({5, 0, 5}, 1.0f).empty());
    // Rotated box: 45° about y puts its corner at x = 10 + √2.
    box->transform()->SetEulerAngles({0, 45, 0});
    // The corner is at about 11.414. A query at 11.35 is inside it, and one at 11.45 with radius
    // 0.01 is outside; unrotated, the face at x = 11 would be missed by both.
    EXPECT_EQ(Physics::OverlapSphere({11.35f, 0, 10}, 0.01f), (std::vector<Collider*>{box}));
    EXPECT_TRUE(Physics::OverlapSphere({11.45f, 0, 10}, 0.01f).empty());
    // Turned back because the closest-point check on the box below expects its unrotated faces.
    box->transform()->SetEulerAngles({0, 0, 0});

    ExpectVec(Physics::ClosestPoint({0, 0, 0}, sphere), {0, 0, 9});
    // Each axis is clamped to the box's range on its own: x 20 to 11, y 5 to 1, and z stays 10.
    ExpectVec(box->ClosestPoint({20, 5, 10}), {11, 1, 10});
    ExpectVec(capsule->ClosestPoint({-10, 0, 10.2f}), {-10, 0, 10.2f}); // inside: the point itself

    // All hits along one line, nearest first; trigger filtering.
    auto* far = Make<SphereCollider>("Far", {0, 0, 20}, LayerMask::Unit);
    // Queries include triggers by default, so Far is in the first RaycastAll below and drops out
    // once Ignore is passed, leaving one hit.
    far->SetIsTrigger(true);
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    // Must stop the test on a wrong size, because the next lines index the vector.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, sphere);
    EXPECT_EQ(hits[1].collider, far);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, Physics::Infinity, Physics::AllLayers,
                  QueryTriggerInteraction::Ignore).size(), 1u);
    // The All form reports a sphere it starts in at distance 0; the single form does not.
    auto inside = Physics::SphereCastAll({0, 0, 10}, 0.5f, {0, 0, 1}, 5.0f);
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(inside[0].collider, sphere);
    EXPECT_EQ(inside[0].distance, 0.0f);
    EXPECT_FALSE(Physics::SphereCast({0, 0, 10}, 0.5f, {0, 0, 1}, hit, 5.0f, 1 << LayerMask::Unit,
        QueryTriggerInteraction::Ignore));
    // A moved collider is seen at once.
    sphere->transform()->SetPosition({0, 0, 30});
    // The near side is now at 30 - 1 = 29. Ignoring triggers matters: Far stands on the same line
    // and the same layer at z = 20 and would be hit first.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1 << LayerMask::Unit, QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.distance, 29.0f, 1e-3f);
}

TEST_F(PhysicsScene, BadInputIsRefusedWithAnErrorAndNoHit)
{
    // Has to exist before the first bad call, since the error count below covers the calls from
    // here on.
    LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({kNaN, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, Physics::Infinity}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kNaN));
    // A mask of 0 can match no layer and is refused as an error, unlike a valid mask that merely
    // leaves out the collider.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, 0));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, -1.0f, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::CapsuleCast({0, 0, 0}, {0, 1, 0}, kNaN, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 10}, -0.5f).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 10}, 1.0f, 0).empty());
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 10}, {-1, 1, 1}).empty());
    // Ten refused queries stand above, and the total must be exactly ten errors. A query added or
    // removed above changes this number.
    EXPECT_EQ(log.Count(LogType::Error, "[Physics]"), 10);
    // A refused radius leaves the earlier one in place, here the 1.0 set by the fixture.
    sphere->SetRadius(-2.0f);
    EXPECT_EQ(sphere->radius(), 1.0f);
    // An unknown name adds no bit to the mask but is logged; the known names still count.
    EXPECT_EQ(LayerMask::GetMask({"Unit", "Nope"}), 1 << LayerMask::Unit);
    EXPECT_TRUE(log.Contains(LogType::Error, "Nope"));
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("CameraHidden"), LayerMask::CameraHidden);
}

TEST(PhysicsBroadPhase, OverlapsMatchABruteForceCheck)
{
    ScopedEngine engine;
    // The fixed seed repeats the same scene and queries on each run with the same standard
    // library, so a reported round and query can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> spread(-60.0f, 60.0f), size(0.2f, 3.0f);
    std::vector<SphereCollider*> spheres;
    for (int i = 0; i < 300; ++i) {
        // Values in a braced list are evaluated left to right, so the draws for x, y and z keep
        // their order. Heights are scaled to ±3 m, which keeps the spheres in a flat layer near
        // the queries at y = 0.
        auto* s = Make<SphereCollider>("S" + std::to_string(i), {spread(rng), spread(rng) * 0.05f, spread(rng)},
            LayerMask::Unit);
        s->SetRadius(size(rng));
        spheres.push_back(s);
    }
    for (int round = 0; round < 3; ++round) {
        for (int q = 0; q < 100; ++q) {
            const glm::vec3 at{spread(rng), 0.0f, spread(rng)};
            const float radius = size(rng) * 2.0f;
            std::vector<Collider*> expected;
            for (SphereCollider* s : spheres) {
                // Two spheres overlap when their centres are no further apart than the sum of the
                // radii; exact touching counts.
                if (glm::length(s->transform()->position() - at) <= radius + s->radius()) {
                    expected.push_back(s);
                }
            }
            // Compares order as well as content: expected follows creation order, so the query
            // must return its colliders in that order too.
            ASSERT_EQ(Physics::OverlapSphere(at, radius), expected) << "round " << round << " query " << q;
        }
        // Shifts each sphere by up to 6 m on x and z, so the next round would expose a broad phase
        // that still holds old positions.
        for (SphereCollider* s : spheres) {
            s->transform()->Translate({spread(rng) * 0.1f, 0.0f, spread(rng) * 0.1f});
        }
    }
}

// Notes each callback as text with the other object's name, in order of arrival, so tests can
// compare whole sequences. It sits on both the zone and the unit because each side is told about
// the other.
class TriggerLog : public Component {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject()->name()); }
    void OnTriggerStay(Collider& other) override { events.push_back("stay " + other.gameObject()->name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject()->name()); }
};

TEST(PhysicsTriggers, EnterStayExitOverFixedStepsIncludingDisableAndDestroy)
{
    ScopedEngine engine;
    // The same length as each step below, so one call to step stands for one fixed step.
    Time::SetFixedDeltaTime(0.02f);
    auto* zone = Make<SphereCollider>("Zone", {0, 0, 0}, LayerMask::Default);
    zone->SetRadius(2.0f);
    zone->SetIsTrigger(true);
    auto* zoneLog = zone->gameObject()->AddComponent<TriggerLog>();
    auto* unit = Make<SphereCollider>("Unit", {10, 0, 0}, LayerMask::Unit);
    auto* unitLog = unit->gameObject()->AddComponent<TriggerLog>();
    auto step = [&] { engine.Step(0.02); };

    step();
    EXPECT_TRUE(zoneLog->events.empty());
    unit->transform()->SetPosition({1, 0, 0});
    step();
    step();
    // The step that first finds the overlap raises only enter; stay starts with the following one.
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Unit", "stay Unit"}));
    EXPECT_EQ(unitLog->events, (std::vector<std::string>{"enter Zone", "stay Zone"}));
    // Both sides receive events, yet the pair is counted once.
    EXPECT_EQ(Physics::activeTriggerPairs(), 1);

    unit->transform()->SetPosition({10, 0, 0});
    step();
    step();
    EXPECT_EQ(zoneLog->events.back(), "exit Unit");
    // Enter, stay and exit make three: the second step after leaving adds nothing.
    EXPECT_EQ(zoneLog->events.size(), 3u);

    // Disabling a collider inside the zone raises exit once, at once.
    unit->transform()->SetPosition({0.5f, 0, 0});
    step();
    zoneLog->events.clear();
    unit->SetEnabled(false);
    // Checked before any step, so the exit has to come from SetEnabled itself.
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"exit Unit"}));
    step();
    step();
    EXPECT_EQ(zoneLog->events.size(), 1u);
    unit->SetEnabled(true);
    step();
    // Enabling it again in the same place starts a new pair, so the event is enter and not stay.
    EXPECT_EQ(zoneLog->events.back(), "enter Unit");

    // Destroying the unit's object (at the end of the frame): the zone hears
    // exit once and nothing after it.
    zoneLog->events.clear();
    // The object lives on to the end of the frame, so a stay may still come before the exit. The
    // checks therefore count exits and look at the last event, and do not touch unit again.
    Object::Destroy(unit->gameObject());
    step();
    step();
    EXPECT_EQ(std::count(zoneLog->events.begin(), zoneLog->events.end(), "exit Unit"), 1);
    EXPECT_EQ(zoneLog->events.back(), "exit Unit");
    EXPECT_EQ(Physics::activeTriggerPairs(), 0);
}

// Shutdown destroys every object: pairs still open then raise no exit, so
// no hook reaches a component that points at what its test already let go.
class ExitCounter : public Component {
public:
    // Must be set before an exit can arrive, as the hook dereferences it unchecked.
    int* exits = nullptr;
    void OnTriggerExit(Collider&) override { ++*exits; }
};

TEST(PhysicsTriggers, ShutdownRaisesNoExitOnOpenPairs)
{
    // Declared outside the inner scope so it outlives the engine, whose shutdown is the moment
    // under test.
    int exits = 0;
    {
        ScopedEngine engine;
        Time::SetFixedDeltaTime(0.02f);
        auto* zone = Make<SphereCollider>("Zone", {0, 0, 0}, LayerMask::Default);
        zone->SetRadius(2.0f);
        zone->SetIsTrigger(true);
        zone->gameObject()->AddComponent<ExitCounter>()->exits = &exits;
        auto* unit = Make<SphereCollider>("Unit", {1, 0, 0}, LayerMask::Unit);
        unit->gameObject()->AddComponent<ExitCounter>()->exits = &exits;
        engine.Step(0.02);
        // Proves a pair is open when the scope ends; without one, zero exits would show nothing.
        ASSERT_EQ(Physics::activeTriggerPairs(), 1);
        EXPECT_FALSE(Application::isTearingDown());
    }
    EXPECT_EQ(exits, 0);
    // A second engine in the same process must start with the teardown flag cleared and no pairs
    // left over.
    ScopedEngine again;
    EXPECT_FALSE(Application::isTearingDown()) << "the next run raises hooks again";
    EXPECT_EQ(Physics::activeTriggerPairs(), 0);
}

TEST(PhysicsTriggers, RigidBodiesMoveEachFixedStep)
{
    ScopedEngine engine;
    Time::SetFixedDeltaTime(0.02f);
    auto* body = GameObject::Create("Body")->AddComponent<Rigidbody>();
    body->SetVelocity({1, 0, 0});
    engine.StepFrames(6, 0.02);
    // Six steps of 0.02 s at 1 m/s give 0.12 m. Height stays 0, so no fall is expected of a
    // default body.
    ExpectVec(body->position(), {0.12f, 0, 0}, 1e-4f);
    body->SetIsKinematic(true);
    body->MovePosition({5, 0, 5});
    ExpectVec(body->position(), {0.12f, 0, 0}, 1e-4f); // applied at the next fixed step
    engine.Step(0.02);
    ExpectVec(body->position(), {5, 0, 5}, 1e-4f);
    engine.Step(0.02);
    ExpectVec(body->position(), {5, 0, 5}, 1e-4f); // kinematic: velocity does not move it
    LogCapture log;
    body->SetVelocity({kNaN, 0, 0});
    EXPECT_TRUE(log.Contains(LogType::Error, "velocity"));
}

} // namespace
