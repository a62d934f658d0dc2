/*
 * Turns text or bytes into hexadecimal MD5 and SHA-256 strings through OpenSSL's one-shot EVP
 * call, alongside a plain letter rotation. Both hash functions end in Digest, which spells the
 * result with the alphabet its caller passes, so that argument alone decides the letter case. The
 * MD5 path first reduces its text to 7-bit characters, decoding UTF-8 to UTF-16 when it has to. No
 * state is kept between calls.
 */
#include "platform/system/TextHash.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace engine {

namespace {

std::string Hex(const unsigned char* digest, unsigned int size, const char* digits)
{
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High nibble first: byte 0x3C becomes "3C" or "3c", depending on the alphabet.
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

std::string Digest(const void* data, std::size_t size, const EVP_MD* type, const char* digits)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data, size, digest, &length, type, nullptr) != 1)
        throw std::runtime_error("The digest could not be computed");
    return Hex(digest, length, digits);
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // These defaults are the error path: a sequence that fails a check below emits U+FFFD and
        // advances one byte, so decoding resumes at the next byte. The encoded surrogate ED A0 80
        // therefore gives three U+FFFD.
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
        auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
        if (b0 < 0x80) {
            cp = b0;
        } else if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
            cp = (b0 & 0x1Fu) << 6 | at(1);
            len = 2;
        } else if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
            const std::uint32_t v = (b0 & 0x0Fu) << 12 | at(1) << 6 | at(2);
            // Rejects overlong forms and the surrogate range, which three bytes could otherwise
            // spell.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) cp = v, len = 3;
        } else if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
            const std::uint32_t v = (b0 & 0x07u) << 18 | at(1) << 12 | at(2) << 6 | at(3);
            if (v >= 0x10000 && v <= 0x10FFFF) cp = v, len = 4;
        }
        // Above U+FFFF a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, giving D83D and
        // DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

std::string AsciiMd5Hex(std::string_view text)
{
    // ASCII text is digested as it stands (the common case: JSON written
    // by the serializer); other text goes through UTF-16 as described.
    bool ascii7 = true;
    for (const char c : text) {
        ascii7 &= static_cast<unsigned char>(c) < 0x80;
    }
    // Skipping the conversion cannot change the digest, because 7-bit text decodes to itself.
    if (ascii7) {
        return Digest(text.data(), text.size(), EVP_md5(), "0123456789ABCDEF");
    }
    std::string ascii;
    for (char16_t u : Utf8ToUtf16(text))
        ascii += u < 0x80 ? static_cast<char>(u) : '?';
    return Digest(ascii.data(), ascii.size(), EVP_md5(), "0123456789ABCDEF");
}

std::string Rot13(std::string_view text)
{
    // By table: whole saved tables are digested through this on every save.
    static constexpr std::array<unsigned char, 256> kRotated = [] {
        std::array<unsigned char, 256> table{};
        for (int c = 0; c < 256; ++c) {
            int rotated = c;
            if ((c >= 'a' && c <= 'm') || (c >= 'A' && c <= 'M'))
                rotated = c + 13;
            else if ((c >= 'n' && c <= 'z') || (c >= 'N' && c <= 'Z'))
                rotated = c - 13;
            table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(rotated);
        }
        return table;
    }();
    // Applying the rotation twice restores the input. The index goes through unsigned char because
    // a plain char may be negative.
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(kRotated[static_cast<unsigned char>(text[i])]);
    return out;
}

std::string Sha256Hex(std::span<const std::uint8_t> bytes)
{
    return Digest(bytes.data(), bytes.size(), EVP_sha256(), "0123456789abcdef");
}

} // namespace engine
