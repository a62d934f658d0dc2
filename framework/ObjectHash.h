// The hash of one value as the system's equality-based collections use it:
// integers are their own hash (64-bit: low xor high half), booleans 1 or 0,
// records and texts through the record description, objects with their own
// GetHashCode() through it, none as 0.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <functional>
#include <type_traits>

namespace VelkoCore {

template <class T>
std::int32_t ObjectHash(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? 1 : 0;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        if constexpr (sizeof(T) > 4) {
            const auto v = static_cast<std::uint64_t>(value);
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) ^ static_cast<std::uint32_t>(v >> 32));
        } else {
            return static_cast<std::int32_t>(value);
        }
    } else if constexpr (requires { { value.GetHashCode() } -> std::convertible_to<std::int32_t>; }) {
        return static_cast<std::int32_t>(value.GetHashCode());
    } else if constexpr (requires { value == nullptr; *value; }) {
        return value == nullptr ? 0 : ObjectHash(*value);
    } else if constexpr (requires { value.has_value(); *value; }) {
        return value.has_value() ? ObjectHash(*value) : 0;
    } else {
        return engine::serializer::Hash(value);
    }
}

}  // namespace VelkoCore
