// Casting on the unit: the refusals of CastAbility, the cast routine with
// its two phases and events, and StopAbility.
#include "abilities/UnitAbility.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/effects/StatEffects.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"

namespace Valdrenn {

namespace {
constexpr const char* kSilenceEffect = "SilenceEffect";
}

bool Unit::CastAbility(UnitAbility* ability)
{
    if (ability == nullptr || CurrentActiveAbility) {
        return false;
    }
    if (_unitWeapon->IsReloading || CurrentGlobalSpellCooldownTime > 0 || ability->IsOnCooldown() ||
        !ability->HasEnoughEnergy()) {
        return false;
    }
    if (!ability->IsDefaultWeaponAbility() && GetEffectByType(kSilenceEffect) != nullptr) {
        return false;
    }
    // The ability's own conditions run before the stun test.
    if (!ability->CanCast() || HasEffect<StunEffect>()) {
        return false;
    }
    CurrentActiveAbility = engine::Ref<UnitAbility>(ability);
    _castRoutine = StartCoroutine(CastRoutine(engine::Ref<UnitAbility>(ability)));
    return true;
}

engine::Routine Unit::CastRoutine(engine::Ref<UnitAbility> ability)
{
    StartCasting();
    if (UnitBehavior* behavior = Behavior()) {
        // Through None, so that entering Casting is always a change.
        behavior->SetUnitState(UnitState::None);
        behavior->SetUnitState(UnitState::Casting);
    }
    PreCastAbilityEvent.Invoke(ability.get());

    if (UnitAbility* casting = ability.get()) {
        _castPhaseRoutine = StartCoroutine(casting->InternalCastAbility());
        co_yield _castPhaseRoutine;
    }
    PostCastAbilityEvent.Invoke(ability.get());

    if (UnitAbility* casting = ability.get()) {
        _finishPhaseRoutine = StartCoroutine(casting->InternalFinishCasting());
        co_yield _finishPhaseRoutine;
    }
    FinishCastAbilityEvent.Invoke(ability.get());

    if (UnitBehavior* behavior = Behavior(); behavior != nullptr && behavior->CurrentUnitState() == UnitState::Casting) {
        behavior->SetUnitState(UnitState::None);
    }
    EndCasting();
    CurrentActiveAbility = nullptr;
    _castPhaseRoutine = {};
    _finishPhaseRoutine = {};
    _castRoutine = {};
}

void Unit::StopAbility(bool executeEvent, bool refundCooldown)
{
    if (UnitAbility* ability = CurrentActiveAbility.get()) {
        ability->Interrupt(refundCooldown);
        if (executeEvent) {
            CastAbilityCanceledEvent.Invoke(ability);
        }
    }
    CurrentActiveAbility = nullptr;
    // Copies: stopping may end the routine that holds these handles.
    const engine::Coroutine cast = std::exchange(_castRoutine, {});
    const engine::Coroutine phase = std::exchange(_castPhaseRoutine, {});
    const engine::Coroutine finish = std::exchange(_finishPhaseRoutine, {});
    for (const engine::Coroutine& routine : {phase, finish, cast}) {
        if (routine && routine.running()) {
            StopCoroutine(routine);
        }
    }
    if (UnitBehavior* behavior = Behavior()) {
        behavior->SetUnitState(UnitState::None);
    }
}

}  // namespace Valdrenn
