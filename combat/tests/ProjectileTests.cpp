/*
 * Checks projectiles from the launch record and the ballistic maths through flight to the damage
 * dealt. Most tests call Launch, whose callback adjusts a ProjectileData record before the flight
 * begins, and then step the engine until the projectile hits, lands or expires. The record's
 * PostHitFunc receives a HitObject and passes it to a Handle method, which deals the damage and
 * releases, pierces or bounces the projectile; tests often replace it to look at the hit first.
 * Damage is read from the hits the fixture records for a unit, and an inactive game object means
 * the projectile has gone back to its pool.
 */
#include "combat/projectiles/HeroProjectile.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include "abilities/ItemPerkAction.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/effects/StatEffects.h"
#include "combat/testing/ProjectileFixture.h"
#include "combat/weapons/WeaponUnit.h"
#include "combat/weapons/UnitWeapon.h"
#include "platform/engine/Debug.h"

#include <cmath>

namespace Valdrenn::testing {
namespace {

// False as soon as one component is NaN or infinite. A division by a zero length or time would
// show up this way.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(ProjectileDataTest, NewRecordHasItsPartsWithTheirDefaults)
{
    ProjectileData data;
    // A factor of 1 leaves the damage of later hits as it is, so piercing costs nothing until a
    // record lowers it.
    EXPECT_EQ(data.ProjectilePierceData.PierceDamageFactor, 1.0f);
    EXPECT_EQ(data.ProjectileBounceData.MaxBounces, 5);
    EXPECT_EQ(data.ProjectileBounceData.BounceRange, 2.0f);
    EXPECT_EQ(data.ProjectileBounceData.BounceDamageReduction, 0.5f);
    EXPECT_TRUE(data.ProjectileBounceData.UniqueBounceUnits);
    EXPECT_TRUE(data.ProjectileBounceData.BounceUnits.empty());
    EXPECT_TRUE(data.CustomMeta.empty());
    // The multiplier scales the damage, so a record that leaves it at 0 deals none. BaseData in
    // the fixture sets it to 1.
    EXPECT_EQ(data.DamageMultiplier, 0.0f);
    EXPECT_EQ(data.ProjectileMoveData.MoveType, ProjectileMoveType::MoveToTarget);
    // The start point is optional and empty until it is set; Launch fills it in before calling the
    // test's callback.
    EXPECT_FALSE(data.SpawnProjectileWorldPosition.has_value());
}

TEST(BallisticsTest, LaunchAngles)
{
    // For a target at launch height the square of the speed must be at least g times the distance.
    // Speed 10 gives 100, just enough for the 98.1 that 10 units need, but not for the 490.5 of 50
    // units. The last row fails on height, as speed 5 rises at most about 1.3.
    const glm::vec3 gravity(0.0f, -9.81f, 0.0f);
    struct Case {
        glm::vec3 target;
        float speed;
        bool reachable;
    } cases[] = {
        {{10, 0, 0}, 10, true},
        {{0, 0, 10}, 12, true},
        {{50, 0, 0}, 10, false},  // needs v^2 >= g * x
        {{5, 20, 0}, 5, false},
    };
    for (const Case& c : cases) {
        float angle = 0;
        EXPECT_EQ(Ballistics::CalculateTrajectory(glm::vec3(0.0f), c.target, gravity, c.speed, angle), c.reachable)
            << c.target.x << "," << c.target.z;
        if (c.reachable) {
            EXPECT_LT(angle, 0.0f);  // tilted upwards
            EXPECT_GT(angle, -90.0f);
        } else {
            // A target out of reach still gets a defined angle of -45 together with the false
            // result, and not the 0 passed in.
            EXPECT_EQ(angle, -45.0f);
        }
    }
}

TEST(BallisticsTest, PathLandsAtLaunchHeightWithEveryPointOnIt)
{
    // GetBallisticPath takes no gravity argument, unlike CalculateTrajectory above, so the paths
    // are computed with an engine running.
    engine::ScopedEngine engine;
    const glm::vec3 start(3.0f, 1.0f, -2.0f);
    struct Case {
        float elevation;  // degrees above the horizon
        float velocity;
        float maxTime;
        bool lands;
    } cases[] = {
        {45, 10, 10, true},
        {30, 8, 10, true},
        {70, 12, 10, true},
        {45, 10, 0.5f, false},  // cut short by the leg time
        {0, 10, 0.3f, false},   // level: follows gravity for the leg
        {-20, 10, 0.3f, false}, // downwards
    };
    for (const Case& c : cases) {
        const float e = glm::radians(c.elevation);
        // A unit vector in the x-y plane, so the whole horizontal distance lies along x and can be
        // compared with the range directly.
        const glm::vec3 forward(std::cos(e), std::sin(e), 0.0f);
        const auto path = Ballistics::GetBallisticPath(start, forward, c.velocity, 0.01f, c.maxTime);
        ASSERT_FALSE(path.empty()) << c.elevation;
        EXPECT_EQ(path.front(), start);
        for (std::size_t i = 1; i < path.size(); ++i) {
            // Consecutive points are one step apart: no point is left behind at the origin.
            ASSERT_LT(glm::distance(path[i], path[i - 1]), c.velocity * 0.01f + 0.1f) << c.elevation << " point " << i;
        }
        if (c.lands) {
            // This is the textbook range on level ground. For 45 degrees and speed 10 it gives 100
            // / 9.81, about 10.2.
            const float range = c.velocity * c.velocity * std::sin(2 * e) / 9.81f;
            // Within a step and the integration error of the step size.
            EXPECT_NEAR(path.back().y, start.y, 0.3f) << c.elevation;
            EXPECT_NEAR(path.back().x - start.x, range, 0.15f) << c.elevation;
        } else {
            // An arc that does not come back to launch height ends with the time limit, so points
            // times step gives that time: 0.5 s is about 50 points, give or take one.
            EXPECT_NEAR(static_cast<float>(path.size()) * 0.01f, c.maxTime, 0.011f) << c.elevation;
        }
    }
    // Input that cannot describe an arc gives an empty path: no direction, a time limit that is
    // not a number, or a step of 0, which would never reach the limit.
    EXPECT_TRUE(Ballistics::GetBallisticPath(start, glm::vec3(0.0f), 10, 0.01f, 1).empty());
    EXPECT_TRUE(Ballistics::GetBallisticPath(start, glm::vec3(1, 1, 0), 10, 0.01f, NAN).empty());
    EXPECT_TRUE(Ballistics::GetBallisticPath(start, glm::vec3(1, 1, 0), 10, 0.0f, 1).empty());
}

TEST_F(ProjectileTest, BallisticArcLandsAtItsTargetPoint)
{
    TestUnit* target = Body(glm::vec3(12.0f, 0.0f, 3.0f), teams->EnemyTeam());
    std::vector<glm::vec3> flown;
    // Starts as NaN, so the position checks fail if the hit callback never runs.
    glm::vec3 landed(NAN);
    bool hitNothing = false;
    HeroProjectile* projectile = Launch(glm::vec3(2.0f, 0.0f, 3.0f), [&](HeroProjectile& p, ProjectileData& data) {
        // Without contacts the target's collider cannot end the flight, so the hit comes from
        // reaching the end of the path and is a hit on nothing.
        data.UseCollisionDetection = false;
        data.ProjectileSpeed = 5;
        data.ProjectileMoveData.MoveType = ProjectileMoveType::MoveTrajectory;
        data.ProjectileMoveData.Target = engine::Ref<Unit>(target);
        data.ProjectileMoveData.TrajectoryGravity = engine::Physics::gravity();
        data.ProjectileMoveData.TrajectoryDistanceMultiplier = 1;
        data.ProjectileMoveData.LookAtTarget = true;
        // The callback is stored in the record and runs later in the flight, so it holds the
        // projectile through a Ref. The locals it writes to belong to the test body and outlive
        // the flight.
        const engine::Ref<HeroProjectile> self(&p);
        data.PostHitFunc = [&, self](const HitObject& obj) {
            hitNothing = obj.IsNothing();
            // Read before the handler below, which sends the projectile back to its pool.
            landed = self->transform()->position();
            self->HandleDefaultProjectile(obj);
        };
    });
    ASSERT_NE(projectile, nullptr);
    ASSERT_FALSE(projectile->ProjectileData->ProjectileMoveData.TrajectoryPath.empty());
    // CanUpdate turns false when the flight is over; the limit of 200 frames makes a stuck
    // projectile fail the test instead of hanging it.
    for (int i = 0; i < 200 && projectile->CanUpdate; ++i) {
        engine.Step();
        // Positions are kept only while the object is active, so nothing that happens after its
        // return to the pool can count as a jump.
        if (projectile->gameObject()->activeSelf()) flown.push_back(projectile->transform()->position());
    }
    EXPECT_TRUE(hitNothing);
    EXPECT_NEAR(landed.x, 12.0f, 0.3f);
    EXPECT_NEAR(landed.y, 0.0f, 0.3f);
    EXPECT_NEAR(landed.z, 3.0f, 0.3f);
    float highest = 0;
    for (std::size_t i = 1; i < flown.size(); ++i) {
        highest = std::max(highest, flown[i].y);
        ASSERT_LT(glm::distance(flown[i], flown[i - 1]), 2.0f) << "frame " << i;  // never jumps
    }
    // Launch and target both lie at height 0, so a straight flight would never rise above 1.
    EXPECT_GT(highest, 1.0f);
    EXPECT_FALSE(projectile->gameObject()->activeSelf());  // back in its pool
}

TEST_F(ProjectileTest, ThrowWithoutAPathGoesStraightAndSaysSo)
{
    TestUnit* target = Body(glm::vec3(2.0f, 0.0f, 3.0f), teams->EnemyTeam());
    HeroProjectile* projectile = Launch(glm::vec3(2.0f, 0.0f, 3.0f), [&](HeroProjectile&, ProjectileData& data) {
        data.UseCollisionDetection = false;
        data.ProjectileMoveData.MoveType = ProjectileMoveType::MoveTrajectory;
        data.ProjectileMoveData.Target = engine::Ref<Unit>(target);  // at the launch point: a throw of no length
        data.ProjectileMoveData.TrajectoryGravity = engine::Physics::gravity();
        data.ProjectileMoveData.TrajectoryDistanceMultiplier = 1;
    });
    ASSERT_NE(projectile, nullptr);
    EXPECT_TRUE(projectile->ProjectileData->ProjectileMoveData.TrajectoryPath.empty());
    // The path is already empty after the launch; one more frame is stepped before the log and the
    // changed move type are checked.
    engine.Step();
    // The check matches the logged wording, so rewording that message in the projectile code
    // breaks this test.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Shouldn't happen, just doing forward movement"));
    EXPECT_EQ(projectile->ProjectileData->ProjectileMoveData.MoveType, ProjectileMoveType::MoveForward);
    EXPECT_TRUE(Finite(projectile->transform()->position()));
}

TEST_F(ProjectileTest, AWeaponUnitShootsStraightTowardItsAimTarget)
{
    auto* gunner = engine::GameObject::Create("Gunner")->AddComponent<WeaponUnit>();
    // Set by hand because the aim starts from this point: (5, 3, 4) minus (1, 0, 1) gives the
    // direction (4, 3, 3) expected below.
    gunner->LastTransformPosition = glm::vec3(1.0f, 0.0f, 1.0f);
    gunner->AimTargetTransform = engine::Ref<engine::Transform>(engine::GameObject::Create("Aim")->transform());
    gunner->AimTargetTransform->SetPosition(glm::vec3(5.0f, 3.0f, 4.0f));
    HeroProjectile* projectile = Launch(glm::vec3(1.0f, 0.0f, 1.0f), [&](HeroProjectile&, ProjectileData& data) {
        data.UseCollisionDetection = false;
        data.ProjectileMoveData.MoveType = ProjectileMoveType::MoveTrajectory;  // no target, no range: straight on
        data.ProjectileMoveData.TrajectoryThrowRange = 0;
    }, gunner);
    ASSERT_NE(projectile, nullptr);
    engine.Step();
    const glm::vec3 direction = projectile->ProjectileData->ProjectileMoveData.Direction;
    // The length of (4, 3, 3) is about 5.83, which gives (0.69, 0.51, 0.51). Setting y to 0
    // afterwards leaves a vector of length 0.86, so Direction is not a unit vector in this case.
    const glm::vec3 expected = glm::normalize(glm::vec3(4.0f, 3.0f, 3.0f));
    EXPECT_NEAR(direction.x, expected.x, 1e-5f) << "toward the aim target, not the unit's forward";
    EXPECT_NEAR(direction.z, expected.z, 1e-5f);
    EXPECT_EQ(direction.y, 0.0f) << "the vertical part is dropped, not normalised again";
}

TEST_F(ProjectileTest, HomingProjectileReachesAMovingTarget)
{
    TestUnit* target = Body(glm::vec3(5.0f, 0.0f, 0.0f), teams->EnemyTeam());
    std::vector<int> fireIds;
    auto fired = shooter->UnitWeapon().FireWeaponEvent.Subscribe([&](int id) { fireIds.push_back(id); });
    HeroProjectile* projectile = Launch(glm::vec3(0.0f), [&](HeroProjectile&, ProjectileData& data) {
        data.UseCollisionDetection = false;
        data.ProjectileMoveData.MoveType = ProjectileMoveType::MoveToTarget;
        data.ProjectileMoveData.Target = engine::Ref<Unit>(target);
        data.ProjectileMoveData.LookAtTarget = true;
    });
    ASSERT_NE(projectile, nullptr);
    // The event comes once at launch and carries the record's fire id, here the fixture's default.
    EXPECT_EQ(fireIds, std::vector<int>{1234});
    // The time for the leg is distance over speed, 5 / 10.
    EXPECT_NEAR(projectile->MaxLerpTime(), 0.5f, 1e-4f);
    for (int i = 0; i < 120 && HitsOn(target).empty(); ++i) {
        // The target drifts 0.05 a frame. In the 30 or so frames of the flight that makes about
        // 1.5 along z, so a shot at its first position would end well away from it.
        target->transform()->SetPosition(target->transform()->position() + glm::vec3(0.0f, 0.0f, 0.05f));
        engine.Step();
    }
    ASSERT_EQ(HitsOn(target).size(), 1u);
    const ReceivedHit& hit = HitsOn(target)[0];
    EXPECT_TRUE(hit.fromProjectile);
    EXPECT_FLOAT_EQ(hit.amount, 10.0f);
    EXPECT_EQ(hit.hit.Attacker.get(), shooter);
    EXPECT_GT(target->transform()->position().z, 1.0f);
    // The flight ends at the upper chest where it is now, not at the unit's base or where the
    // chest was at launch.
    EXPECT_LT(glm::distance(hit.hit.HitPoint, target->LastUpperChestTransformPosition), 0.1f);
    EXPECT_FALSE(projectile->gameObject()->activeSelf());
}

// The first row needs no contact, as arrival itself counts as the hit when collision detection is
// off. With detection on, a hit on the unit takes a contact, and arrival ends the flight only if
// DestroyIfLerpTargetReached is set.
TEST_F(ProjectileTest, HomingArrivalWithAndWithoutContacts)
{
    struct Case {
        bool collision, destroyOnArrival, bodyCollider;
        int unitHits, nothingHits;
        bool flyingAfter;
    } cases[] = {
        {false, false, false, 1, 0, false},  // hits exactly on arrival
        {true, false, true, 1, 0, false},    // by contact
        {true, true, false, 0, 1, false},    // nothing on arrival
        {true, false, false, 0, 0, true},    // no contact, no arrival rule: flies on
    };
    for (const Case& c : cases) {
        // The record map belongs to the fixture and would otherwise carry the hits of the previous
        // row over.
        received.clear();
        TestUnit* target = Body(glm::vec3(3.0f, 0.0f, 0.0f), teams->EnemyTeam());
        // Switching the body collider off leaves nothing to touch, so the outcome depends on the
        // arrival rule alone.
        target->gameObject()->GetComponent<engine::CapsuleCollider>()->SetEnabled(c.bodyCollider);
        int nothing = 0;
        HeroProjectile* projectile = Launch(glm::vec3(0.0f), [&](HeroProjectile& p, ProjectileData& data) {
            // No move type is set in this callback, so the record keeps its default, MoveToTarget.
            data.UseCollisionDetection = c.collision;
            data.DestroyIfLerpTargetReached = c.destroyOnArrival;
            data.ProjectileMoveData.Target = engine::Ref<Unit>(target);
            const engine::Ref<HeroProjectile> self(&p);
            data.PostHitFunc = [&, self](const HitObject& obj) {
                nothing += obj.IsNothing();
                self->HandleDefaultProjectile(obj);
            };
        });
        // The target is 3 units away at speed 10, about 18 frames, so 40 frames leave ample time
        // after the arrival.
        engine.StepFrames(40);
        EXPECT_EQ(static_cast<int>(HitsOn(target).size()), c.unitHits) << c.collision << c.destroyOnArrival;
        EXPECT_EQ(nothing, c.nothingHits) << c.collision << c.destroyOnArrival;
        EXPECT_EQ(projectile->CanUpdate, c.flyingAfter) << c.collision << c.destroyOnArrival;
        // The last row leaves its projectile flying; it is released by hand so that it does not
        // fly on beyond its row.
        if (projectile->CanUpdate) projectile->ReleaseProjectile();
        // Moves the used target out of the way, because the next row puts a new one on the same
        // spot.
        target->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 80.0f));
    }
}

