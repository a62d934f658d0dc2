// Hashes that identify design data and check saved tables.
//
// Texts are UTF-8; the hashes work on their UTF-16 code units (invalid UTF-8
// bytes count as U+FFFD), as the server computes them.
// Threads: stateless.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace VelkoCore {

class HashUtil {
public:
    // FNV-1a 32 over the UTF-16 code units: "" -> 2166136261, "abc" -> 440920331.
    static std::uint32_t GetHash32(std::string_view text);
    static std::uint32_t GetHash32(std::u16string_view text);
    // Upper-case hex MD5 of the text's ASCII bytes, each code unit outside
    // 7-bit ASCII replaced by "?".
    static std::string CreateMD5(std::string_view text);
    // Rotates ASCII letters by 13; everything else (and the length) unchanged.
    static std::string ROT13(std::string_view text);
    static std::string MD5ROT13(std::string_view text) { return CreateMD5(ROT13(text)); }

    // UTF-8 to UTF-16 code units (invalid sequences become U+FFFD).
    static std::u16string ToUtf16(std::string_view text);
};

}  // namespace VelkoCore
