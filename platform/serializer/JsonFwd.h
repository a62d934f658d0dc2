// The JSON tree type by name only. Declarations that pass trees by reference
// or return them need no more; code that builds, reads or stores a tree
// includes platform/serializer/Json.h.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine::serializer {

// Object members keep their insertion order.
using Json = nlohmann::ordered_json;

}  // namespace engine::serializer
