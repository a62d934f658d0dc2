// A stun on the hit's target, caused by the attacker, for StunDuration.
#pragma once

#include "dimensions/effects/DimensionUnitEffect.h"

namespace Valdrenn {

class StunDimensionUnitEffect : public DimensionUnitEffect {
public:
    DimensionParameterValueData StunDuration;

    void Apply(const HitInfo* hit, UnitAbility* ability) override;
    void MergeWith(const DimensionUnitEffect& effect) override;
};
BOOST_DESCRIBE_STRUCT(StunDimensionUnitEffect, (DimensionUnitEffect), (StunDuration))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::StunDimensionUnitEffect)
