// SkinData: one hero skin of the shop design data. Only its key so far;
// names, passives and sockets join with the skin code.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>

namespace Valdrenn {

struct SkinData {
    // The key a skin reference matches.
    std::int32_t SkinIndex = 0;
};
BOOST_DESCRIBE_STRUCT(SkinData, (), (SkinIndex))

}  // namespace Valdrenn

// Type tables built once, in SkinData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SkinData)
