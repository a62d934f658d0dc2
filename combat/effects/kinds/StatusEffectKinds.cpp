// The periodic, hit-handling, remover and marker status-effect kinds.
#include "combat/effects/kinds/StatusEffectKinds.h"

#include "app/SubsystemSeams.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "battle/BattleHud.h"
#include "combat/CombatRoutineHost.h"
#include "combat/CombatSettings.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/effects/StatEffects.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "framework/SeedRandom.h"
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

// Runs the effects that work over time or react to hits. Periodic kinds, thorns and the enemy
// check of the tough effect are coroutines on a host from CombatRoutineHost, others hook the
// carrier's damage or weapon events, and cleanse and strip end other effects at once. Guards on
// the handlers and routine handles keep a repeated Apply from adding a second subscription or
// loop. A routine that ends by itself clears its handle, which lets a later Apply start it again.
// A kind without a configured factor gets 0 here.
float FactorOf(std::string_view kind)
{
    const auto& factors = CombatSettings().AbilityEffectFactors;
    const auto found = factors.find(std::string(kind));
    return found == factors.end() ? 0.0f : found->second;
}

bool Beneficial(std::string_view kind)
{
    const auto& list = CombatSettings().BeneficialEffects;
    return std::find(list.begin(), list.end(), kind) != list.end();
}

// Ends every other effect on the carrier's object whose kind is (or is not) beneficial.
void EndEffects(AbilityEffect& self, bool beneficial)
{
    Unit* carrier = self.Target.get();
    if (carrier == nullptr || carrier->gameObject() == nullptr) {
        return;
    }
    for (AbilityEffect* effect : carrier->gameObject()->GetComponents<AbilityEffect>()) {
        // A kind missing from the beneficial list counts as harmful, so cleanse ends it and strip
        // leaves it. Self is skipped because it is ended once, after the loop.
        if (effect != &self && !effect->EffectDisabled && Beneficial(effect->EffectTypeName()) == beneficial) {
            effect->EndEffect();
        }
    }
    self.EndEffect();
}

// The comparisons are written so that NaN falls through to 0.
float Clamp01(float value) { return value > 0 ? (value < 1 ? value : 1.0f) : 0.0f; }

}  // namespace

// ---- periodic kinds ----

float PeriodicEffect::DamagePerSecond() const { return FactorOf(EffectTypeName()); }

// The configured factor is a share of maximum health per second. With factor 0.02, 500 maximum
// health, a DOT multiplier of 1 and an interval of 0.5, a tick is worth 5.
float PeriodicEffect::DamagePerTick() const
{
    const Unit* carrier = Target.get();
    if (carrier == nullptr) {
        return 0;
    }
    return DamagePerSecond() * carrier->UnitStats.MaxHealth * carrier->UnitStats.DOTMultiplier * Interval();
}

float PeriodicEffect::TotalDamageLeft() const
{
    // Resistance enters this forecast but not the tick itself, which hands the unreduced
    // DamagePerTick to Damage. With 5 per tick, 3 ticks left and a resistance factor of 0.8, the
    // result is 12.
    return DamagePerTick() * static_cast<float>(AmountOfTicksLeft) * ResistanceFactor();
}

