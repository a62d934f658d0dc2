/*
 * Checks damage zones that hit the units inside them in a number of ticks spread over their life
 * span. A test puts bodies near the origin, takes a zone from its pool through Spawn, steps the
 * engine at 60 frames a second and reads the hits each body received. Collision callbacks tell the
 * zone who enters and leaves; each unit inside is then hit in a rhythm that starts at its own
 * entry. The total amount is divided by the ticks. Most frame counts run past the zone's life, so
 * that a hit too many would show up too.
 */
#include "combat/effects/AreaEffect.h"
#include "platform/physics/Physics.h"

#include "combat/testing/ProjectileFixture.h"
#include "platform/media/ParticleSystem.h"

#include <cmath>

namespace Valdrenn::testing {
namespace {

class AreaEffectTest : public ProjectileTest {
protected:
    // The owner stands 20 units away, well outside a zone of size 1, so it is not hit by accident;
    // the test of target flags moves it in.
    AreaEffectTest() { owner = Body(glm::vec3(20.0f, 0.0f, 0.0f), teams->PlayerTeam()); }

    // A zone from its pool at `at`: a fixed 40 over 2 s in 4 ticks on
    // enemies of `owner`, adjusted by `fill`.
    AreaEffect* Spawn(const glm::vec3& at, const std::function<void(AreaEffect&, AreaEffectData&)>& fill = nullptr)
    {
        AreaEffect* effect = FromPool<AreaEffect>(kZoneGuid);
        if (effect == nullptr) return nullptr;
        // The function copies the position and the fill callback, so it does not depend on Spawn's
        // arguments when Initialize calls it.
        auto make = [at, fill](AreaEffect& e) {
            auto data = std::make_shared<AreaEffectData>();
            data->DamageAmount = 40;
            data->DamageMultiplier = 1;
            data->AreaEffectLifeSpan = 2;
            data->Ticks = 4;
            data->UseCollisionDetection = true;
            data->CollisionLayerMask = engine::LayerMask::GetMask({"Unit", "Walkable", "Obstacle"});
            data->TargetHitFlags = TargetHitFlags::Enemy;
            data->AreaEffectSize = 1;
            data->SpawnLocation = at;
            const engine::Ref<AreaEffect> self(&e);
            // Entries and exits reach the zone only through these two callbacks. A test that
            // replaces one takes over that step and cuts off the default handling.
            data->PostCollisionEnterFunc = [self](const HitObject& obj) { self->HandleDefaultCollisionEnter(obj); };
            data->PostCollisionExitFunc = [self](const HitObject& obj) { self->HandleDefaultCollisionExit(obj); };
            // The test's changes come last, so they win over every default above.
            if (fill) fill(e, *data);
            return data;
        };
        // The start time is noted before the launch because the first hit comes almost at once and
        // hit times are measured from here.
        started = engine::Time::time();
        launches.push_back(engine::Routines::StartFree(effect->Initialize(owner, make, nullptr, nullptr)));
        return effect;
    }

    TestUnit* owner = nullptr;
    float started = 0;
};

TEST_F(AreaEffectTest, FourTicksOverTwoSecondsHitAQuarterEachHalfSecond)
{
    TestUnit* inside = Body(glm::vec3(0.5f, 0.0f, 0.0f), teams->EnemyTeam());
    AreaEffect* effect = Spawn(glm::vec3(0.0f));
    ASSERT_NE(effect, nullptr);
    engine.StepFrames(180);
    const auto& hits = HitsOn(inside);
    ASSERT_EQ(hits.size(), 4u);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // 2 s over 4 ticks gives a hit every 0.5 s: at 0, 0.5, 1 and 1.5 s, with none at the end
        // of the life span. The tolerance of 0.06 s is between three and four frames.
        EXPECT_NEAR(hits[i].time - started, 0.5f * static_cast<float>(i), 0.06f) << "hit " << i;
        // 40 * 1 / 4 ticks = 10 for each hit.
        EXPECT_FLOAT_EQ(hits[i].amount, 10.0f) << "hit " << i;
        EXPECT_TRUE(hits[i].fromAreaEffect);
        EXPECT_EQ(hits[i].hit.Attacker.get(), owner);
    }
    EXPECT_FALSE(effect->CanUpdate);
    EXPECT_FALSE(effect->gameObject()->activeSelf());  // back in its pool
}

TEST_F(AreaEffectTest, TicksBelowOneCountAsOneAndAreLogged)
{
    // NaN is false in every comparison, so a plain "ticks < 1" test would let it through. It must
    // still end up as one tick, which then carries the full 40.
    for (float ticks : {0.0f, 0.5f, -3.0f, NAN}) {
        log.Clear();
        TestUnit* inside = Body(glm::vec3(0.5f, 0.0f, 0.0f), teams->EnemyTeam());
        AreaEffect* effect = Spawn(glm::vec3(0.0f), [ticks](AreaEffect&, AreaEffectData& data) { data.Ticks = ticks; });
        ASSERT_NE(effect, nullptr);
        engine.StepFrames(150);
        ASSERT_EQ(HitsOn(inside).size(), 1u) << ticks;
        EXPECT_FLOAT_EQ(HitsOn(inside)[0].amount, 40.0f) << ticks;
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, "fewer than 1")) << ticks;
        // Moves this round's body away, so the next round's zone meets only its own.
        inside->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 50.0f));
    }
}