TEST_F(ProjectileTest, ProjectileIsStoppedByAnObstacle)
{
    TestUnit* behind = Body(glm::vec3(6.0f, 0.0f, 0.0f), teams->EnemyTeam());
    auto* wall = engine::GameObject::Create("Wall");
    wall->SetLayer(engine::LayerMask::Obstacle);
    wall->transform()->SetPosition(glm::vec3(3.0f, 0.0f, 0.0f));
    wall->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.5f, 4.0f, 4.0f));
    HitObject first;
    HeroProjectile* projectile = Launch(glm::vec3(0.0f), [&](HeroProjectile& p, ProjectileData& data) {
        data.ProjectileMoveData.MoveType = ProjectileMoveType::MoveForward;
        data.ProjectileMoveData.Direction = glm::vec3(1.0f, 0.0f, 0.0f);
        // Ten units of flight would pass the wall at 3 and reach the unit at 6, so an empty hit
        // list for that unit means the wall stopped the shot.
        data.ProjectileMoveData.MaxDistance = 10;
        const engine::Ref<HeroProjectile> self(&p);
        data.PostHitFunc = [&, self](const HitObject& obj) {
            // Copied before the projectile is handled, so the checks after the flight still have
            // the hit.
            first = obj;
            self->HandleDefaultProjectile(obj);
        };
    });
    ASSERT_NE(projectile, nullptr);
    engine.StepFrames(90);
    EXPECT_EQ(first.Transform.get(), wall->transform());
    EXPECT_FALSE(first.IsUnit());
    EXPECT_TRUE(HitsOn(behind).empty());
    EXPECT_FALSE(projectile->CanUpdate);
    EXPECT_FALSE(projectile->gameObject()->activeSelf());
    EXPECT_LT(projectile->ProjectileData->DamageAmount, 11.0f);
}

