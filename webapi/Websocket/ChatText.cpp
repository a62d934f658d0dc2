/*
 * Walks UTF-8 text one code point at a time through a single strict decoder, which the refusal
 * check, the counter and the cleaner share, so they agree on what is valid. The refusal check
 * changes nothing and stops at the first offending code point, while the cleaner drops controls,
 * trims blanks and applies the limit in one pass. No state is kept between calls.
 */
#include "webapi/Websocket/ChatText.h"

#include <cstdint>

namespace HalvaneWebAPIShared::Websocket {

namespace {

// Decodes the code point at `i` and moves `i` past it; false for an invalid
// sequence.
bool NextCodePoint(std::string_view text, std::size_t& i, std::uint32_t& cp)
{
    // The cast matters where char is signed: 0xE2 would otherwise be negative and pass the
    // one-byte test below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return false;
        // Each trailing byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum catches overlong forms: C0 AF decodes to 0x2F, below 0x80. On failure `i` stays
    // where it was, so a caller must stop rather than loop on.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
    return true;
}

bool IsControl(std::uint32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F); }

// Tab and line breaks are absent because the cleaner drops them as controls before it asks this.
bool IsBlank(std::uint32_t cp)
{
    return cp == ' ' || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028
        || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

}  // namespace

ChatTextVerdict RefusedChatCharacters(std::string_view raw)
{
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < raw.size();) {
        if (!NextCodePoint(raw, i, cp)) return ChatTextVerdict::InvalidUtf8;
        if (IsControl(cp)) return ChatTextVerdict::ControlCharacter;
        if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return ChatTextVerdict::DirectionControl;
    }
    return ChatTextVerdict::Ok;
}

std::size_t Utf8CodePoints(std::string_view text)
{
    std::size_t count = 0;
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        if (!NextCodePoint(text, i, cp)) return std::string_view::npos;
    }
    return count;
}

CleanChatText CleanChatMessage(std::string_view raw)
{
    CleanChatText out;
    std::string kept;
    kept.reserve(raw.size());
    // Byte offsets in `kept` of the first and past the last non-blank code point.
    std::size_t first = std::string::npos;
    std::size_t last = 0;
    std::size_t codePoints = 0;
    std::size_t codePointsAtLast = 0;
    std::size_t codePointsBeforeFirst = 0;
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t start = i;
        if (!NextCodePoint(raw, i, cp)) {
            out.verdict = ChatTextVerdict::InvalidUtf8;
            return out;
        }
        // Skipped before it is stored or counted, so "a", tab, "b" becomes "ab" and uses two of
        // the limit.
        if (IsControl(cp)) continue;
        const std::size_t at = kept.size();
        kept.append(raw.substr(start, i - start));
        ++codePoints;
        // A blank is stored but does not move `last`; a later non-blank takes it in, and trailing
        // ones stay outside.
        if (IsBlank(cp)) continue;
        if (first == std::string::npos) {
            first = at;
            codePointsBeforeFirst = codePoints - 1;
        }
        last = kept.size();
        codePointsAtLast = codePoints;
    }
    if (first == std::string::npos) {
        out.verdict = ChatTextVerdict::Empty;
        return out;
    }
    // Only the trimmed span counts: two blanks, "hi" and two blanks give 4 - 2 = 2.
    if (codePointsAtLast - codePointsBeforeFirst > kMaxChatMessageCodePoints) {
        out.verdict = ChatTextVerdict::TooLong;
        return out;
    }
    out.verdict = ChatTextVerdict::Ok;
    out.text = kept.substr(first, last - first);
    return out;
}

std::string ChatTextVerdictText(ChatTextVerdict verdict)
{
    switch (verdict) {
    case ChatTextVerdict::Ok: return "ok";
    case ChatTextVerdict::Empty: return "the message is empty";
    case ChatTextVerdict::InvalidUtf8: return "the message is not valid UTF-8 text";
    case ChatTextVerdict::TooLong:
        return "the message is longer than " + std::to_string(kMaxChatMessageCodePoints) + " characters";
    case ChatTextVerdict::ControlCharacter: return "the message holds a control character";
    case ChatTextVerdict::DirectionControl: return "the message holds a text direction control";
    }
    return "refused";
}

}  // namespace HalvaneWebAPIShared::Websocket
