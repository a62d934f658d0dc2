// Decides the dimension's map (the first among the selected sets wins).
#pragma once

#include "dimensions/DimensionIds.h"
#include "dimensions/DimensionParameter.h"

namespace Valdrenn {

// Holds just a stage id, which the hash, equality and description in the source file all start
// from.
class StageDimensionParameter : public DimensionParameter {
public:
    VelkoDimensionStageId DimensionStageId;

    std::int32_t GetHashCode() const override;
    // Stages cannot be added up, so the id already held stays.
    void MergeWith(const DimensionParameter& parameter) override { (void)parameter; }
    std::string HandleRuntimeDescription(const std::string& description) const override;

protected:
    bool EqualMembers(const DimensionParameter& other) const override;
};
// A member left out of this list is not visible to Boost.Describe.
BOOST_DESCRIBE_STRUCT(StageDimensionParameter, (DimensionParameter), (DimensionStageId))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::StageDimensionParameter)
