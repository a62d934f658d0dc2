// The stat kinds: recompute the carrier's stats when they start and end.
#include "combat/effects/StatEffects.h"

#include "abilities/runes/RuneKinds.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/Unit.h"

namespace Valdrenn {

namespace {
// Effects here act on their carrier through the Apply and OnEffectRemoved hooks. The plain stat
// kinds only trigger a recompute, while the root, the stun and the damage reduction also touch
// behaviour state, bonus stats or events. Target is resolved again in each hook because the
// carrier may be gone by then, and a null one skips whatever needs the unit.
void Recompute(const engine::Ref<Unit>& target)
{
    if (Unit* unit = target.get()) {
        unit->UpdateUnitStats(false);
    }
}
}  // namespace

float AttackBuffEffect::GetEffectFactor() const
{
    // An EffectFactor of 0.2 with a rune value of 0.1 gives 0.3.
    return EffectFactor + (WarCryIncreasedDamageRune ? WarCryIncreasedDamageRune->GetValue(WarCryIncreasedDamageRune->IncreasedDamage, 0) : 0.0f);
}

void StatChangeEffect::Apply() { Recompute(Target); }

void StatChangeEffect::OnEffectRemoved() { Recompute(Target); }

void RootEffect::OnEffectRemoved()
{
    StatChangeEffect::OnEffectRemoved();
    if (Unit* unit = Target.get()) {
        if (UnitBehavior* behavior = unit->Behavior()) {
            behavior->SetUnitState(UnitState::None);
        }
    }
}

void StunEffect::Apply()
{
    Unit* unit = Target.get();
    if (unit == nullptr) {
        return;
    }
    unit->StopAbility(true, false);
    if (UnitBehavior* behavior = unit->Behavior()) {
        behavior->SetUnitState(UnitState::Stunned);
        behavior->IsStunned = true;
    }
}

void StunEffect::Update()
{
    AbilityEffect::Update();
    // Tested after the base update, so an effect that is disabled or out of time by then does not
    // force the speed back to 0.
    if (EffectDisabled || !(Duration > 0)) {
        return;
    }
    if (Unit* unit = Target.get()) {
        if (UnitBehavior* behavior = unit->Behavior()) {
            behavior->ApplyMovementSpeed(0);
        }
    }
}

void StunEffect::OnEffectRemoved()
{
    Unit* unit = Target.get();
    if (unit == nullptr) {
        return;
    }
    unit->UpdateUnitStats(false);
    if (UnitBehavior* behavior = unit->Behavior()) {
        behavior->SetUnitState(UnitState::None);
        behavior->IsStunned = false;
    }
}

float DamageReductionEffect::HeldShare() const
{
    const Unit* unit = Target.get();
    return unit != nullptr ? _sumEffect.Held(*unit) : 0.0f;
}

void DamageReductionEffect::Apply()
{
    Unit* unit = Target.get();
    if (unit == nullptr) {
        return;
    }
    // Taking the old share out first keeps a refresh from stacking: with 0.1 from elsewhere and
    // 0.2 held, a new factor of 0.3 goes from 0.3 to 0.1 to 0.4, not to 0.6.
    _sumEffect.Remove(*unit, unit->BonusUnitStats.DamageReductionPercentage);
    _sumEffect.Add(*unit, unit->BonusUnitStats.DamageReductionPercentage, EffectFactor);
    unit->UpdateUnitStats(false);
    // One subscription serves every refresh, otherwise a hit would pay the energy twice. The rune
    // is read at the time of the hit.
    if (!_handler) {
        _handler = unit->PostReceiveDamageEvent.Subscribe([this](HitInfo hit) {
            Unit* carrier = Target.get();
            if (EnergyOnDamageRune && carrier != nullptr && hit.Target.get() == carrier) {
                carrier->Energy()->SetValue(carrier->Energy()->Value() +
                                            EnergyOnDamageRune->GetValue(EnergyOnDamageRune->Energy, 0));
            }
        });
    }
}

void DamageReductionEffect::OnEffectRemoved()
{
    // Dropped ahead of the null check, because the handler captures this and must go even when the
    // carrier no longer exists.
    _handler.reset();
    EnergyOnDamageRune.reset();
    Unit* unit = Target.get();
    if (unit == nullptr) {
        return;
    }
    _sumEffect.Remove(*unit, unit->BonusUnitStats.DamageReductionPercentage);
    unit->UpdateUnitStats(false);
}

}  // namespace Valdrenn
