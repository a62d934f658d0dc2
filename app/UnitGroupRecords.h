// Unit factions and focus groups of the game configuration's unit group.
// The unit and faction references of a focus group join with the content
// references.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <string>

namespace Valdrenn {

struct FactionGroup {
    std::int32_t GroupId = 0;
    std::string GroupName;
};
BOOST_DESCRIBE_STRUCT(FactionGroup, (), (GroupId, GroupName))

inline void DescribeMarks(engine::serializer::Marks<FactionGroup>& m) { m["GroupId"].PrimaryKey(); }

struct FocusGroup {
    std::int32_t GroupId = 0;
    std::string GroupName;
    bool IsFaction = false;
};
BOOST_DESCRIBE_STRUCT(FocusGroup, (), (GroupId, GroupName, IsFaction))

inline void DescribeMarks(engine::serializer::Marks<FocusGroup>& m) { m["GroupId"].PrimaryKey(); }

}  // namespace Valdrenn
