// A reward set fixed when the dimension is generated (its own id, or one
// drawn for the rarity); its rewards are granted.
#pragma once

#include "dimensions/DimensionIds.h"
#include "dimensions/DimensionParameter.h"
#include "items/records/ItemEnums.h"

namespace Valdrenn {

class RewardSetDimensionParameter : public DimensionParameter {
public:
    // 0: one is drawn.
    VelkoRewardSetId RewardSetId;
    // The rarities drawn for; None: those of the dimension.
    Valdrenn::Rarities Rarities = Valdrenn::Rarities::None;

    void MergeWith(const DimensionParameter& parameter) override { (void)parameter; }
    std::string HandleRuntimeDescription(const std::string& description) const override;
};
BOOST_DESCRIBE_STRUCT(RewardSetDimensionParameter, (DimensionParameter), (RewardSetId, Rarities))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::RewardSetDimensionParameter)
