// Adds its rolled value to one stat of the targeted units (BoostValue.Type
// says how); the stat computation reads it from Unit::DimensionParams.
#pragma once

#include "dimensions/DimensionParameter.h"

namespace Valdrenn {

class StatsBoostDimensionParameter : public DimensionParameter {
public:
    StatsBoostTypes Type = StatsBoostTypes::Damage;
    DimensionParameterValueData BoostValue;

    // 0 against another kind; else 1 when this value is at least the other's, else -1.
    std::int32_t CompareTo(const DimensionParameter* other) const override;
    // Type and BoostValue; the target is left out.
    std::int32_t GetHashCode() const override;
    // Adds the other's bounds when Target and Type are equal.
    void MergeWith(const DimensionParameter& parameter) override;
    std::string HandleRuntimeDescription(const std::string& description) const override;

protected:
    bool EqualMembers(const DimensionParameter& other) const override;
};
BOOST_DESCRIBE_STRUCT(StatsBoostDimensionParameter, (DimensionParameter), (Type, BoostValue))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::StatsBoostDimensionParameter)
