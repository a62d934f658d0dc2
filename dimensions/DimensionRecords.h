// The dimension design records that content references resolve to: bosses,
// stages, reward sets and hub hunters. Only their keys so far; the rest
// joins with the dimension code.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <string>

namespace Valdrenn {

struct DimensionBoss {
    std::int32_t Id = 0;
};
BOOST_DESCRIBE_STRUCT(DimensionBoss, (), (Id))

struct DimensionStage {
    std::int32_t Id = 0;
};
BOOST_DESCRIBE_STRUCT(DimensionStage, (), (Id))

// A weighted reward set of one difficulty.
struct DimensionRewardSet {
    std::int32_t Id = 0;
};
BOOST_DESCRIBE_STRUCT(DimensionRewardSet, (), (Id))

// A hub hunter (vendor of dimension upgrades).
struct HunterData {
    // The hunter id text; the key a hunter reference matches.
    std::string Name;
};
BOOST_DESCRIBE_STRUCT(HunterData, (), (Name))

inline void DescribeMarks(engine::serializer::Marks<HunterData>& m) { m["Name"].PrimaryKey(); }

}  // namespace Valdrenn

// Type tables built once, in DimensionRecords.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DimensionBoss, Valdrenn::DimensionStage, Valdrenn::DimensionRewardSet, Valdrenn::HunterData)
