// The one way to turn outside bytes (JSON text, MessagePack) into a JSON tree.
// Nesting is counted while parsing and a value nested deeper than
// MaxJsonDepth is refused before any tree of that depth exists, because
// copying, comparing, writing and reading a tree all recurse per level: a
// deep tree from outside would overflow the stack of whatever thread walks it.
//
// Threads: stateless; safe from any thread.
#pragma once

#include "platform/serializer/TypeInfo.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine::serializer {

// Deepest nesting of objects and arrays accepted from outside ("[]" is depth
// 1). Records, design data and saved tables stay far below it.
inline constexpr std::size_t MaxJsonDepth = 64;

// Parses JSON text (one value, nothing after it). Malformed text (a raw NUL
// byte anywhere included) or nesting deeper than `maxDepth` throws
// SerializerError.
template <class BasicJson = Json>
BasicJson ParseJsonText(std::string_view text, std::size_t maxDepth = MaxJsonDepth);

// Parses MessagePack bytes (one value, nothing after it); SerializerError as above.
Json ParseMessagePack(std::span<const std::uint8_t> bytes, std::size_t maxDepth = MaxJsonDepth);

// Whether a tree nests no deeper than `maxDepth`; walks it without recursion,
// so it is safe on a tree of any depth.
bool WithinJsonDepth(const Json& tree, std::size_t maxDepth = MaxJsonDepth);

extern template Json ParseJsonText<Json>(std::string_view, std::size_t);
extern template nlohmann::json ParseJsonText<nlohmann::json>(std::string_view, std::size_t);

}  // namespace engine::serializer
