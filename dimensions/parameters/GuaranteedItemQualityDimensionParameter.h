// A guaranteed item drop of one rarity among the dimension's rewards.
#pragma once

#include "dimensions/DimensionParameter.h"
#include "items/records/ItemEnums.h"

#include <memory>

namespace Valdrenn {

class DropDataInt;

class GuaranteedItemQualityDimensionParameter : public DimensionParameter {
public:
    Rarities Rarity = Rarities::None;
    DimensionParameterValueData Amount;

    // A counted drop of Rarity: the amount rounded half to even (clamped to
    // the int range, NaN as 0) over the item levels (min, max).
    std::shared_ptr<DropDataInt> ToDropData(std::int32_t itemLevelMin, std::int32_t itemLevelMax) const;

    std::int32_t GetHashCode() const override;
    void MergeWith(const DimensionParameter& parameter) override;
    std::string HandleRuntimeDescription(const std::string& description) const override;

protected:
    bool EqualMembers(const DimensionParameter& other) const override;
};
BOOST_DESCRIBE_STRUCT(GuaranteedItemQualityDimensionParameter, (DimensionParameter), (Rarity, Amount))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::GuaranteedItemQualityDimensionParameter)
