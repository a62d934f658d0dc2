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

// Raises only when someone listens (a raise without listeners still pays
// for its bookkeeping, and most units' post-cast and finish events have none).
void Raise(const EngineAbilityEvent& event, UnitAbility* ability)
{
    if (event.listenerCount() > 0) event.Invoke(ability);
}
}  // namespace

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
    Raise(PreCastAbilityEvent, ability.get());

    // The two phases run nested in the cast routine, so stopping it stops
    // whichever phase runs (and a phase that ends goes on in the same step);
    // the steps that need no waiting run at once, without a routine.
    if (UnitAbility* casting = ability.get()) {
        co_yield casting->BeginCastAbility();
    }
    if (UnitAbility* casting = ability.get()) {
        co_yield casting->EndCastAbility();
    }
    Raise(PostCastAbilityEvent, ability.get());

    if (UnitAbility* casting = ability.get()) {
        co_yield casting->BeginFinishCasting();
    }
    Raise(FinishCastAbilityEvent, ability.get());

    if (UnitBehavior* behavior = Behavior(); behavior != nullptr && behavior->CurrentUnitState() == UnitState::Casting) {
        behavior->SetUnitState(UnitState::None);
    }
    EndCasting();
    CurrentActiveAbility = nullptr;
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
    // Stopping the cast routine destroys the phase nested in it.
    if (const engine::Coroutine cast = std::exchange(_castRoutine, {}); cast && cast.running()) {
        StopCoroutine(cast);
    }
    if (UnitBehavior* behavior = Behavior()) {
        behavior->SetUnitState(UnitState::None);
    }
}

}  // namespace Valdrenn
