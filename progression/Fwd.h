// Forward declarations of the types of progression (progression/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

namespace Valdrenn {

struct QuestNodeData;
struct RegionData;
class VelkoQuestNodeId;
class VelkoRegionId;

}  // namespace Valdrenn
