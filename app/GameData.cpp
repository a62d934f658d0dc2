#include "app/GameData.h"

#include <string>

namespace Valdrenn::detail {

void ReadGameDataJson(std::span<const std::uint8_t> text, void* value, const engine::serializer::TypeOps& type) {
    engine::serializer::Json tree;
    try {
        tree = engine::serializer::Json::parse(text.begin(), text.end());
    } catch (const engine::serializer::Json::exception& e) {
        throw engine::serializer::SerializerError(std::string("design data is not valid JSON: ") + e.what());
    }
    engine::serializer::ReadContext ctx(engine::serializer::BinaryJsonOptions());
    engine::serializer::ReadValue(tree, value, type, ctx);
}

}  // namespace Valdrenn::detail

VALDRENN_RECORD_TABLES(Valdrenn::GameDataGroup, Valdrenn::GameData)
