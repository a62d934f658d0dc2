// Gives each targeted unit its own copy of a unit effect (Effect), which
// reads its values at this modifier's roll.
#pragma once

#include "dimensions/DimensionParameter.h"

#include <memory>

namespace Valdrenn {

class DimensionUnitEffect;

class DimensionEffectDimensionParameter : public DimensionParameter {
public:
    std::shared_ptr<DimensionUnitEffect> Effect;

    // The unit effect remembers this modifier as its owner.
    void StageEnterApply() override;
    // A copy of the effect set up on the unit, then the base behaviour.
    void ApplyParameterEffect(Unit& unit) override;
    // The effects merge into a copy, so the shared design-data effect never changes.
    void MergeWith(const DimensionParameter& parameter) override;
    std::string HandleRuntimeDescription(const std::string& description) const override;
    std::int32_t GetHashCode() const override;

protected:
    bool EqualMembers(const DimensionParameter& other) const override;
};
BOOST_DESCRIBE_STRUCT(DimensionEffectDimensionParameter, (DimensionParameter), (Effect))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::DimensionEffectDimensionParameter)
