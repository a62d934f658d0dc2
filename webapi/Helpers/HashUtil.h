// HashUtil of the shared web-API library: SHA-256 and MD5 in hex and ROT13,
// as client and server compute them. Built on the same digests as the
// framework's HashUtil (platform/system/TextHash.h). Stateless; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace HalvaneWebAPI::Helpers {

class HashUtil {
public:
    // Lower-case hex SHA-256 (64 characters) of the bytes, or of the text's
    // UTF-8 bytes.
    static std::string ComputeSha256Hash(std::span<const std::uint8_t> bytes);
    static std::string ComputeSha256Hash(std::string_view text);
    // Upper-case hex MD5 of the text's ASCII bytes; every character outside
    // ASCII hashes as "?" (kept: the server's digests rely on it).
    static std::string CreateMD5(std::string_view text);
    // Letters a-z and A-Z move 13 places within their case; everything else
    // (digits, punctuation, non-ASCII letters) stays; empty stays empty.
    static std::string ROT13(std::string_view text);
    static std::string MD5ROT13(std::string_view text) { return CreateMD5(ROT13(text)); }
};

} // namespace HalvaneWebAPI::Helpers
