/*
 * Hashes text per UTF-16 code unit, so the narrow and wide overloads agree on the same text.
 */
#include "framework/HashUtil.h"

#include "platform/system/TextHash.h"

namespace VelkoCore {

std::u16string HashUtil::ToUtf16(std::string_view s) { return engine::Utf8ToUtf16(s); }

std::uint32_t HashUtil::GetHash32(std::u16string_view text) {
    std::uint32_t h = 2166136261u;
    for (char16_t u : text) h = (h ^ static_cast<std::uint32_t>(u)) * 16777619u;
    return h;
}

std::uint32_t HashUtil::GetHash32(std::string_view text) {
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Non-ASCII text must be converted first: "é" is two UTF-8 bytes but one code unit. For pure
    // ASCII, bytes equal code units, so the conversion is skipped.
    if (!ascii) return GetHash32(ToUtf16(text));
    std::uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

std::string HashUtil::CreateMD5(std::string_view text) { return engine::AsciiMd5Hex(text); }

std::string HashUtil::ROT13(std::string_view text) { return engine::Rot13(text); }

}  // namespace VelkoCore
