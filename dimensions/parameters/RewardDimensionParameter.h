// One grantable object given as a dimension reward.
#pragma once

#include "dimensions/DimensionParameter.h"
#include "items/IDropable.h"

#include <memory>

namespace Valdrenn {

class RewardDimensionParameter : public DimensionParameter {
public:
    std::shared_ptr<IDropable> RewardObject;

    // Two currencies of one kind add up; the merged currency is a copy, so
    // the design data's object never changes.
    void MergeWith(const DimensionParameter& parameter) override;
    std::string HandleRuntimeDescription(const std::string& description) const override {
        return ProcessDescriptions(description, nullptr);
    }
};
BOOST_DESCRIBE_STRUCT(RewardDimensionParameter, (DimensionParameter), (RewardObject))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::RewardDimensionParameter)
