// World references: regions and quest nodes, resolved in the current
// LevelManagerData.
// The rules every reference kind follows are in app/gamedata/ContentIds.h.
#pragma once

#include "app/records/ContentIdBase.h"
#include "progression/Fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

// A quest node by its region and node numbers joined by a comma ("3,7").
class VelkoQuestNodeId {
public:
    std::string RegionNodeId;

    // The first comma-separated part as a decimal integer (white space
    // around it and a sign allowed); 0 without text or when it is no number.
    std::int32_t RegionId() const;
    // The second part, read the same way; 0 without text, with fewer than
    // two parts or when it is no number.
    std::int32_t NodeId() const;
    // The node with that QuestNodeIdentifier in the QuestNodeDatas of
    // LevelManagerData's region; none without text, unless the text has
    // exactly two parts that both read as numbers, or when the region or its
    // list is absent.
    std::shared_ptr<QuestNodeData> GetData() const;
    // "[region {RegionId}, node {NodeId}]".
    std::string ToString() const;

    std::int32_t GetHashCode() const { return ContentIdTextHash(RegionNodeId); }
    VALDRENN_CONTENT_ID(VelkoQuestNodeId, RegionNodeId)
};
BOOST_DESCRIBE_STRUCT(VelkoQuestNodeId, (), (RegionNodeId))
inline void DescribeMarks(engine::serializer::Marks<VelkoQuestNodeId>& m) { m["RegionNodeId"].JsonProperty("id"); }

class VelkoRegionId {
public:
    std::int32_t RegionId = 0;

    // LevelManagerData's RegionData entry of this region number (0 is looked up too).
    std::shared_ptr<RegionData> GetData() const;

    std::int32_t GetHashCode() const { return RegionId; }
    VALDRENN_CONTENT_ID(VelkoRegionId, RegionId)
};
BOOST_DESCRIBE_STRUCT(VelkoRegionId, (), (RegionId))
inline void DescribeMarks(engine::serializer::Marks<VelkoRegionId>& m) { m["RegionId"].JsonProperty("id"); }

}  // namespace Valdrenn

// Type tables built once, in ProgressionIds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoQuestNodeId, Valdrenn::VelkoRegionId)
