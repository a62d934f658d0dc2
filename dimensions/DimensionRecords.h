// The dimension design records that content references resolve to: bosses,
// stages, reward sets and hub hunters. Only their keys so far; the rest
// joins with the dimension code.
#pragma once

#include "app/records/Color.h"
#include "dimensions/DimensionIds.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <string>

namespace Valdrenn {

struct DimensionBoss {
    std::int32_t Id = 0;
    // The boss's shown name and the colour it is written in.
    std::string BossName;
    Color NameColor = Color::white();
};
BOOST_DESCRIBE_STRUCT(DimensionBoss, (), (Id, BossName, NameColor))

struct DimensionStage {
    std::int32_t Id = 0;
    // The boss of the stage; 0 = none.
    VelkoDimensionBossId BossId;
};
BOOST_DESCRIBE_STRUCT(DimensionStage, (), (Id, BossId))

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
