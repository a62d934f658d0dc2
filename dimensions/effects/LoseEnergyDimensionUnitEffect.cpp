/*
 * Subtracts EnergyLoss, read at the owning modifier's roll, from the energy of a hit's target.
 */
#include "dimensions/effects/LoseEnergyDimensionUnitEffect.h"

#include "combat/units/AttributeValueFloat.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"

VALDRENN_RECORD_TABLES(Valdrenn::LoseEnergyDimensionUnitEffect)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(LoseEnergyDimensionUnitEffect, DimensionUnitEffect);

void LoseEnergyDimensionUnitEffect::Apply(const HitInfo* hit, UnitAbility* ability)
{
    (void)ability;
    if (hit == nullptr || !hit->Target) return;
    // Energy() can return null, and then the target is left unchanged.
    if (AttributeValueFloat* energy = hit->Target->Energy()) energy->SetValue(energy->Value() - ValueOf(EnergyLoss));
}

void LoseEnergyDimensionUnitEffect::MergeWith(const DimensionUnitEffect& effect)
{
    // Losses add up when merged; an effect of another kind fails the cast and changes nothing.
    if (const auto* other = dynamic_cast<const LoseEnergyDimensionUnitEffect*>(&effect)) EnergyLoss += other->EnergyLoss;
}

}  // namespace Valdrenn
