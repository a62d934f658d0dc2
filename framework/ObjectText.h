// Default texts of values, as the game's text forms print them: numbers in
// the invariant shortest round-trip form, enumerations by member name when
// described, texts unchanged, objects through their ToString() when they
// have one, otherwise their type name. Used by ToString of the data helpers.
#pragma once

#include "platform/serializer/Describe.h"

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace VelkoCore {

std::string NumberText(double value);
std::string NumberText(float value);
std::string NumberText(std::int64_t value);
std::string NumberText(std::uint64_t value);
// Fixed decimals with the invariant culture ("F2").
std::string FixedText(double value, int decimals);
// "{0:n<d>}": fixed decimals with "," group separators.
std::string GroupedText(double value, int decimals);
std::string EnumText(std::int64_t value, const engine::serializer::EnumInfo* info);

template <class T>
std::string ObjectText(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return NumberText(value);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) return NumberText(static_cast<std::int64_t>(value));
        else return NumberText(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
        return EnumText(static_cast<std::int64_t>(value), engine::serializer::detail::EnumInfoOf<T>());
    } else if constexpr (requires { value.ToString(); }) {
        return value.ToString();
    } else if constexpr (requires { value ? 0 : 0; *value; }) {
        return value ? ObjectText(*value) : std::string();
    } else {
        return engine::serializer::TypeName(typeid(T));
    }
}

}  // namespace VelkoCore
