/*
 * Builds the hero under test in two steps, which leaves a test room to change the hero in between.
 * HeroUnit makes the object with its solvers, gun, collider, path agent and clips. FinishHero then
 * adds cameras, head and swirl to that same object, joins the player's team and starts the hero's
 * initialising routine, so it has to come second.
 */
#include "combat/tests/HeroFixture.h"

#include "platform/animation/Animancer.h"
#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/media/Feedback.h"
#include "platform/media/ParticleSystem.h"
#include "platform/navigation/AIPath.h"
#include "platform/physics/Collider.h"

namespace Valdrenn::testing {


FixedHero* HeroTest::HeroUnit(glm::vec3 position, const std::string& name)
{
    auto* object = engine::GameObject::Create(name);
    object->transform()->SetPosition(position);
    for (const char* solver : {"AimIK", "LookAtIK", "LimbIK", "FullBodyBipedIK", "SecondHandOnGun"}) {
        engine::GameObject::Create(solver, object->transform())->AddComponent<engine::IKSolver>();
    }
    Gun(*object, false);
    object->AddComponent<engine::CapsuleCollider>()->SetCenter(glm::vec3(0, 1, 0));
    object->AddComponent<engine::AIPath>();
    object->AddComponent<engine::AnimancerComponent>();
    // Added after the solvers, gun, collider and agent, because adding a component runs its
    // start-up at once and the hero's can then find them.
    auto* hero = object->AddComponent<FixedHero>();
    hero->IdleClip = MadeClip("idle", 1);
    hero->MoveClip = MadeClip("move", 1);
    hero->AimIdle = MadeClip("aim-idle", 1);
    hero->AimClips = {MadeClip("aim-low", 1), MadeClip("aim-high", 1)};
    for (const char* clip : {"strafe-stand", "strafe-back", "strafe-left", "strafe-right", "strafe-forward"}) {
        hero->AimMoveClips.push_back(MadeClip(clip, 1));
    }
    return hero;
}

void HeroTest::FinishHero(FixedHero& hero, bool player)
{
    engine::GameObject* object = hero.gameObject();
    auto camera = [&](const char* cameraName) {
        auto* child = engine::GameObject::Create(cameraName, object->transform());
        return engine::Ref<engine::VirtualCamera>(child->AddComponent<engine::VirtualCamera>());
    };
    hero.UnitCameraThirdPerson = camera("ThirdPersonCamera");
    hero.UnitCameraFirstPerson = camera("FirstPersonCamera");
    auto* head = engine::GameObject::Create("Head", object->transform());
    engine::GameObject::Create("Hair", head->transform());
    hero.HeadTransform = engine::Ref<engine::Transform>(head->transform());
    auto* swirl = engine::GameObject::Create("Swirl", object->transform());
    hero.Swirl = engine::Ref<engine::ParticleSystem>(swirl->AddComponent<engine::ParticleSystem>());
    engine::GameObject::Create("SwirlSparks", swirl->transform())->AddComponent<engine::ParticleSystem>();
    hero.SetTeam(teams->PlayerTeam());
    if (player) driver.SetPlayerHero(&hero);
    // Team, cameras and, for a player, the driver's hero are set before the routine starts, so it
    // sees them from its first line; the step after it lets the routine go on for a frame.
    engine::Routines::StartFree(hero.InitializeAnimancerUnit());
    engine.Step();
}

}  // namespace Valdrenn::testing
