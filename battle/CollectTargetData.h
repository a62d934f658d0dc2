// CollectTargetData: one collect objective of the stage design data. Only
// its key so far; the objective rules join with the objective code.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>

namespace Valdrenn {

struct CollectTargetData {
    // The key a collect reference matches.
    std::int32_t CollectId = 0;
};
BOOST_DESCRIBE_STRUCT(CollectTargetData, (), (CollectId))

}  // namespace Valdrenn

// Type tables built once, in CollectTargetData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::CollectTargetData)
