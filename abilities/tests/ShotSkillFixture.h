// The skill tests' fixture: the projectile fixture's units and templates
// with the shooter at the origin, and skills given to a unit as its talent
// copy would give them (values loaded, Init, the rune, LateInit). Bodies
// in ShotSkillFixture.cpp.
#pragma once

#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/UnitAbility.h"
#include "combat/testing/ProjectileFixture.h"

#include <memory>

namespace Valdrenn::testing {

class SkillTest : public ProjectileTest {
protected:
    SkillTest();

    // The skill A of `talent` on `unit`, listed in its Abilities, with the
    // test bullet and zone as its templates.
    template <class A, class T>
    A* Give(Unit& unit, std::shared_ptr<T> talent, std::shared_ptr<RuneAbilityTalentAction> rune = nullptr)
    {
        if (!talent->ProjectileAssetReference.RuntimeKeyIsValid()) talent->ProjectileAssetReference.AssetGUID = kBulletGuid;
        if (!talent->AreaEffectAssetReference.RuntimeKeyIsValid()) talent->AreaEffectAssetReference.AssetGUID = kZoneGuid;
        auto* ability = unit.gameObject()->template AddComponent<A>();
        ability->Rune = std::move(rune);
        ability->LoadAbilityData(talent, 1);
        ability->Init(unit);
        ability->SetIsDefaultWeaponAbility(false);
        unit.Abilities.emplace_back(ability);
        ability->LateInit(unit);
        return ability;
    }

    // An enemy at `position` (its cached position set too).
    TestUnit* Enemy(const glm::vec3& position);

    float DamageOn(Unit* unit);

    // Steps until `seconds` of game time have passed.
    void RunFor(double seconds);
};

}  // namespace Valdrenn::testing
