/*
 * Exercises pooled battle particles frame by frame: when each one goes back to its pool, where it
 * sits and what scales it. The fixture registers templates built in code, and the tests take
 * particles from the pools by guid, initialize them and step the engine while watching the claimed
 * flag. Expected frame counts follow from 60 frames a second, so a life time of 0.5 s is 30
 * frames. The homing test at the end uses no pool and builds its object directly.
 */
#include "combat/particles/BattleParticles.h"

#include "app/GameManager.h"
#include "combat/testing/ProjectileFixture.h"
#include "platform/engine/Transform.h"
#include "platform/media/ParticleSystem.h"

namespace Valdrenn::testing {
namespace {

constexpr const char* kSparkGuid = "guid-spark";
constexpr const char* kLoopGuid = "guid-loop";
constexpr const char* kMuzzleGuid = "guid-muzzle";
constexpr const char* kShellGuid = "guid-shell";
constexpr const char* kCastGuid = "guid-cast";

template <class T>
engine::Prefab ParticleTemplate(const char* name, float duration, bool loop, float lifeTime = 0)
{
    // The values are captured by copy, so the builder does not depend on this function's
    // parameters still being alive when it runs. The particle component sits on the root and the
    // system on a child, so the component has to find its system below itself.
    return engine::Prefab(name, [duration, loop, lifeTime](engine::GameObject& root) {
        root.AddComponent<T>()->LifeTime = lifeTime;
        auto* child = engine::GameObject::Create("System", root.transform());
        auto* system = child->AddComponent<engine::ParticleSystem>();
        system->duration = duration;
        system->loop = loop;
    });
}

class BattleParticleTest : public ProjectileTest {
protected:
    BattleParticleTest()
    {
        // Of the five templates this one alone does not loop, so its system stops by itself after
        // 1 s. The others need a life time, a release or a deactivation to come back.
        engine::AssetCatalog::RegisterTemplate(kSparkGuid, "Fx/Spark", ParticleTemplate<DefaultVelkoParticle>("Spark", 1, false));
        engine::AssetCatalog::RegisterTemplate(kLoopGuid, "Fx/Loop", ParticleTemplate<DefaultVelkoParticle>("Loop", 1, true));
        engine::AssetCatalog::RegisterTemplate(kMuzzleGuid, "Fx/Muzzle", ParticleTemplate<MuzzleParticle>("Muzzle", 1, true));
        engine::AssetCatalog::RegisterTemplate(kShellGuid, "Fx/Shell", ParticleTemplate<EjectParticle>("Shell", 1, true));
        engine::AssetCatalog::RegisterTemplate(kCastGuid, "Fx/Cast", ParticleTemplate<CastEffectParticle>("Cast", 1, true, 0.5f));
        // The registrations must come before these frames, which let the catalog get ready; the
        // tests ask the pools right away.
        engine.StepFrames(3);
    }
};

TEST_F(BattleParticleTest, ReturnsToItsPoolByLifeTimeOrBySystemStopOnly)
{
    struct Case {
        const char* guid;
        float lifeTime;
        int framesBack;  // -1: stays out
    } cases[] = {
        {kSparkGuid, 0.5f, 30},  // life time first
        {kSparkGuid, 0.0f, 60},  // the system's own stop after 1 s
        {kLoopGuid, 0.0f, -1},   // looping without life time: stays claimed
    };
    for (const Case& c : cases) {
        auto* particle = FromPool<DefaultVelkoParticle>(c.guid);
        ASSERT_NE(particle, nullptr);
        // Written in each case, before Initialize, because the spark pool serves two cases and the
        // 0.5 of the first must not carry over into the second.
        particle->LifeTime = c.lifeTime;
        particle->Initialize(glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
        EXPECT_TRUE(particle->IsClaimed());
        EXPECT_TRUE(particle->GetParticleSystem()->isPlaying());
        EXPECT_EQ(particle->transform()->position(), glm::vec3(1, 2, 3));
        int frames = 0;
        // The cap ends the loop for the case that stays out. At 200 frames it lies far beyond the
        // 60 of the slowest case that returns.
        while (particle->IsClaimed() && frames < 200) {
            engine.Step();
            ++frames;
        }
        if (c.framesBack < 0) {
            EXPECT_TRUE(particle->IsClaimed()) << c.guid;
        } else {
            EXPECT_FALSE(particle->IsClaimed()) << c.guid << " " << c.lifeTime;
            EXPECT_NEAR(frames, c.framesBack, 2) << c.guid << " " << c.lifeTime;
            EXPECT_FALSE(particle->gameObject()->activeSelf());
        }
    }
}

TEST_F(BattleParticleTest, DeactivatedParticleReturnsOneFrameLaterThroughTheGameManager)
{
    auto* particle = FromPool<DefaultVelkoParticle>(kLoopGuid);
    particle->Initialize(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    particle->gameObject()->SetActive(false);
    engine.StepFrames(3);
    EXPECT_TRUE(particle->IsClaimed());  // no game manager: not returned

    // The hook has to be set before the manager is created, so that it starts with an empty module
    // list.
    GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    auto* second = FromPool<DefaultVelkoParticle>(kLoopGuid);
    second->Initialize(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    second->gameObject()->SetActive(false);
    // Deactivating does not return the particle within the same call; the manager does it in the
    // frames stepped next.
    EXPECT_TRUE(second->IsClaimed());
    engine.StepFrames(2);
    EXPECT_FALSE(second->IsClaimed());
    // The hook is static and would otherwise reach into later tests.
    GameManager::CustomModuleList = nullptr;
}

TEST_F(BattleParticleTest, MuzzleFlashStaysWhereItWasPlacedAndShellEjectorFollowsTheGun)
{
    auto* muzzle = FromPool<MuzzleParticle>(kMuzzleGuid);
    auto* shell = FromPool<EjectParticle>(kShellGuid);
    ASSERT_NE(muzzle, nullptr);
    ASSERT_NE(shell, nullptr);
    shooter->transform()->SetPosition(glm::vec3(2.0f, 0.0f, 2.0f));
    // The muzzle's Initialize is a routine and needs a host to run it, while the shell's is a
    // plain call.
    pools->StartCoroutine(muzzle->Initialize(shooter));
    shell->Initialize(shooter);
    EXPECT_NE(muzzle->transform()->position(), glm::vec3(2.0f, 0.0f, 2.0f));  // placed at the end of the frame
    engine.Step();
    EXPECT_EQ(muzzle->transform()->position(), glm::vec3(2.0f, 0.0f, 2.0f));
    EXPECT_TRUE(muzzle->GetParticleSystem()->isPlaying());
    shooter->transform()->SetPosition(glm::vec3(5.0f, 0.0f, 2.0f));
    // No frame is stepped after the gun moves from x 2 to x 5: the muzzle keeps its old place,
    // while the shell already reads the new one.
    EXPECT_EQ(muzzle->transform()->position(), glm::vec3(2.0f, 0.0f, 2.0f));
    EXPECT_EQ(shell->transform()->position(), glm::vec3(5.0f, 0.0f, 2.0f));
    shell->Emit(3);
    EXPECT_EQ(shell->GetParticleSystem()->emittedCount(), 3);
}

TEST_F(BattleParticleTest, CastEffectScalesItsLifeTimeWithTheSkill)
{
    // With scaling, the spell's 3 s replace the particle's own 0.5 s: 3 * 60 = 180 frames against
    // 0.5 * 60 = 30. The cap of 400 leaves room for both.
    for (bool scale : {true, false}) {
        auto* cast = FromPool<CastEffectParticle>(kCastGuid);
        ASSERT_NE(cast, nullptr);
        cast->LifeTime = 0.5f;
        cast->ScaleLifeTimeWithSkillDuration = scale;
        cast->ScaleObjectWithSpellImpactRadius = true;
        cast->PositionOffset = glm::vec3(0.0f, 1.0f, 0.0f);
        const CastEffectSpell spell{3.0f, 2.0f};
        cast->Initialize(shooter, &spell);
        EXPECT_EQ(cast->ShowLifeTime(), !scale);
        EXPECT_EQ(cast->transform()->localScale(), glm::vec3(2.0f));
        EXPECT_EQ(cast->transform()->position(), shooter->transform()->position() + glm::vec3(0.0f, 1.0f, 0.0f));
        int frames = 0;
        while (cast->IsClaimed() && frames < 400) {
            engine.Step();
            ++frames;
        }
        EXPECT_NEAR(frames, scale ? 180 : 30, 2) << scale;
    }
}

TEST_F(BattleParticleTest, CastEffectReleasedWhenTheCastIsDone)
{
    auto* cast = FromPool<CastEffectParticle>(kCastGuid);
    // With no life time and a looping system, the release after the cast is the one end left to
    // this particle.
    cast->LifeTime = 0;
    cast->ReleaseOnAbilityCasted = true;
    cast->ReleaseDelay = 0.25f;
    cast->Initialize(shooter, nullptr);
    cast->PostStartCast();
    // The delay of 0.25 s is 15 frames, so the particle is still out after 10 frames and back
    // after 20.
    engine.StepFrames(10);
    EXPECT_TRUE(cast->IsClaimed());
    engine.StepFrames(10);
    EXPECT_FALSE(cast->IsClaimed());
}

TEST_F(BattleParticleTest, HomingParticleReachesAMovingTarget)
{
    auto* soul = engine::GameObject::Create("Soul")->AddComponent<HomingParticle>();
    soul->Speed = 6;
    auto* target = engine::GameObject::Create("Chest")->transform();
    target->SetPosition(glm::vec3(5.0f, 1.0f, 0.0f));
    soul->SetTarget(target);
    float last = glm::distance(soul->transform()->position(), target->position());
    int frames = 0;
    while (!soul->Arrived() && frames < 300) {
        // The target drifts 0.02 a frame. Speed 6, read as units per second, is 0.1 a frame, so
        // the gap of about 5.1 closes in well under the 120 frames allowed below.
        target->SetPosition(target->position() + glm::vec3(0.0f, 0.0f, 0.02f));
        engine.Step();
        const float now = glm::distance(soul->transform()->position(), target->position());
        // The gap may grow by the target's own step of 0.02 plus a little slack, but not by more.
        EXPECT_LE(now, last + 0.03f);
        last = now;
        ++frames;
    }
    ASSERT_TRUE(soul->Arrived());
    EXPECT_LT(frames, 120);
    target->SetPosition(target->position() + glm::vec3(0.0f, 0.0f, 0.02f));
    engine.Step();
    EXPECT_EQ(soul->transform()->position(), target->position());  // stays on it
}

}  // namespace
}  // namespace Valdrenn::testing
