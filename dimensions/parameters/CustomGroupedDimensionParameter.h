// A group of modifiers shown as one line: for play the group is replaced by
// its members (MapParameters::GetAllParameters), so its own hooks never run.
#pragma once

#include "dimensions/DimensionParameter.h"

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class CustomGroupedDimensionParameter : public DimensionParameter {
public:
    std::vector<std::shared_ptr<DimensionParameter>> DimensionParameters;
    std::string CustomDescriptionText;

    void MergeWith(const DimensionParameter& parameter) override { (void)parameter; }
    // "{CustomDescription}", then member templates {Name$index}: member Name
    // of the modifier at that index, value records formatted as the group's.
    std::string HandleRuntimeDescription(const std::string& description) const override;
};
BOOST_DESCRIBE_STRUCT(CustomGroupedDimensionParameter, (DimensionParameter), (DimensionParameters, CustomDescriptionText))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::CustomGroupedDimensionParameter)
