// The generic ability talents: AbilityTalentAction<T> grants the skill
// ability T, WeaponAbilityTalentActionT<T> the default weapon attack T, and
// both raise their standard values by the build's skill-boost item perks
// and the owner's skill-boost dimension modifiers (GetSkillPerkValue). T is
// an ability component kind with a static TypeName, the name perks and
// modifiers give as their SkillType. Main thread only.
#pragma once

#include "abilities/SkillPerkValue.h"
#include "abilities/TalentAction.h"
#include "abilities/UnitAbility.h"
#include "combat/units/Unit.h"
#include "platform/engine/GameObject.h"

#include <memory>

namespace Valdrenn {

template <class T>
T* BaseAbilityTalentAction::LoadAbility(Unit& unit, std::int32_t talentSpent)
{
    auto self = std::static_pointer_cast<BaseAbilityTalentAction>(weak_from_this().lock());
    if (!self) {
        LogUnsharedTalent();
        return nullptr;
    }
    T* ability = unit.gameObject()->GetComponent<T>();
    if (ability == nullptr) {
        ability = unit.gameObject()->AddComponent<T>();
    }
    if (OverrideRune) {
        ability->Rune = OverrideRune->GetData();
    }
    ability->LoadAbilityData(std::move(self), talentSpent);
    ability->Init(unit);
    return ability;
}

template <class T>
class AbilityTalentAction : public BaseAbilityTalentAction {
public:
    // Loads the skill, lists it in Abilities (and in HiddenAbilities when
    // the talent hides it from the skill slots).
    void GiveAbility(Unit& unit, std::int32_t talentSpent) override
    {
        T* ability = this->template LoadAbility<T>(unit, talentSpent);
        if (ability == nullptr) {
            return;
        }
        ability->SetIsDefaultWeaponAbility(false);
        if (HideFromSkillSlot) {
            unit.HiddenAbilities.emplace_back(ability);
        }
        unit.Abilities.emplace_back(ability);
    }
    // The unit's ability of kind T, or null.
    T* GetAbility(Unit& unit) const { return unit.gameObject()->GetComponent<T>(); }
    float GetSkillPerkValue(float baseValue, SkillBoostTypes kind) override
    {
        return SkillPerkValue(*this, baseValue, kind, T::TypeName, true);
    }
};

template <class T>
class WeaponAbilityTalentActionT : public WeaponAbilityTalentAction {
public:
    // Loads the attack as the unit's default ability with the damage
    // modifier at `talentSpent` points (it is not listed in Abilities).
    void GiveAbility(Unit& unit, std::int32_t talentSpent) override
    {
        _unit = engine::Ref<Unit>(&unit);
        T* ability = this->template LoadAbility<T>(unit, talentSpent);
        if (ability == nullptr) {
            return;
        }
        ability->SetIsDefaultWeaponAbility(true);
        ability->DamageModifier = DamageModifier.GetValue(talentSpent, nullptr);
        unit.DefaultAbility = engine::Ref<UnitAbility>(ability);
    }
    T* GetAbility(Unit& unit) const { return unit.gameObject()->GetComponent<T>(); }
    float GetSkillPerkValue(float baseValue, SkillBoostTypes kind) override
    {
        return SkillPerkValue(*this, baseValue, kind, T::TypeName, false);
    }
    float* AttackDamageModifier(UnitAbility& attack) const override
    {
        T* typed = dynamic_cast<T*>(&attack);
        return typed != nullptr ? &typed->DamageModifier : nullptr;
    }

protected:
    // The unit the attack was last given to.
    engine::Ref<Unit> _unit;
};

}  // namespace Valdrenn
