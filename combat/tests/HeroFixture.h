// The hero tests' battle: the weapon tests' map with heroes built in code
// (solvers, a gun, both unit cameras, a head with a child, a swirl), and a
// battle screen that records the calls of the hero.
#pragma once

#include "combat/hero/Hero.h"
#include "combat/hero/HeroSeams.h"
#include "combat/tests/WeaponFixture.h"
#include "framework/Seam.h"
#include "platform/media/Cameras.h"
#include "platform/media/ParticleSystem.h"

#include <string>
#include <vector>

namespace Valdrenn::testing {

using FixedHero = Fixed<Hero>;

class RecordingHeroScreen : public IHeroBattleScreen {
public:
    std::vector<Unit*> abilityBinds;
    std::vector<bool> buttonClickable;
    void SetAbilities(Unit& hero) override { abilityBinds.push_back(&hero); }
    void SetPerspectiveButtonClickable(bool clickable) override { buttonClickable.push_back(clickable); }
};

class HeroTest : public WeaponTest {
protected:
    // A hero of the player team at `position`; the player's hero unless
    // `player` is false; B the behaviour kind. Not initialised yet.
    template <class B = WeaponUnitBehavior>
    FixedHero* MakeHero(glm::vec3 position, bool player = true, const std::string& name = "Hero")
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
        auto* hero = object->AddComponent<FixedHero>();
        hero->IdleClip = MadeClip("idle", 1);
        hero->MoveClip = MadeClip("move", 1);
        hero->AimIdle = MadeClip("aim-idle", 1);
        hero->AimClips = {MadeClip("aim-low", 1), MadeClip("aim-high", 1)};
        for (const char* clip : {"strafe-stand", "strafe-back", "strafe-left", "strafe-right", "strafe-forward"}) {
            hero->AimMoveClips.push_back(MadeClip(clip, 1));
        }
        object->template AddComponent<B>();
        auto camera = [&](const char* cameraName) {
            auto* child = engine::GameObject::Create(cameraName, object->transform());
            return engine::Ref<engine::VirtualCamera>(child->AddComponent<engine::VirtualCamera>());
        };
        hero->UnitCameraThirdPerson = camera("ThirdPersonCamera");
        hero->UnitCameraFirstPerson = camera("FirstPersonCamera");
        auto* head = engine::GameObject::Create("Head", object->transform());
        engine::GameObject::Create("Hair", head->transform());
        hero->HeadTransform = engine::Ref<engine::Transform>(head->transform());
        auto* swirl = engine::GameObject::Create("Swirl", object->transform());
        hero->Swirl = engine::Ref<engine::ParticleSystem>(swirl->AddComponent<engine::ParticleSystem>());
        engine::GameObject::Create("SwirlSparks", swirl->transform())->AddComponent<engine::ParticleSystem>();
        hero->SetTeam(teams->PlayerTeam());
        if (player) battle.hero = hero;
        engine::Routines::StartFree(hero->InitializeAnimancerUnit());
        engine.Step();
        return hero;
    }

    RecordingHeroScreen screen;
    VelkoCore::ScopedSeam<IHeroBattleScreen> screenInstalled{screen};
};

}  // namespace Valdrenn::testing
