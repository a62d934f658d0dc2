// The skill tests' small battle: the projectile fixture's units with bodies
// on the player and enemy teams and its pooled bullet and zone templates,
// a way to give a unit a skill from a talent (and rune) as the talent's
// grant does, and routines run on the pool manager stepped by frames.
// Bodies in SkillUnitsFixture.cpp.
#pragma once

#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/UnitAbility.h"
#include "combat/testing/ProjectileFixture.h"
#include "platform/engine/Coroutine.h"

#include <memory>
#include <vector>

namespace Valdrenn::testing {

class SkillUnitsTest : public ProjectileTest {
protected:
    SkillUnitsTest();

    // The skill A of `unit` from talent T (and `rune`), bound, set up and
    // listed among the unit's abilities.
    template <class A, class T>
    A* Give(Unit& unit, std::shared_ptr<T> talent = std::make_shared<T>(),
            std::shared_ptr<RuneAbilityTalentAction> rune = nullptr)
    {
        auto* ability = unit.gameObject()->template AddComponent<A>();
        ability->Rune = std::move(rune);
        talent->SetTalentSpent(1);
        ability->LoadAbilityData(talent, 1);
        ability->Init(unit);
        ability->LateInit(unit);
        unit.Abilities.emplace_back(ability);
        return ability;
    }

    // A unit at `position` whose cached position is set too.
    TestUnit* At(const glm::vec3& position, const std::shared_ptr<Team>& team, float maxHealth = 100);

    // Starts the routine on the pool manager and steps `frames` frames.
    void Run(engine::Routine routine, int frames = 1);

    // Steps frames until `seconds` of game time have passed.
    void Advance(float seconds);

    std::vector<engine::Coroutine> routines;
};

}  // namespace Valdrenn::testing
