// Unit factions and focus groups of the game configuration's unit group,
// resolved by their GroupId through VelkoFactionGroupId and VelkoFocusGroupId.
#pragma once

#include "app/records/UnitGroupIds.h"
#include "combat/records/UnitIds.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // The unit kinds of the group.
    std::vector<VelkoUnitId> Units;
    // The faction whose name an IsFaction group shows.
    VelkoFactionGroupId Faction;
    bool IsFaction = false;

    // GroupName; for an IsFaction group the GroupName of the faction that
    // Faction resolves to (filling Faction's cache), falling back to the own
    // GroupName when that faction is missing or has no name.
    std::string GetFocusName() const {
        if (!IsFaction) return GroupName;
        const std::shared_ptr<FactionGroup> faction = Faction.GetData();
        return faction && !faction->GroupName.empty() ? faction->GroupName : GroupName;
    }
};
BOOST_DESCRIBE_STRUCT(FocusGroup, (), (GroupId, GroupName, Units, Faction, IsFaction))

inline void DescribeMarks(engine::serializer::Marks<FocusGroup>& m) { m["GroupId"].PrimaryKey(); }

}  // namespace Valdrenn

// Type tables built once, in UnitGroupRecords.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::FactionGroup, Valdrenn::FocusGroup)
