// Unit group references: factions and focus groups of the `Unit` group of the
// configuration.
// The rules every reference kind follows are in app/gamedata/ContentIds.h.
#pragma once

#include "app/records/ContentIdBase.h"
#include "combat/Fwd.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

struct FactionGroup;
struct FocusGroup;

class VelkoFactionGroupId {
public:
    std::int32_t GroupId = 0;

    VelkoFactionGroupId() = default;
    explicit VelkoFactionGroupId(std::int32_t id) : GroupId(id) {}

    // The faction of GameManagerData's Unit->FactionGroups with this GroupId
    // (0 is searched too). Cached.
    std::shared_ptr<FactionGroup> GetData() const;

    std::int32_t GetHashCode() const { return GroupId; }
    VALDRENN_CONTENT_ID(VelkoFactionGroupId, GroupId)

private:
    mutable std::shared_ptr<FactionGroup> _cached;
};
BOOST_DESCRIBE_STRUCT(VelkoFactionGroupId, (), (GroupId))
inline void DescribeMarks(engine::serializer::Marks<VelkoFactionGroupId>& m) { m["GroupId"].JsonProperty("id"); }

class VelkoFocusGroupId {
public:
    std::int32_t GroupId = 0;

    VelkoFocusGroupId() = default;
    explicit VelkoFocusGroupId(std::int32_t id) : GroupId(id) {}

    // The focus group of GameManagerData's Unit->FocusGroups with this
    // GroupId (0 is searched too). Cached.
    std::shared_ptr<FocusGroup> GetData() const;

    std::int32_t GetHashCode() const { return GroupId; }
    VALDRENN_CONTENT_ID(VelkoFocusGroupId, GroupId)

private:
    mutable std::shared_ptr<FocusGroup> _cached;
};
BOOST_DESCRIBE_STRUCT(VelkoFocusGroupId, (), (GroupId))
inline void DescribeMarks(engine::serializer::Marks<VelkoFocusGroupId>& m) { m["GroupId"].JsonProperty("id"); }

}  // namespace Valdrenn

// Type tables built once, in UnitGroupIds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoFactionGroupId, Valdrenn::VelkoFocusGroupId)
