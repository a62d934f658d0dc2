/*
 * Puts a MovementSlowEffect on a hit's target, lasting Duration as read at the owning modifier's
 * roll.
 */
#include "dimensions/effects/SlowDimensionUnitEffect.h"

#include "combat/effects/StatEffects.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"

VALDRENN_RECORD_TABLES(Valdrenn::SlowDimensionUnitEffect)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(SlowDimensionUnitEffect, DimensionUnitEffect);

void SlowDimensionUnitEffect::Apply(const HitInfo* hit, UnitAbility* ability)
{
    (void)ability;
    // Casts and respawns pass a null hit, so those triggers do nothing for this kind.
    if (hit == nullptr || !hit->Target) return;
    hit->Target->AddEffect<MovementSlowEffect>(hit->Attacker.get(), ValueOf(Duration));
}

void SlowDimensionUnitEffect::MergeWith(const DimensionUnitEffect& effect)
{
    // Only another slow adds its Duration; other kinds are ignored.
    if (const auto* other = dynamic_cast<const SlowDimensionUnitEffect*>(&effect)) Duration += other->Duration;
}

}  // namespace Valdrenn
