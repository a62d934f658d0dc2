/*
 * Puts a StunEffect on a hit's target, lasting StunDuration as read at the owning modifier's roll.
 */
#include "dimensions/effects/StunDimensionUnitEffect.h"

#include "combat/effects/StatEffects.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"

VALDRENN_RECORD_TABLES(Valdrenn::StunDimensionUnitEffect)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(StunDimensionUnitEffect, DimensionUnitEffect);

void StunDimensionUnitEffect::Apply(const HitInfo* hit, UnitAbility* ability)
{
    (void)ability;
    // Casts and respawns pass a null hit, so those triggers do nothing for this kind.
    if (hit == nullptr || !hit->Target) return;
    hit->Target->AddEffect<StunEffect>(hit->Attacker.get(), ValueOf(StunDuration));
}

void StunDimensionUnitEffect::MergeWith(const DimensionUnitEffect& effect)
{
    // Only another stun adds its StunDuration; other kinds are ignored.
    if (const auto* other = dynamic_cast<const StunDimensionUnitEffect*>(&effect)) StunDuration += other->StunDuration;
}

}  // namespace Valdrenn
