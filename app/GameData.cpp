/*
 * Turns JSON text into a record in two steps, parsing to a tree and then filling the value through
 * its type table, and builds the shared tables of the two base records.
 */
#include "app/GameData.h"

#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"

#include <string>

namespace Valdrenn::detail {

void ReadGameDataJson(std::span<const std::uint8_t> text, void* value, const engine::serializer::TypeOps& type) {
    const std::string_view chars(reinterpret_cast<const char*>(text.data()), text.size());
    engine::serializer::Json tree;
    try {
        tree = engine::serializer::ParseJsonText(chars);
    } catch (const engine::serializer::SerializerError& e) {
        // Only parse errors get this prefix; a misfit found by ReadValue passes on unchanged.
        throw engine::serializer::SerializerError(std::string("design data is not valid JSON: ") + e.what());
    }
    engine::serializer::ReadContext ctx(engine::serializer::BinaryJsonOptions());
    engine::serializer::ReadValue(tree, value, type, ctx);
}

}  // namespace Valdrenn::detail

VALDRENN_RECORD_TABLES(Valdrenn::GameDataGroup, Valdrenn::GameData)
