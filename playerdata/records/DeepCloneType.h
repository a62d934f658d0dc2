// DeepCloneType: how a table's record is copied before it is serialised for
// a save.
#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Valdrenn {

enum class DeepCloneType : std::int32_t { Disabled = 0, SerializerCopy = 1, JsonCopy = 2, Reflection = 3 };
BOOST_DESCRIBE_ENUM(DeepCloneType, Disabled, SerializerCopy, JsonCopy, Reflection)

}  // namespace Valdrenn