TEST_F(ProjectileTest, PierceStopsAfterItsAmountAndLowersEveryNextHit)
{
    std::vector<TestUnit*> line;
    for (float x : {2.0f, 4.0f, 6.0f, 8.0f}) line.push_back(Body(glm::vec3(x, 0.0f, 0.0f), teams->EnemyTeam()));
    HeroProjectile* projectile = Launch(glm::vec3(0.0f), [&](HeroProjectile& p, ProjectileData& data) {
        data.DamageAmount = 8;
        data.ProjectileMoveData.MoveType = ProjectileMoveType::MoveForward;
        data.ProjectileMoveData.Direction = glm::vec3(1.0f, 0.0f, 0.0f);
        data.ProjectileMoveData.MaxDistance = 20;
        data.ProjectilePierceData.PierceEnabled = true;
        data.ProjectilePierceData.PierceCanStopAt = true;
        data.ProjectilePierceData.PierceStopAmount = 2;
        data.ProjectilePierceData.PierceDamageFactor = 0.5f;
        const engine::Ref<HeroProjectile> self(&p);
        // The default handler would release the projectile at the first unit; this one lets it fly
        // on until its pierces are used up.
        data.PostHitFunc = [self](const HitObject& obj) { self->HandlePierceProjectile(obj); };
    });
    ASSERT_NE(projectile, nullptr);
    engine.StepFrames(120);
    // A stop amount of 2 allows two passes, so three units are hit, each for half of the one
    // before. The third hit ends the flight and the unit at 8 stays untouched.
    const float expected[] = {8, 4, 2};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(HitsOn(line[static_cast<std::size_t>(i)]).size(), 1u) << "unit " << i;
        EXPECT_FLOAT_EQ(HitsOn(line[static_cast<std::size_t>(i)])[0].amount, expected[i]) << "unit " << i;
    }
    EXPECT_TRUE(HitsOn(line[3]).empty());
    // Counts the units flown through and not the hits, hence 2 for three hits.
    EXPECT_EQ(projectile->ProjectileData->ProjectilePierceData.CurrentPierces, 2);
    EXPECT_FALSE(projectile->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, BounceGoesToANearAllyOfTheHitUnitAndRaisesItsEventAfterTheFirst)
{
    TestUnit* first = Body(glm::vec3(3.0f, 0.0f, 0.0f), teams->EnemyTeam());
    TestUnit* near = Body(glm::vec3(4.5f, 0.0f, 0.0f), teams->EnemyTeam());
    // It stands 7.5 from the near unit, outside the default bounce range of 2. The near unit is
    // 1.5 from the first and so within it.
    TestUnit* far = Body(glm::vec3(12.0f, 0.0f, 0.0f), teams->EnemyTeam());
    int bounceEvents = 0;
    // Declared outside the launch callback so that the subscription is still held when the bounce
    // happens.
    engine::EventSubscription bounced;
    HeroProjectile* projectile = Launch(glm::vec3(0.0f), [&](HeroProjectile& p, ProjectileData& data) {
        data.UseCollisionDetection = false;
        data.DamageAmount = 8;
        data.ProjectileMoveData.MoveType = ProjectileMoveType::MoveToTarget;
        data.ProjectileMoveData.Target = engine::Ref<Unit>(first);
        bounced = data.ProjectileBounceData.BounceEvent.Subscribe([&](ProjectileData*) { ++bounceEvents; });
        const engine::Ref<HeroProjectile> self(&p);
        data.PostHitFunc = [self](const HitObject& obj) { self->HandleBounceProjectile(obj); };
    });
    ASSERT_NE(projectile, nullptr);
    engine.StepFrames(120);
    ASSERT_EQ(HitsOn(first).size(), 1u);
    ASSERT_EQ(HitsOn(near).size(), 1u);
    EXPECT_FLOAT_EQ(HitsOn(first)[0].amount, 8.0f);
    // The default bounce reduction of 0.5 turns 8 into 4.
    EXPECT_FLOAT_EQ(HitsOn(near)[0].amount, 4.0f);
    EXPECT_TRUE(HitsOn(far).empty());
    EXPECT_EQ(bounceEvents, 1);
    // Both hits count as bounces here, while the event skips the first. The flight ends below the
    // default maximum of 5, because units already hit are left out and no other is in range.
    EXPECT_EQ(projectile->ProjectileData->ProjectileBounceData.CurrentBounces, 2);
    EXPECT_FALSE(projectile->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, ContactsWithTheOwnersTeamNeverHit)
{
    // The team mate stands in the line of fire, so the enemy behind is hit only if the contact
    // with the mate is passed over.
    TestUnit* mate = Body(glm::vec3(2.0f, 0.0f, 0.0f), teams->PlayerTeam());
    TestUnit* enemy = Body(glm::vec3(5.0f, 0.0f, 0.0f), teams->EnemyTeam());
    Launch(glm::vec3(0.0f), [&](HeroProjectile&, ProjectileData& data) {
        data.ProjectileMoveData.MoveType = ProjectileMoveType::MoveForward;
        data.ProjectileMoveData.Direction = glm::vec3(1.0f, 0.0f, 0.0f);
        data.ProjectileMoveData.MaxDistance = 10;
    });
    engine.StepFrames(60);
    EXPECT_TRUE(HitsOn(mate).empty());
    EXPECT_EQ(HitsOn(enemy).size(), 1u);
}

TEST_F(ProjectileTest, LifeSpanEndsTheFlightWithAHitOnNothing)
{
    bool nothing = false;
    HeroProjectile* projectile = Launch(glm::vec3(0.0f), [&](HeroProjectile& p, ProjectileData& data) {
        // At speed 1 the 10 units would take 10 seconds, so the life span of 0.5 s runs out first.
        data.ProjectileSpeed = 1;
        data.ProjectileLifeSpan = 0.5f;
        data.ProjectileMoveData.MoveType = ProjectileMoveType::MoveForward;
        data.ProjectileMoveData.Direction = glm::vec3(1.0f, 0.0f, 0.0f);
        data.ProjectileMoveData.MaxDistance = 10;
        const engine::Ref<HeroProjectile> self(&p);
        data.PostHitFunc = [&, self](const HitObject& obj) {
            nothing = obj.IsNothing();
            self->HandleDefaultProjectile(obj);
        };
    });
    // 20 frames are about 0.33 s, still within the life span; the next 20 bring it to 0.67 s, past
    // the end.
    engine.StepFrames(20);
    EXPECT_TRUE(projectile->CanUpdate);
    engine.StepFrames(20);
    EXPECT_TRUE(nothing);
    EXPECT_FALSE(projectile->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, LegOfNoLengthEndsAtOnceWithoutNotANumber)
{
    // A leg a few millionths long has no direction either: no facing and
    // no error logged for it.
    struct Case {
        float speed;
        ProjectileMoveType type;
        float length = 0.0f;
    } cases[] = {{10, ProjectileMoveType::MoveToPosition}, {0, ProjectileMoveType::MoveToPosition},
                 {10, ProjectileMoveType::MoveForward}, {0, ProjectileMoveType::MoveForward},
                 {10, ProjectileMoveType::MoveToPosition, 4e-6f}};
    for (const Case& c : cases) {
        // Hides the fixture's log of the same name, so the error check at the end of the loop
        // looks at this row's messages.
        engine::LogCapture log;
        int nothing = 0;
        const glm::vec3 from(1.0f, 0.0f, 1.0f);
        HeroProjectile* projectile = Launch(from, [&](HeroProjectile& p, ProjectileData& data) {
            data.UseCollisionDetection = false;
            // Speed 0 over a length of 0 is the hardest row, as length divided by speed would be 0
            // / 0 and not a number.
            data.ProjectileSpeed = c.speed;
            data.ProjectileMoveData.MoveType = c.type;
            data.ProjectileMoveData.TargetPosition = from + glm::vec3(c.length, 0.0f, 0.0f);
            data.ProjectileMoveData.LookAtTarget = true;
            const engine::Ref<HeroProjectile> self(&p);
            data.PostHitFunc = [&, self](const HitObject& obj) {
                nothing += obj.IsNothing() ? 1 : 0;
                // Checked inside the callback as well, while the flight is just ending, because
                // the handler on the next line releases the projectile.
                EXPECT_TRUE(Finite(self->transform()->position()));
                self->HandleDefaultProjectile(obj);
            };
        });
        ASSERT_NE(projectile, nullptr);
        engine.Step();
        EXPECT_EQ(nothing, 1) << static_cast<int>(c.type) << " speed " << c.speed;
        EXPECT_TRUE(Finite(projectile->transform()->position()));
        // Facing along a direction of no length could spoil the rotation even when the position is
        // fine, so its four parts are checked separately.
        const glm::quat r = projectile->transform()->rotation();
        EXPECT_TRUE(std::isfinite(r.w) && std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
        for (const engine::LogMessage& message : log.messages()) {
            EXPECT_NE(message.type, engine::LogType::Error) << message.message;
        }
    }
}

TEST_F(ProjectileTest, RepeatedHitsOfOneFireIdAreReduced)
{
    auto combat = std::make_shared<GameCombatSettings>();
    TestUnit* target = Body(glm::vec3(3.0f, 0.0f, 0.0f), teams->EnemyTeam());
    // Fire ids in order; the default reduction is 25 (%) per repeated hit.
    const int ids[] = {77, 77, 77, 5, 77};
    // The amounts fit a loss of 25 % times the running count: the second hit loses 50 % and leaves
    // 5, the third loses 75 % and leaves 2.5. Id 5 breaks the run, so the last 77 deals full
    // damage again.
    const float expected[] = {10, 5, 2.5f, 10, 10};
    for (int id : ids) {
        Launch(glm::vec3(0.0f), [&](HeroProjectile&, ProjectileData& data) {
            data.UniqueFireId = id;
            // A direct hit strikes during the launch, so the hits can be checked right after the
            // loop without stepping through a flight.
            data.ProjectileMoveData.MoveType = ProjectileMoveType::DirectHit;
            data.ProjectileMoveData.Target = engine::Ref<Unit>(target);
        });
    }
    ASSERT_EQ(HitsOn(target).size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(HitsOn(target)[i].amount, expected[i]) << "hit " << i;
}

TEST_F(ProjectileTest, DirectHitCollisionTestStrikesOnlyWhatTheEvaluatorAccepts)
{
    TestUnit* target = Body(glm::vec3(3.0f, 0.0f, 0.0f), teams->EnemyTeam());
    for (bool accept : {true, false}) {
        int nothing = 0;
        Launch(glm::vec3(0.0f), [&](HeroProjectile& p, ProjectileData& data) {
            data.ProjectileMoveData.MoveType = ProjectileMoveType::DirectHitCollisionTest;
            data.ProjectileMoveData.Target = engine::Ref<Unit>(target);
            // Takes the loop variable by value, since the evaluator is stored in the record and
            // called after the fill callback has returned.
            data.ProjectileMoveData.CollisionEvaluator = [accept](Unit*) { return accept; };
            data.UniqueFireId = accept ? 1 : 2;
            const engine::Ref<HeroProjectile> self(&p);
            data.PostHitFunc = [&, self](const HitObject& obj) {
                nothing += obj.IsNothing();
                self->HandleDefaultProjectile(obj);
            };
        });
        // A refused unit still ends the shot: PostHitFunc runs once with a hit on nothing, while
        // an accepted unit gives no such hit.
        EXPECT_EQ(nothing, accept ? 0 : 1);
    }
    EXPECT_EQ(HitsOn(target).size(), 1u);
}

TEST_F(ProjectileTest, CriticalWeaponAttackWithTheHalfClipPerk)
{
    TestUnit* target = Body(glm::vec3(3.0f, 0.0f, 0.0f), teams->EnemyTeam());
    auto* weapon = shooter->gameObject()->AddComponent<FakeAbility>();
    weapon->SetIsDefaultWeaponAbility(true);
    auto perk = std::make_shared<HalfClipMoreDamageItemPerkAction>();
    // Equal minimum and maximum pin the increase at 0.5, whatever value is drawn between them.
    perk->DamageIncrease.MinValue = 0.5f;
    perk->DamageIncrease.MaxValue = 0.5f;
    shooter->ItemPerks.push_back(perk);
    auto* other = shooter->gameObject()->AddComponent<FakeAbility>();
    for (UnitAbility* ability : {static_cast<UnitAbility*>(weapon), static_cast<UnitAbility*>(other)}) {
        Launch(glm::vec3(0.0f), [&](HeroProjectile&, ProjectileData& data) {
            // Separate fire ids keep the second shot from being reduced as a repeated hit on the
            // same target.
            data.UniqueFireId = ability == weapon ? 1 : 2;
            data.CriticalHit = true;
            data.CriticalDamage = 2;
            data.DamageMultiplier = 0.5f;
            data.FromAbility = engine::Ref<UnitAbility>(ability);
            data.ProjectileMoveData.MoveType = ProjectileMoveType::DirectHit;
            data.ProjectileMoveData.Target = engine::Ref<Unit>(target);
        });
    }
    ASSERT_EQ(HitsOn(target).size(), 2u);
    // The perk applies to the default weapon ability alone: 10 x 2 x 1.5 x 0.5 makes 15, and the
    // other ability gets 10 x 2 x 0.5, which is 10.
    EXPECT_FLOAT_EQ(HitsOn(target)[0].amount, 10 * 2 * 1.5f * 0.5f);
    EXPECT_FLOAT_EQ(HitsOn(target)[1].amount, 10 * 2 * 0.5f);
}

TEST_F(ProjectileTest, AutomaticDamageAtLaunch)
{
    // An equal minimum and maximum make the weapon damage exactly 6. UpdateUnitStats has to follow
    // so that the new range reaches the shooter's stats.
    shooter->statsToInstall.MinMaxDamage = glm::vec2(6.0f, 6.0f);
    shooter->UpdateUnitStats(false);
    TestUnit* target = Body(glm::vec3(3.0f, 0.0f, 0.0f), teams->EnemyTeam());
    struct Case {
        ProjectileDamageType type;
        bool blind;
        bool affectsBlind;
        // A negative value marks a row whose amount is computed from the shooter's stats further
        // down.
        float expected;
    } cases[] = {
        {ProjectileDamageType::AbilityWeaponDamage, false, true, 6},
        {ProjectileDamageType::AbilityWeaponDamage, true, true, 0},
        {ProjectileDamageType::AbilityWeaponDamage, true, false, 6},
        {ProjectileDamageType::AbilityDamagePerSecond, false, false, -1},  // the stat formula
    };
    int id = 100;
    for (const Case& c : cases) {
        // The effect stays on the shooter from row to row, so a row without blindness has to
        // remove it.
        if (c.blind) {
            shooter->AddEffect<BlindEffect>(shooter, 10);
        } else {
            shooter->RemoveEffect(BlindEffect::TypeName);
        }
        HeroProjectile* projectile = Launch(glm::vec3(0.0f), [&](HeroProjectile&, ProjectileData& data) {
            // Each row gets a fire id of its own, so none of them counts as a repeat of the one
            // before.
            data.UniqueFireId = ++id;
            data.AutoCalculateProjectileDamage = true;
            data.ProjectileDamageAbilityType = c.type;
            data.ProjectileDamageAffectsBlind = c.affectsBlind;
            // The spell value plays a part in the damage-per-second type only; the weapon rows
            // expect 6 and not 12.
            data.ProjectileDamageSpellValue = 2;
            data.ProjectileMoveData.MoveType = ProjectileMoveType::DirectHit;
            data.ProjectileMoveData.Target = engine::Ref<Unit>(target);
        });
        const float expected = c.expected >= 0 ? c.expected
                                               : shooter->UnitStats.DamagePerSecond() * shooter->GetSkillEfficiency(false, false) * 2;
        // Reads the amount calculated into the record at launch and not the recorded hit, so
        // nothing on the target's side enters the comparison.
        EXPECT_FLOAT_EQ(projectile->ProjectileData->DamageAmount, expected) << static_cast<int>(c.type) << c.blind;
    }
}

}  // namespace
}  // namespace Valdrenn::testing
