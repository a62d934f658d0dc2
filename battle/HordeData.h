// HordeData: one horde of the stage design data. Only its key so far; the
// spawn lists join with the wave code.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>

namespace Valdrenn {

struct HordeData {
    // The key a horde reference matches.
    std::int32_t HordeId = 0;
};
BOOST_DESCRIBE_STRUCT(HordeData, (), (HordeId))

}  // namespace Valdrenn

// Type tables built once, in HordeData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::HordeData)
