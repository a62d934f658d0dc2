// A description only ("auto play only"); no rule consults it.
#pragma once

#include "dimensions/DimensionParameter.h"

namespace Valdrenn {

class OnlyAutoPlayDimensionParameter : public DimensionParameter {
public:
    void MergeWith(const DimensionParameter& parameter) override { (void)parameter; }
    std::string HandleRuntimeDescription(const std::string& description) const override {
        return ProcessDescriptions(description, nullptr);
    }
};
BOOST_DESCRIBE_STRUCT(OnlyAutoPlayDimensionParameter, (DimensionParameter), ())

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::OnlyAutoPlayDimensionParameter)
