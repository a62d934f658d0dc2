// The binary form of described values: the value's JSON tree (Describe.h,
// with the global converters, nulls omitted, defaults written) packed as
// MessagePack. Polymorphic members keep their registered type name
// ("$type"), so design data and deep copies of rule objects round-trip.
//
// Threads: stateless; safe from any thread.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine::serializer {

// Options of the binary form's JSON tree.
const JsonOptions& BinaryJsonOptions();

std::vector<std::uint8_t> ToBinary(const void* value, const TypeOps& type);
// Reads the bytes into `value`. Malformed or truncated bytes, or a tree that
// does not fit the type, throw SerializerError; `value` may then hold part of
// the data, so read into a fresh value (as FromBinary<T> does).
void FromBinary(std::span<const std::uint8_t> bytes, void* value, const TypeOps& type);
// The MessagePack bytes as a JSON tree (SerializerError when malformed or
// nested deeper than MaxJsonDepth, JsonParse.h).
Json BinaryToJson(std::span<const std::uint8_t> bytes);

template <class T>
std::vector<std::uint8_t> ToBinary(const T& value) {
    return ToBinary(&value, TypeOf<T>());
}

template <class T>
T FromBinary(std::span<const std::uint8_t> bytes) {
    T value{};
    FromBinary(bytes, &value, TypeOf<T>());
    return value;
}

}  // namespace engine::serializer
