// A movement slow on the hit's target, caused by the attacker, for Duration.
#pragma once

#include "dimensions/effects/DimensionUnitEffect.h"

namespace Valdrenn {

class SlowDimensionUnitEffect : public DimensionUnitEffect {
public:
    DimensionParameterValueData Duration;

    void Apply(const HitInfo* hit, UnitAbility* ability) override;
    void MergeWith(const DimensionUnitEffect& effect) override;
};
BOOST_DESCRIBE_STRUCT(SlowDimensionUnitEffect, (DimensionUnitEffect), (Duration))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::SlowDimensionUnitEffect)