TEST_F(AreaEffectTest, TargetFlagsChooseWhoIsHit)
{
    struct Case {
        TargetHitFlags flags;
        bool ownerHit, mateHit, enemyHit;
    } cases[] = {
        {TargetHitFlags::Enemy, false, false, true},
        {TargetHitFlags::Ally, false, true, false},
        {TargetHitFlags::Self, true, false, false},
        {TargetHitFlags::Self | TargetHitFlags::Ally, true, true, false},
        {TargetHitFlags::All, true, true, true},
    };
    // The owner has to stand inside the zone, or the Self cases could never see a hit.
    owner->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 0.5f));
    TestUnit* mate = Body(glm::vec3(-0.5f, 0.0f, 0.0f), teams->PlayerTeam());
    TestUnit* enemy = Body(glm::vec3(0.5f, 0.0f, 0.0f), teams->EnemyTeam());
    for (const Case& c : cases) {
        // The same three bodies serve every case, so hits of the case before must go first.
        received.clear();
        Spawn(glm::vec3(0.0f), [&](AreaEffect&, AreaEffectData& data) {
            data.TargetHitFlags = c.flags;
            data.IsHeal = true;  // nobody dies across cases
        });
        // 2.5 s outlast the zone's 2 s, so it is gone before the next case spawns its own.
        engine.StepFrames(150);
        EXPECT_EQ(!HitsOn(owner).empty(), c.ownerHit) << static_cast<int>(c.flags);
        EXPECT_EQ(!HitsOn(mate).empty(), c.mateHit) << static_cast<int>(c.flags);
        EXPECT_EQ(!HitsOn(enemy).empty(), c.enemyHit) << static_cast<int>(c.flags);
    }
}

TEST_F(AreaEffectTest, PercentageGoesByTheHitUnitsOwnMaximumHealth)
{
    // The two maximums differ so that the result shows whose was used: 200 * 0.2 / 4 = 10 by the
    // target's health, while the owner's 1000 would give 50.
    owner->statsToInstall.MaxHealth = 1000;
    owner->UpdateUnitStats(true);
    TestUnit* inside = Body(glm::vec3(0.5f, 0.0f, 0.0f), teams->EnemyTeam());
    inside->statsToInstall.MaxHealth = 200;
    inside->UpdateUnitStats(true);
    Spawn(glm::vec3(0.0f), [](AreaEffect&, AreaEffectData& data) {
        data.AreaEffectDamageType = AreaEffectDamageType::Percentage;
        data.DamageMultiplier = 0.2f;
    });
    engine.StepFrames(150);
    ASSERT_EQ(HitsOn(inside).size(), 4u);
    EXPECT_FLOAT_EQ(HitsOn(inside)[0].amount, 200 * 0.2f / 4);
}

TEST_F(AreaEffectTest, UnitThatDiesInsideStopsBeingHitAndIsDropped)
{
    TestUnit* inside = Body(glm::vec3(0.5f, 0.0f, 0.0f), teams->EnemyTeam());
    // The zone listens for the death of each unit inside. Counting the listeners before it spawns
    // shows later that it removed its own, which would otherwise pile up on units as zones come
    // and go.
    const std::size_t listeners = inside->DeathEvent.listenerCount();
    // 1000 over 4 ticks is 250 a hit, enough for the first one to kill.
    AreaEffect* effect = Spawn(glm::vec3(0.0f), [](AreaEffect&, AreaEffectData& data) { data.DamageAmount = 1000; });
    engine.StepFrames(10);
    ASSERT_EQ(HitsOn(inside).size(), 1u);
    EXPECT_FALSE(inside->IsAlive());
    EXPECT_TRUE(effect->AreaEffectData->UnitCollisions.empty());
    EXPECT_EQ(inside->DeathEvent.listenerCount(), listeners);
    // The remaining three ticks would fall in this time; the dead body must get none of them.
    engine.StepFrames(150);
    EXPECT_EQ(HitsOn(inside).size(), 1u);
}

