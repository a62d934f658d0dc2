// The status-effect kinds the stat computation reads: buffs and breaks of
// damage, armour, fire rate and movement, the root, the blind marker and the
// damage reduction that writes into the carrier's bonus stats. Each stat
// kind recomputes its carrier's stats (without refilling) when it starts and
// when it ends; the stat computation sums the factors of the kinds present.
// Components on the carrier's object, made by its registry. Main thread only.
#pragma once

#include "combat/effects/AbilityEffect.h"
#include "combat/units/BonusStatShare.h"
#include "platform/engine/Event.h"

#include <memory>

namespace Valdrenn {

class WarCryIncreasedDamageRune;
class TakeCoverEnergyOnDamageTakenRune;

// A kind that only changes the numbers of the stat computation.
class StatChangeEffect : public AbilityEffect {
protected:
    void Apply() override;
    void OnEffectRemoved() override;
};

#define VALDRENN_EFFECT_KIND(Kind)                                          \
    static constexpr const char* TypeName = #Kind;                          \
    std::string_view EffectTypeName() const override { return TypeName; }

class AttackBuffEffect : public StatChangeEffect {
public:
    VALDRENN_EFFECT_KIND(AttackBuffEffect)
    // The war cry's rune, when the cast carries one.
    std::shared_ptr<Valdrenn::WarCryIncreasedDamageRune> WarCryIncreasedDamageRune;
    // EffectFactor plus the rune's IncreasedDamage (0 without a rune).
    float GetEffectFactor() const;
};
class ArmorBuffEffect : public StatChangeEffect {
public:
    VALDRENN_EFFECT_KIND(ArmorBuffEffect)
};
class AttackSpeedEffect : public StatChangeEffect {
public:
    VALDRENN_EFFECT_KIND(AttackSpeedEffect)
};
class MovementSpeedEffect : public StatChangeEffect {
public:
    VALDRENN_EFFECT_KIND(MovementSpeedEffect)
    float SpeedFactorPercentage() const { return EffectFactor * 100.0f; }
};
class MovementSlowEffect : public StatChangeEffect {
public:
    VALDRENN_EFFECT_KIND(MovementSlowEffect)
};
class AttackSlowEffect : public StatChangeEffect {
public:
    VALDRENN_EFFECT_KIND(AttackSlowEffect)
};
class AttackBreakEffect : public StatChangeEffect {
public:
    VALDRENN_EFFECT_KIND(AttackBreakEffect)
};
class ArmorBreakEffect : public StatChangeEffect {
public:
    VALDRENN_EFFECT_KIND(ArmorBreakEffect)
};
// Movement speed 0 while it lasts; at its end the behaviour state is None.
class RootEffect : public StatChangeEffect {
public:
    VALDRENN_EFFECT_KIND(RootEffect)

protected:
    void OnEffectRemoved() override;
};
// Holds the carrier: its ability stops, its behaviour is Stunned and its
// agent does not move while the stun lasts; casting checks for it. At the
// end the stats are recomputed and the behaviour is None again.
class StunEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(StunEffect)

protected:
    void Apply() override;
    void Update() override;
    void OnEffectRemoved() override;
};
// A marker: skill efficiency tested for blindness is 0.
class BlindEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(BlindEffect)

protected:
    void Apply() override {}
};

// Adds EffectFactor to the carrier's bonus DamageReductionPercentage while
// it lasts; a refresh replaces its share instead of adding a second one.
// The share is taken back only while the carrier still holds it: a respawn
// clears the bonus block, so an effect that outlived one takes nothing back,
// and a removal never leaves the bonus below 0.
class DamageReductionEffect : public AbilityEffect {
public:
    VALDRENN_EFFECT_KIND(DamageReductionEffect)
    // The take-cover rune: every hit the carrier takes while the effect
    // lasts gives it the rune's Energy.
    std::shared_ptr<TakeCoverEnergyOnDamageTakenRune> EnergyOnDamageRune;
    // The share held now (0 once a respawn cleared it).
    float HeldShare() const;

protected:
    void Apply() override;
    void OnEffectRemoved() override;
    void CopyKindStateTo(AbilityEffect& copy) const override { (void)copy; }

private:
    BonusStatShare _sumEffect;
    engine::EventSubscription _handler;
};

#undef VALDRENN_EFFECT_KIND

}  // namespace Valdrenn
