// The skill tests' small battle: the projectile fixture's units with bodies
// on the player and enemy teams and its pooled bullet and zone templates,
// a way to give a unit a skill from a talent (and rune) as the talent's
// grant does, and routines run on the pool manager stepped by frames.
#pragma once

#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/UnitAbility.h"
#include "combat/tests/ProjectileFixture.h"
#include "platform/engine/Coroutine.h"

#include <cmath>
#include <memory>
#include <vector>

namespace Valdrenn::testing {

class SkillUnitsTest : public ProjectileTest {
protected:
    SkillUnitsTest()
    {
        shooter->transform()->SetPosition(glm::vec3(0.0f));
        shooter->LastTransformPosition = glm::vec3(0.0f);
    }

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
    TestUnit* At(const glm::vec3& position, const std::shared_ptr<Team>& team, float maxHealth = 100)
    {
        TestUnit* unit = Body(position, team);
        unit->statsToInstall.MaxHealth = maxHealth;
        unit->UpdateUnitStats(true);
        unit->LastTransformPosition = position;
        return unit;
    }

    // Starts the routine on the pool manager and steps `frames` frames.
    void Run(engine::Routine routine, int frames = 1)
    {
        routines.push_back(pools->StartCoroutine(std::move(routine)));
        engine.StepFrames(frames);
    }

    // Steps frames until `seconds` of game time have passed.
    void Advance(float seconds) { engine.StepFrames(static_cast<int>(std::lround(seconds * 60.0f))); }

    std::vector<engine::Coroutine> routines;
};

}  // namespace Valdrenn::testing