TEST_F(AreaEffectTest, LeavingStopsTheRhythmAndReenteringRestartsIt)
{
    TestUnit* walker = Body(glm::vec3(0.5f, 0.0f, 0.0f), teams->EnemyTeam());
    Spawn(glm::vec3(0.0f), [](AreaEffect&, AreaEffectData& data) {
        // 4 s over 8 ticks keeps the 0.5 s rhythm and leaves enough life for the walker to go and
        // come back.
        data.AreaEffectLifeSpan = 4;
        data.Ticks = 8;
    });
    engine.StepFrames(40);  // hit at about 0 and 0.5 s
    EXPECT_EQ(HitsOn(walker).size(), 2u);
    walker->transform()->SetPosition(glm::vec3(10.0f, 0.0f, 0.0f));
    // At least one tick would have landed during this second if the rhythm ran on without the
    // unit.
    engine.StepFrames(60);
    EXPECT_EQ(HitsOn(walker).size(), 2u);
    walker->transform()->SetPosition(glm::vec3(0.5f, 0.0f, 0.0f));
    // The walker returns at about 1.67 s and is hit within three frames. A rhythm kept from the
    // first entry would have waited until 2 s.
    engine.StepFrames(3);
    EXPECT_EQ(HitsOn(walker).size(), 3u);
}

TEST_F(AreaEffectTest, LayersOutsideTheMaskNeverEnter)
{
    TestUnit* inside = Body(glm::vec3(0.5f, 0.0f, 0.0f), teams->EnemyTeam());
    int entries = 0;
    Spawn(glm::vec3(0.0f), [&](AreaEffect&, AreaEffectData& data) {
        data.CollisionLayerMask = engine::LayerMask::GetMask({"Obstacle"});
        // The counter stands in for the default handler, so it shows directly that the mask is
        // applied before the callback is reached.
        data.PostCollisionEnterFunc = [&](const HitObject&) { ++entries; };
    });
    engine.StepFrames(150);
    EXPECT_EQ(entries, 0);
    EXPECT_TRUE(HitsOn(inside).empty());
}

TEST_F(AreaEffectTest, ReturnsToItsPoolWhenItsParticlesHaveFaded)
{
    // Without a cooldown the zone is back in its pool as soon as it stops updating. With 0.5 s it
    // stays active without updating while its particles fade.
    for (float cooldown : {0.0f, 0.5f}) {
        AreaEffect* effect = Spawn(glm::vec3(0.0f), [cooldown](AreaEffect&, AreaEffectData& data) {
            data.AreaEffectLifeSpan = 1;
            data.ParticleCooldownTime = cooldown;
        });
        ASSERT_NE(effect, nullptr);
        while (effect->CanUpdate) engine.Step();
        EXPECT_EQ(effect->gameObject()->activeSelf(), cooldown > 0) << cooldown;
        // 40 frames are 0.67 s, longer than the cooldown of 0.5 s.
        engine.StepFrames(40);
        EXPECT_FALSE(effect->gameObject()->activeSelf()) << cooldown;
    }
}

TEST_F(AreaEffectTest, WeaponDamageIsDrawnOncePerUse)
{
    // Equal minimum and maximum damage leave nothing to chance: the draw can only be 8.
    owner->statsToInstall.MinMaxDamage = glm::vec2(8.0f, 8.0f);
    owner->UpdateUnitStats(false);
    TestUnit* inside = Body(glm::vec3(0.5f, 0.0f, 0.0f), teams->EnemyTeam());
    AreaEffect* effect = Spawn(glm::vec3(0.0f), [](AreaEffect&, AreaEffectData& data) {
        data.AreaEffectDamageType = AreaEffectDamageType::AbilityWeaponDamage;
        data.CriticalHit = true;
        data.CriticalDamage = 2;
    });
    // The draw is already made when Spawn returns, and it replaces the default 40. The stored
    // amount is still free of the critical factor and of the division by ticks.
    EXPECT_FLOAT_EQ(effect->AreaEffectData->DamageAmount, 8.0f);
    engine.StepFrames(150);
    ASSERT_EQ(HitsOn(inside).size(), 4u);
    // 8 * 2 for the critical hit, over 4 ticks, is 4 per hit.
    EXPECT_FLOAT_EQ(HitsOn(inside)[0].amount, 8.0f * 2 / 4);
}

}  // namespace
}  // namespace Valdrenn::testing
