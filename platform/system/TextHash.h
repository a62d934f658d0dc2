// Text digests both the framework's and the web-API library's hash helpers
// are built on, so that client and server records hash the same way.
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 to UTF-16 code units (invalid sequences become U+FFFD).
std::u16string Utf8ToUtf16(std::string_view text);
// Upper-case hex MD5 of the text's ASCII bytes: every UTF-16 code unit
// outside 7-bit ASCII counts as "?" (the server's digests rely on this).
std::string AsciiMd5Hex(std::string_view text);
// Rotates ASCII letters by 13 places within their case; everything else
// stays.
std::string Rot13(std::string_view text);
// Lower-case hex SHA-256 of the bytes (64 characters).
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

} // namespace engine
