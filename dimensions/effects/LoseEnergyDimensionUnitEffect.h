// Lowers the hit target's energy by EnergyLoss (the attribute clamps it).
#pragma once

#include "dimensions/effects/DimensionUnitEffect.h"

namespace Valdrenn {

class LoseEnergyDimensionUnitEffect : public DimensionUnitEffect {
public:
    DimensionParameterValueData EnergyLoss;

    void Apply(const HitInfo* hit, UnitAbility* ability) override;
    void MergeWith(const DimensionUnitEffect& effect) override;
};
BOOST_DESCRIBE_STRUCT(LoseEnergyDimensionUnitEffect, (DimensionUnitEffect), (EnergyLoss))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::LoseEnergyDimensionUnitEffect)
