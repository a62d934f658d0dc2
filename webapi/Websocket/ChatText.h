// The chat message rules both ends apply to a player's text: one length
// limit, counted in code points; white space trimmed at both ends; control
// characters dropped; text that is not valid UTF-8 refused. The client
// refuses before sending, the server refuses what a client sends anyway.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace HalvaneWebAPIShared::Websocket {

// Longest chat message, in code points, after cleaning.
inline constexpr std::size_t kMaxChatMessageCodePoints = 200;

enum class ChatTextVerdict { Ok, Empty, InvalidUtf8, TooLong, ControlCharacter, DirectionControl };

struct CleanChatText {
    ChatTextVerdict verdict = ChatTextVerdict::Empty;
    // The cleaned text (set only for Ok).
    std::string text;
};

// Validates and cleans one message as typed: invalid UTF-8 is refused,
// control characters (C0, DEL, C1; tab and line breaks too) are dropped,
// then white space is trimmed; an empty result is Empty, one over the limit
// TooLong.
CleanChatText CleanChatMessage(std::string_view raw);

// The server's check of a message as a client sent it, before cleaning:
// InvalidUtf8, ControlCharacter for any C0 control (NUL, tab and line breaks
// included), DEL or C1 control, DirectionControl for a bidirectional
// embedding, override or isolate (U+202A..U+202E, U+2066..U+2069), else Ok.
// The client's cleaning leaves no control, so only a forged message fails.
ChatTextVerdict RefusedChatCharacters(std::string_view raw);

// The number of code points of valid UTF-8; npos when `text` is not valid
// UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Utf8CodePoints(std::string_view text);

// A short text for a refusal, for logs, toasts and the server's error.
std::string ChatTextVerdictText(ChatTextVerdict verdict);

}  // namespace HalvaneWebAPIShared::Websocket
