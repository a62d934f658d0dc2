#include "framework/ObjectText.h"

#include "platform/system/NumberFormat.h"

namespace VelkoCore {

std::string NumberText(double value) {
    return engine::FormatNumber(value);
}

std::string NumberText(float value) {
    return engine::FormatNumber(value);
}

std::string NumberText(std::int64_t value) { return std::to_string(value); }
std::string NumberText(std::uint64_t value) { return std::to_string(value); }

namespace {

// "F2", "N0": built by appending; `"F" + std::to_string(n)` makes g++ 12 warn
// (a -Wstringop-overflow false positive in the inlined string insert).
std::string FormatOf(char kind, int decimals) {
    std::string format(1, kind);
    format += std::to_string(decimals);
    return format;
}

}  // namespace

std::string FixedText(double value, int decimals) {
    return engine::FormatNumber(value, FormatOf('F', decimals));
}

std::string GroupedText(double value, int decimals) {
    return engine::FormatNumber(value, FormatOf('N', decimals));
}

std::string EnumText(std::int64_t value, const engine::serializer::EnumInfo* info) {
    if (info)
        for (const auto& e : info->entries)
            if (e.value == value) return e.name;
    return std::to_string(value);
}

}  // namespace VelkoCore
