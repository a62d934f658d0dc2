// Element attribute of a unit (flags).
#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Valdrenn {

enum class UnitAttributeType : std::int32_t { None = 0, Neutral = 1, Red = 2, Green = 4, Blue = 8 };
BOOST_DESCRIBE_ENUM(UnitAttributeType, None, Neutral, Red, Green, Blue)

}  // namespace Valdrenn
