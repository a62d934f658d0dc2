// CollectTargetData: one collect objective of the stage design data: its
// key and the template of the object placed for it in a wave. The
// objective rules join with the objective code.
#pragma once

#include "app/records/AssetReference.h"
#include "platform/serializer/Describe.h"

#include <cstdint>

namespace Valdrenn {

struct CollectTargetData {
    // The key a collect reference matches.
    std::int32_t CollectId = 0;
    // The objective object spawned into its wave when the map loads.
    AssetReference Prefab;
};
BOOST_DESCRIBE_STRUCT(CollectTargetData, (), (CollectId, Prefab))

}  // namespace Valdrenn

// Type tables built once, in CollectTargetData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::CollectTargetData)