// Counts whole intervals, so a duration of 5 at an interval of 2 gives 2. An interval that is not
// positive becomes an infinite quotient and returns the largest int32, whatever the duration. The
// range is checked before the cast because converting an out-of-range double to an integer is
// undefined.
std::int32_t PeriodicEffect::TicksIn(float duration) const
{
    const float interval = Interval();
    const double quotient = interval > 0 ? static_cast<double>(duration) / interval
                                         : std::numeric_limits<double>::infinity();
    if (std::isnan(quotient) || quotient <= 0) {
        return 0;
    }
    if (!(quotient < static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(quotient);
}

void PeriodicEffect::Apply()
{
    // A refresh during a running routine keeps the tick rhythm; the routine picks up the new
    // Duration after its next wait.
    if (Target.get() == nullptr || _tickRoutine.running()) {
        return;
    }
    _stopRequested = false;
    engine::Component* host = CombatRoutineHost(this);
    // The host is remembered because the routine has to be stopped on the component that started
    // it.
    _host = engine::Ref<engine::Component>(host);
    _tickRoutine = host->StartCoroutine(Ticks());
}

void PeriodicEffect::StopTicks()
{
    if (_inTick) {
        // Removed by its own tick (the carrier's death clean-up): the
        // routine ends itself once the hit returns.
        _stopRequested = true;
        return;
    }
    // Outside a tick the routine is suspended at its wait, so it can be stopped directly.
    if (engine::Component* host = _host.get(); host != nullptr && _tickRoutine.running()) {
        host->StopCoroutine(_tickRoutine);
    }
    _tickRoutine = engine::Coroutine();
}

void PeriodicEffect::OnEffectRemoved() { StopTicks(); }

engine::Routine PeriodicEffect::Ticks()
{
    // The first wait has not passed yet, so one tick is taken off in advance: duration 5 at
    // interval 1 starts at 4. The lower bound keeps a duration shorter than one interval at 0
    // instead of -1.
    AmountOfTicksLeft = std::max(0, TicksIn(Duration) - 1);
    while (true) {
        Unit* carrier = Target.get();
        if (carrier == nullptr || !carrier->IsAlive()) {
            // Cleared before EndEffect, so that StopTicks, reached through the removal hook, finds
            // nothing running and does not stop this coroutine from inside itself.
            _tickRoutine = engine::Coroutine();
            // A healing effect only loses its routine on a dead carrier and stays in place, while
            // a damaging one ends with the carrier.
            if (!Heals()) {
                EndEffect();
            }
            co_return;
        }
        co_yield engine::WaitForSeconds(Interval());
        // The carrier can die or vanish during the wait, so the earlier pointer must not be
        // reused. The continue leads back to the top, where the ending is handled.
        carrier = Target.get();
        if (carrier == nullptr || !carrier->IsAlive()) {
            continue;
        }
        AmountOfTicksLeft = TicksIn(Duration);
        HitInfo hit;
        hit.Attacker = Caster;
        hit.Target = engine::Ref<Unit>(carrier);
        hit.InfoObject = HitInfoObject(static_cast<engine::Object*>(this));
        hit.CriticalHit = false;
        // Brackets the hit, since Damage or Heal may remove this effect while the coroutine is
        // still executing.
        _inTick = true;
        if (Heals()) {
            hit.AmountHeal = DamagePerTick();
            carrier->Heal(hit);
        } else {
            hit.AmountDamage = DamagePerTick();
            hit.DamageType = TickDamageType();
            hit.HideVisualizeText = true;
            carrier->Damage(hit);
        }
        _inTick = false;
        if (_stopRequested) {
            _tickRoutine = engine::Coroutine();
            co_return;
        }
    }
}

float BleedEffect::Interval() const { return CombatSettings().BleedInterval; }
float BurnEffect::Interval() const { return CombatSettings().BurnInterval; }
float PoisonEffect::Interval() const { return CombatSettings().PoisonInterval; }
float HealingOverTimeEffect::Interval() const { return CombatSettings().HealingOverTimeHealInterval; }

// A resistance of 0.3 leaves 0.7. Values above 1 give 0, and a negative resistance does not raise
// the damage above its full amount.
float BleedEffect::ResistanceFactor() const
{
    const Unit* carrier = Target.get();
    return carrier != nullptr ? Clamp01(1.0f - carrier->UnitStats.BleedResistance) : 1.0f;
}
float BurnEffect::ResistanceFactor() const
{
    const Unit* carrier = Target.get();
    return carrier != nullptr ? Clamp01(1.0f - carrier->UnitStats.FireResistance) : 1.0f;
}
float PoisonEffect::ResistanceFactor() const
{
    const Unit* carrier = Target.get();
    return carrier != nullptr ? Clamp01(1.0f - carrier->UnitStats.PoisonResistance) : 1.0f;
}

// Leaves out DOTMultiplier, so what scales damage over time on the carrier does not scale its
// healing.
float HealingOverTimeEffect::DamagePerTick() const
{
    const Unit* carrier = Target.get();
    return carrier != nullptr ? DamagePerSecond() * carrier->UnitStats.MaxHealth * Interval() : 0.0f;
}

// ---- hit handlers ----

void CheatDeathEffect::Apply()
{
    Unit* carrier = Target.get();
    if (carrier == nullptr || _handler) {
        return;
    }
    _handler = carrier->PreReceiveDamageEvent.Subscribe([this](HitInfo& hit) { OnPreReceiveDamage(hit); });
}

void CheatDeathEffect::OnPreReceiveDamage(HitInfo& hit)
{
    Unit* carrier = Target.get();
    // Nothing here resets _procced, so one effect saves its carrier once and the next lethal hit
    // goes through.
    if (_procced || carrier == nullptr) {
        return;
    }
    // With 80 health and 20 shield, a hit of 90 passes unchanged and a hit of 120 is cancelled.
    if (!(hit.AmountDamage > carrier->Health()->Value() + carrier->Shield()->Value())) {
        return;
    }
    // Set before the heal, so a hit raised by its side effects cannot trigger a second save.
    _procced = true;
    hit.AmountDamage = 0;
    HitInfo heal;
    // HealPercentage is a fraction: 0.3 of 500 maximum health heals 150.
    heal.AmountHeal = carrier->UnitStats.MaxHealth * HealPercentage;
    heal.Target = engine::Ref<Unit>(carrier);
    heal.InfoObject = HitInfoObject(static_cast<engine::Object*>(this));
    carrier->Heal(heal);
    HitInfoExtensions::VisualizeCustomText("Cheat Death", carrier, HitInfoType::TalentAction);
}

void MarkEffect::Apply()
{
    Unit* carrier = Target.get();
    if (carrier == nullptr) {
        return;
    }
    carrier->UpdateUnitStats(false);
    if (!_handler) {
        // EffectFactor is read on each hit, so a refresh changes the strength without a new
        // subscription. A hit of 40 with factor 0.25 becomes 50.
        _handler = carrier->PreReceiveDamageEvent.Subscribe(
            [this](HitInfo& hit) { hit.AmountDamage += hit.AmountDamage * EffectFactor; });
    }
}

void MarkEffect::OnEffectRemoved()
{
    if (Unit* carrier = Target.get()) {
        carrier->UpdateUnitStats(false);
    }
    _handler.reset();
}

void ToughEffect::Apply()
{
    Unit* carrier = Target.get();
    if (carrier == nullptr || _handler) {
        return;
    }
    // The handler only reads the flag that CheckEnemies refreshes every half second, so the
    // reduction can lag that long behind the enemies' movement. While it is set, a hit of 100 with
    // DamageReduction 0.2 becomes 80.
    _handler = carrier->PreReceiveDamageEvent.Subscribe([this](HitInfo& hit) {
        if (_canProc) {
            hit.AmountDamage -= hit.AmountDamage * DamageReduction;
        }
    });
}

void ToughEffect::LateApply()
{
    if (_routine.running()) {
        return;
    }
    engine::Component* host = CombatRoutineHost(this);
    _host = engine::Ref<engine::Component>(host);
    _routine = host->StartCoroutine(CheckEnemies());
}

engine::Routine ToughEffect::CheckEnemies()
{
    while (Unit* carrier = Target.get()) {
        const TeamManager* teams = TeamManager::Instance();
        const std::size_t near =
            teams != nullptr ? teams->GetEnemiesWithinRange(carrier, carrier->LastTransformPosition, Range).size() : 0;
        // Three enemies in range switch the reduction on; two do not. Without a team manager the
        // count is 0 and it stays off.
        _canProc = near > 2;
        if (!carrier->IsAlive()) {
            break;
        }
        BattleHud().SetStatusEffectIconVisible(*carrier, *this, _canProc);
        co_yield engine::WaitForSeconds(0.5f);
    }
    _routine = engine::Coroutine();
}

void ToughEffect::OnEffectRemoved()
{
    // The handler goes first and unconditionally, while the routine needs its host to still exist.
    _handler.reset();
    if (engine::Component* host = _host.get(); host != nullptr && _routine.running()) {
        host->StopCoroutine(_routine);
    }
    _routine = engine::Coroutine();
}

void ThornsEffect::Apply()
{
    if (Target.get() == nullptr || _routine.running()) {
        return;
    }
    engine::Component* host = CombatRoutineHost(this);
    _host = engine::Ref<engine::Component>(host);
    _routine = host->StartCoroutine(Pulses());
}

engine::Routine ThornsEffect::Pulses()
{
    while (true) {
        Unit* carrier = Target.get();
        if (carrier == nullptr || !carrier->IsAlive()) {
            break;
        }
        if (const TeamManager* teams = TeamManager::Instance()) {
            for (Unit* enemy : teams->GetEnemiesWithinRange(carrier, carrier->LastTransformPosition, Range)) {
                HitInfo hit;
                hit.AmountDamage = Damage;
                hit.DamageType = DamageType::Physical;
                hit.Attacker = Caster;
                hit.Target = engine::Ref<Unit>(enemy);
                hit.InfoObject = HitInfoObject(static_cast<engine::Object*>(this));
                enemy->Damage(hit);
            }
        }
        // The wait follows the hits, so the first pulse has no delay. Carrier and enemies are
        // looked up again after it, which ends the loop for a carrier that died meanwhile and
        // strikes whoever is near now.
        co_yield engine::WaitForSeconds(_time);
    }
    _routine = engine::Coroutine();
}

void ThornsEffect::OnEffectRemoved()
{
    if (engine::Component* host = _host.get(); host != nullptr && _routine.running()) {
        host->StopCoroutine(_routine);
    }
    _routine = engine::Coroutine();
}

void BlindOnHitEffect::Apply()
{
    Unit* carrier = Target.get();
    if (carrier == nullptr || _handler) {
        return;
    }
    _handler = carrier->UnitWeapon().PostImpactEvent.Subscribe([this](HitInfo hit) { OnPostImpact(hit); });
}

void BlindOnHitEffect::OnPostImpact(const HitInfo& hit)
{
    Unit* carrier = Target.get();
    // Health link hits and damage over time are left out, so only the remaining weapon impacts
    // with a known attacker can blind.
    if (carrier == nullptr || hit.InfoObject2 == HealthLinkEffectType() || hit.Attacker.get() == nullptr ||
        HitInfoExtensions::IsDOT(hit)) {
        return;
    }
    // With BlindChance 0.25, a roll of 0.2 blinds and a roll of 0.3 does not.
    if (VelkoCore::SeedRandom::Default().NextDouble() > BlindChance) {
        return;
    }
    // The carrier's own hits name it as the attacker: the unit to blind is
    // the one it struck.
    Unit* struck = hit.Target.get();
    if (struck == nullptr || struck == carrier) {
        return;
    }
    struck->AddEffect<BlindEffect>(carrier, BlindDuration);
}

// ---- removers and markers ----

void CleanseEffect::Apply() { EndEffects(*this, false); }

// Passing true selects the listed beneficial kinds, the exact complement of what cleanse ends.
void StripEffect::Apply() { EndEffects(*this, true); }

void SilenceEffect::Apply()
{
    if (Unit* carrier = Target.get()) {
        // Interrupts the ability in progress with the same arguments as a stun, but leaves the
        // behaviour state alone, so the carrier can still move.
        carrier->StopAbility(true, false);
    }
}

}  // namespace Valdrenn
