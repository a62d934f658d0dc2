// Adds units of one kind to the stage's spawns (DimensionStage::Init).
#pragma once

#include "combat/records/UnitIds.h"
#include "dimensions/DimensionParameter.h"

namespace Valdrenn {

class SpawnInfoDimensionParameter : public DimensionParameter {
public:
    VelkoUnitId UnitId;
    DimensionParameterValueData Amount;

    // The amount rounded half to even (NaN 0, clamped to the int range).
    std::int32_t SpawnAmount() const { return RoundedAmount(GetValue(Amount)); }

    std::int32_t GetHashCode() const override;
    void MergeWith(const DimensionParameter& parameter) override;
    std::string HandleRuntimeDescription(const std::string& description) const override;

protected:
    bool EqualMembers(const DimensionParameter& other) const override;
};
BOOST_DESCRIBE_STRUCT(SpawnInfoDimensionParameter, (DimensionParameter), (UnitId, Amount))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::SpawnInfoDimensionParameter)
