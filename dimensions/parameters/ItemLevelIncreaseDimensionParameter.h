// Widens the item-level range of the dimension's rewards (the low end by
// the truncated MinValue, the high end by MaxValue; the roll is not used).
#pragma once

#include "dimensions/DimensionParameter.h"

namespace Valdrenn {

class ItemLevelIncreaseDimensionParameter : public DimensionParameter {
public:
    DimensionParameterValueData Value;

    std::int32_t GetHashCode() const override;
    void MergeWith(const DimensionParameter& parameter) override;
    std::string HandleRuntimeDescription(const std::string& description) const override;

protected:
    bool EqualMembers(const DimensionParameter& other) const override;
};
BOOST_DESCRIBE_STRUCT(ItemLevelIncreaseDimensionParameter, (DimensionParameter), (Value))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::ItemLevelIncreaseDimensionParameter)
