// The hero tests' battle: the weapon tests' map with heroes built in code
// (solvers, a gun, both unit cameras, a head with a child, a swirl), and a
// battle screen that records the calls of the hero. Bodies in HeroFixture.cpp.
#pragma once

#include "combat/hero/Hero.h"
#include "combat/testing/WeaponFixture.h"
#include "framework/Seam.h"

#include <string>
#include <vector>

namespace Valdrenn::testing {

class HeroTest : public WeaponTest {
protected:
    // A hero of the player team at `position`; the player's hero unless
    // `player` is false; B the behaviour kind. Not initialised yet.
    template <class B = WeaponUnitBehavior>
    FixedHero* MakeHero(glm::vec3 position, bool player = true, const std::string& name = "Hero")
    {
        FixedHero* hero = HeroUnit(position, name);
        hero->gameObject()->template AddComponent<B>();
        FinishHero(*hero, player);
        return hero;
    }

    // The battle HUD double records the hero's calls on its screen.
    BehaviourBattle& screen = battle;

private:
    // MakeHero before its behaviour: the object, solvers, gun, capsule, path
    // agent, animation player and the hero with its clips.
    static FixedHero* HeroUnit(glm::vec3 position, const std::string& name);
    // MakeHero after its behaviour: cameras, head, swirl, team, the player's
    // hero, and the animation set-up run now.
    void FinishHero(FixedHero& hero, bool player);
};

}  // namespace Valdrenn::testing
