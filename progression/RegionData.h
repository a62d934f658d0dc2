// RegionData: one region of the world map with its quest nodes (stage
// design data). Only what quest-node references read so far; the stage
// lists and map layout join with the world-map code.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Valdrenn {

// One quest node of a region.
struct QuestNodeData {
    // The node number a quest-node reference matches.
    std::int32_t QuestNodeIdentifier = 0;
};
BOOST_DESCRIBE_STRUCT(QuestNodeData, (), (QuestNodeIdentifier))

struct RegionData {
    // The region's quest nodes (none when the region has no list).
    std::optional<std::vector<std::shared_ptr<QuestNodeData>>> QuestNodeDatas;
    // The region's key in LevelManagerData::RegionData, given by
    // LevelManagerData::OnAllDataLoaded after each patch (not stored).
    std::int32_t RegionId = 0;
};
BOOST_DESCRIBE_STRUCT(RegionData, (), (QuestNodeDatas))

}  // namespace Valdrenn

// Type tables built once, in RegionData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::QuestNodeData, Valdrenn::RegionData)
