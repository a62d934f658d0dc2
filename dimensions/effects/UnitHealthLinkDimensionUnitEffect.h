// Shares the damage and healing a unit of kind UnitId receives equally with
// its living allies of the same class; the shares are marked so that they
// are never shared again.
#pragma once

#include "dimensions/effects/DimensionUnitEffect.h"

namespace Valdrenn {

class UnitHealthLinkDimensionUnitEffect : public DimensionUnitEffect {
public:
    VelkoUnitId UnitId;

    void Apply(const HitInfo* hit, UnitAbility* ability) override { (void)hit, (void)ability; }
    // Only on units of kind UnitId.
    void Setup(Unit& unit) override;
    void ApplyRef(HitInfo& hitInfo) override;
    // Names the linked unit ("{UnitId}"), or leaves the unit-type text to fill it.
    std::string GetDescription(const std::string& description, const DimensionEffectDimensionParameter& param,
                               DescriptionValueList& values) const override;
    // Forgets the cached unit record of UnitId.
    void ValueChanged() { UnitId.ClearCache(); }
};
BOOST_DESCRIBE_STRUCT(UnitHealthLinkDimensionUnitEffect, (DimensionUnitEffect), (UnitId))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::UnitHealthLinkDimensionUnitEffect)
