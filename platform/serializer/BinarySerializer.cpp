/*
 * Packs a described value as MessagePack by way of a JSON tree and reads it back along the same
 * path, with one set of options for both directions.
 */
#include "platform/serializer/BinarySerializer.h"

#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"

namespace engine::serializer {

const JsonOptions& BinaryJsonOptions() {
    static const JsonOptions options{.includeNull = false, .includeDefaults = true,
                                     .loops = ReferenceLoopHandling::Ignore, .useConverters = true};
    return options;
}

std::vector<std::uint8_t> ToBinary(const void* value, const TypeOps& type) {
    Json tree;
    WriteContext ctx(BinaryJsonOptions());
    WriteValue(value, type, tree, ctx);
    return Json::to_msgpack(tree);
}

Json BinaryToJson(std::span<const std::uint8_t> bytes) {
    return ParseMessagePack(bytes);
}

void FromBinary(std::span<const std::uint8_t> bytes, void* value, const TypeOps& type) {
    // Parsing finishes before the read starts, so bytes that fail to parse leave `value`
    // untouched.
    const Json tree = BinaryToJson(bytes);
    ReadContext ctx(BinaryJsonOptions());
    ReadValue(tree, value, type, ctx);
}

}  // namespace engine::serializer
