// The status-effect kinds beyond the stat kinds (StatEffects.h): the four
// periodic kinds (bleed, burn, poison, healing over time), the kinds that
// hook the carrier's damage or weapon events (cheat death, mark, tough,
// thorns, blind on hit), the removers (cleanse, strip) and the markers other
// code asks for (free cast, immunity, invincible, silence).
//
// Every handler or routine a kind starts exists once per effect: a refresh
// that runs Apply again adds no second one, and removal takes handlers out
// and stops routines. Routines run on the combat routine host (the game
// manager's object) and never touch an effect once it was removed.
// Components on the carrier's object, made by its registry. Main thread only.
#pragma once

#include "combat/effects/AbilityEffect.h"
#include "combat/units/HitInfo.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"

#include <cstdint>

namespace Valdrenn {

#define VALDRENN_EFFECT_KIND(Kind)                                          \
    static constexpr const char* TypeName = #Kind;                          \
    std::string_view EffectTypeName() const override { return TypeName; }

// Damage (or healing) in ticks of Interval seconds. The strength is the
// kind's entry in the Game group's factor table, a share of the carrier's
// maximum health per second; the effect's own EffectFactor plays no part.
// The first tick comes one interval after the effect was applied; a refresh
// keeps the running rhythm and changes only the remaining duration. The
// base countdown ends the effect; the ticks never count it down.
class PeriodicEffect : public AbilityEffect, public IDamageOverTimeEffect {
public:
    // Ticks still to come (display only).
    std::int32_t AmountOfTicksLeft = 0;

    // Read from the design data at every use.
    virtual float Interval() const = 0;
    float DamagePerSecond() const;
    virtual float DamagePerTick() const;
    float TotalDamageLeft() const override;
    bool TickRoutineRunning() const { return _tickRoutine.running(); }

protected:
    void Apply() override;
    void OnEffectRemoved() override;

    // The carrier's share of a tick kept after its resistance (1: none).
    virtual float ResistanceFactor() const { return 1.0f; }
    virtual DamageType TickDamageType() const { return DamageType::Physical; }
    // Healing kinds heal, never destroy themselves on a dead carrier and
    // show their numbers.
    virtual bool Heals() const { return false; }

    // Whole ticks in `duration`; a duration without a finite quotient (the
    // float maximum, a zero interval) counts as the largest int.
    std::int32_t TicksIn(float duration) const;

private:
    engine::Routine Ticks();
    void StopTicks();

    engine::Coroutine _tickRoutine;
    engine::Ref<engine::Component> _host;
    bool _inTick = false;
    bool _stopRequested = false;
};

class BleedEffect : public PeriodicEffect {
public:
    VALDRENN_EFFECT_KIND(BleedEffect)
    float Interval() const override;

protected:
    float ResistanceFactor() const override;
    DamageType TickDamageType() const override { return DamageType::Bleed; }
};
class BurnEffect : public PeriodicEffect {
public:
    VALDRENN_EFFECT_KIND(BurnEffect)
    float Interval() const override;

protected:
    float ResistanceFactor() const override;
    DamageType TickDamageType() const override { return DamageType::Fire; }
};
class PoisonEffect : public PeriodicEffect {
public:
    VALDRENN_EFFECT_KIND(PoisonEffect)
    float Interval() const override;

protected:
    float ResistanceFactor() const override;
    DamageType TickDamageType() const override { return DamageType::Poison; }
};
// Heals in ticks; no damage-over-time multiplier and no resistance.
class HealingOverTimeEffect : public PeriodicEffect {
public:
    VALDRENN_EFFECT_KIND(HealingOverTimeEffect)
    float Interval() const override;
    float DamagePerTick() const override;

protected:
    bool Heals() const override { return true; }
};

// One rescue from a hit above health plus shield: the hit deals nothing and
// the carrier heals HealPercentage of its maximum health.
class CheatDeathEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(CheatDeathEffect)
    float HealPercentage = 0;
    bool Procced() const { return _procced; }

protected:
    void Apply() override;
    void OnEffectRemoved() override { _handler.reset(); }

private:
    void OnPreReceiveDamage(HitInfo& hit);
    bool _procced = false;
    engine::EventSubscription _handler;
};

// The carrier takes damage × (1 + EffectFactor).
class MarkEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(MarkEffect)

protected:
    void Apply() override;
    void OnEffectRemoved() override;

private:
    engine::EventSubscription _handler;
};

// With three or more enemies within Range the carrier takes damage ×
// (1 - DamageReduction); the icon shows only then. The enemy count is
// checked every 0.5 s from LateApply (which runs only for kinds with icons).
class ToughEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(ToughEffect)
    float Range = 0;
    float DamageReduction = 0;
    bool CanProc() const { return _canProc; }

protected:
    void Apply() override;
    void LateApply() override;
    void OnEffectRemoved() override;

private:
    engine::Routine CheckEnemies();
    engine::EventSubscription _handler;
    engine::Coroutine _routine;
    engine::Ref<engine::Component> _host;
    bool _canProc = false;
};

// Hits every enemy within Range of the carrier for Damage, at once and then
// every 1 s, while the carrier lives.
class ThornsEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(ThornsEffect)
    float Range = 0;
    float Damage = 0;

protected:
    void Apply() override;
    void OnEffectRemoved() override;

private:
    engine::Routine Pulses();
    engine::Coroutine _routine;
    engine::Ref<engine::Component> _host;
    float _time = 1;
};

// Each hit the carrier deals (its weapon's after-impact event) blinds the
// unit it struck for BlindDuration with chance BlindChance. Hits of the
// dimension health link, hits without an attacker and damage-over-time
// hits are skipped, and so are hits on the carrier itself.
class BlindOnHitEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(BlindOnHitEffect)
    float BlindChance = 0;
    float BlindDuration = 0;

protected:
    void Apply() override;
    void OnEffectRemoved() override { _handler.reset(); }

private:
    void OnPostImpact(const HitInfo& hit);
    engine::EventSubscription _handler;
};

// Ends every effect on the carrier whose kind is not beneficial (Game
// group), then itself.
class CleanseEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(CleanseEffect)

protected:
    void Apply() override;
};
// Ends every beneficial effect on the carrier, then itself.
class StripEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(StripEffect)

protected:
    void Apply() override;
};

// Markers: the casting rules, the registry and the damage step ask for them.
class FreeCastEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(FreeCastEffect)

protected:
    void Apply() override {}
};
class ImmunityEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(ImmunityEffect)

protected:
    void Apply() override {}
};
class InvincibleEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(InvincibleEffect)

protected:
    void Apply() override {}
};
// Stops the carrier's current ability; casting skills is refused while it lasts.
class SilenceEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(SilenceEffect)

protected:
    void Apply() override;
};

#undef VALDRENN_EFFECT_KIND

}  // namespace Valdrenn
