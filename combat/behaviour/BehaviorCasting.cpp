// The behaviours' cast questions answered by the unit's casting and the
// ability's own rules: what runs when no scripted answer is installed.
#include "combat/behaviour/BehaviorSeams.h"

#include "abilities/records/AbilityData.h"
#include "abilities/TalentAction.h"
#include "abilities/UnitAbility.h"
#include "combat/units/Unit.h"

namespace Valdrenn {

// The unit's own answer is passed on unchanged, so false means that it refused the cast.
bool IBehaviorCasting::CastAbility(Unit& unit, UnitAbility& ability) { return unit.CastAbility(&ability); }

float IBehaviorCasting::CanCastTime(const UnitAbility& ability) { return ability.CanCastTime; }

bool IBehaviorCasting::HasEnoughEnergy(const UnitAbility& ability) { return ability.HasEnoughEnergy(); }

bool IBehaviorCasting::RequireTarget(const UnitAbility& ability) { return ability.RequireTarget; }

bool IBehaviorCasting::WaitForWeaponUseRate(const UnitAbility& ability) { return ability.WaitForWeaponUseRate; }

bool IBehaviorCasting::CanCastAuto(UnitAbility& ability) { return ability.CanCastAuto(); }

bool IBehaviorCasting::CanCast(UnitAbility& ability) { return ability.CanCast(); }

bool IBehaviorCasting::IsAvailable(UnitAbility& ability) { return ability.IsAvailable(); }

Unit* IBehaviorCasting::GetPreferredTarget(UnitAbility& ability) { return ability.GetPreferredTarget(); }

void IBehaviorCasting::SetPreferredTarget(UnitAbility& ability, Unit* target)
{
    // A null target is stored as well, which clears an earlier choice.
    ability.PreferredTarget = engine::Ref<Unit>(target);
}

float IBehaviorCasting::GetAbilityCastRange(UnitAbility& ability) { return ability.GetAbilityCastRange(); }

float IBehaviorCasting::AbilityAnimationSpeed(const UnitAbility& ability)
{
    return ability.StartCastAbilityData().AbilityAnimationSpeed;
}

bool IBehaviorCasting::NonInterruptable(const UnitAbility& ability)
{
    // An ability without a talent counts as interruptable.
    const auto& talent = ability.TalentAction();
    return talent != nullptr && talent->NonInterruptable;
}

bool IBehaviorCasting::SkipNonInterruptibleDirectMovement(const UnitAbility& ability)
{
    // Without a talent the answer is false, as in NonInterruptable.
    const auto& talent = ability.TalentAction();
    return talent != nullptr && talent->SkipNonInterruptibleDirectMovement;
}

bool IBehaviorCasting::GiveAbility(Unit& unit, BaseAbilityTalentAction& talent, std::int32_t talentSpent)
{
    // The grant's outcome is not taken from this call but found by searching the unit's lists
    // afterwards.
    talent.GiveAbility(unit, talentSpent);
    // Granted when one of the unit's abilities is now bound to this talent.
    for (const auto* list : {&unit.Abilities, &unit.HiddenAbilities}) {
        for (const auto& ability : *list) {
            // Compares addresses, not contents: an ability bound to an equal copy of the talent
            // does not count. One that was bound to this talent before the call does, so true
            // means the unit has the ability, not that it is new.
            if (ability && ability->TalentAction().get() == &talent) {
                return true;
            }
        }
    }
    // Reached when neither the visible nor the hidden abilities hold one bound to the talent.
    return false;
}

std::optional<std::int32_t> IBehaviorCasting::TalentUpAmount(const TalentAction& unlock)
{
    // No talent-up kind exists yet: unlocks add no points.
    (void)unlock;
    // Empty, which a caller can tell apart from an amount of zero.
    return std::nullopt;
}

std::optional<std::int32_t> IBehaviorCasting::RequiredLevel(const BaseAbilityTalentAction& entry)
{
    // Always holds a value here, even when the level is 0.
    return entry.RequiredLevel;
}

}  // namespace Valdrenn
