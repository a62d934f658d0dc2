// What every content reference kind shares: the key equality, ordering and
// hash (VALDRENN_CONTENT_ID, std::hash). The
// rules are described in app/gamedata/ContentIds.h; each kind lives next to the
// records it resolves.
#pragma once

#include "platform/serializer/Describe.h"

#include <any>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace Valdrenn {

// Marks the reference kinds (std::hash below) and gives the key equality,
// the untyped equality and the ordering. `Key` is the key member.
#define VALDRENN_CONTENT_ID(Type, Key)                                                               \
    static constexpr bool IsVelkoContentId = true;                                                   \
    bool Equals(const Type& other) const { return Key == other.Key; }                                \
    bool Equals(const std::any& other) const {                                                       \
        if (other.type() != typeid(Type)) return false;                                              \
        return Equals(*std::any_cast<Type>(&other));                                                 \
    }                                                                                                \
    friend bool operator==(const Type& a, const Type& b) { return a.Equals(b); }                     \
    friend auto operator<=>(const Type& a, const Type& b) { return a.Key <=> b.Key; }

// The text hash of the text kinds: 0 for no text.
std::int32_t ContentIdTextHash(const std::string& text);

}  // namespace Valdrenn

// Every reference kind (except the audio reference) hashes by its key.
template <class T>
    requires requires { T::IsVelkoContentId; }
struct std::hash<T> {
    std::size_t operator()(const T& value) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(value.GetHashCode()));
    }
};
