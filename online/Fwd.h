// Forward declarations of the types of the online services (online/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

#include <cstdint>

namespace Valdrenn {

enum class AdNetwork : std::int32_t;

class AdvertisingVelkoGameModule;

}  // namespace Valdrenn
