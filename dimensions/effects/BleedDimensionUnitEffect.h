// A bleed on the hit's target, caused by the attacker, for Duration (not on hits that come from a status effect).
#pragma once

#include "dimensions/effects/DimensionUnitEffect.h"

namespace Valdrenn {

class BleedDimensionUnitEffect : public DimensionUnitEffect {
public:
    DimensionParameterValueData Duration;

    void Apply(const HitInfo* hit, UnitAbility* ability) override;
    void MergeWith(const DimensionUnitEffect& effect) override;
};
BOOST_DESCRIBE_STRUCT(BleedDimensionUnitEffect, (DimensionUnitEffect), (Duration))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::BleedDimensionUnitEffect)
