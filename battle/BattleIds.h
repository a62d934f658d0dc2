// Stage references: collect targets and hordes, resolved in the current
// LevelManagerData.
// The rules every reference kind follows are in app/gamedata/ContentIds.h.
#pragma once

#include "app/records/ContentIdBase.h"
#include "battle/Fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

class VelkoCollectId {
public:
    std::int32_t Id = 0;

    // The entry of LevelManagerData's CollectTargetData with this CollectId; none for 0.
    std::shared_ptr<CollectTargetData> GetData() const;

    std::int32_t GetHashCode() const { return Id; }
    VALDRENN_CONTENT_ID(VelkoCollectId, Id)
};
BOOST_DESCRIBE_STRUCT(VelkoCollectId, (), (Id))
inline void DescribeMarks(engine::serializer::Marks<VelkoCollectId>& m) { m["Id"].JsonProperty("id"); }

class VelkoHordeId {
public:
    std::int32_t Id = 0;

    // The entry of LevelManagerData's HordeData with this HordeId; none for 0.
    std::shared_ptr<HordeData> GetData() const;

    std::int32_t GetHashCode() const { return Id; }
    VALDRENN_CONTENT_ID(VelkoHordeId, Id)
};
BOOST_DESCRIBE_STRUCT(VelkoHordeId, (), (Id))
inline void DescribeMarks(engine::serializer::Marks<VelkoHordeId>& m) { m["Id"].JsonProperty("id"); }

}  // namespace Valdrenn

// Type tables built once, in BattleIds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoCollectId, Valdrenn::VelkoHordeId)
