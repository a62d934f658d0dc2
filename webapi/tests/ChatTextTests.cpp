// The chat message rules both ends share: trimming, control characters,
// invalid UTF-8 and the length limit in code points.
#include "webapi/Websocket/ChatText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace HalvaneWebAPIShared::Websocket;

// Each row gives raw bytes, the expected verdict and the expected text. Refused rows expect an
// empty text, so a caller never gets a half-cleaned message.
TEST(ChatText, MessagesAreCleanedOrRefused)
{
    std::string accents;
    // This letter takes two bytes, so the string holds twice as many bytes as the limit but
    // exactly the limit in code points; a limit counted in bytes would refuse it.
    for (std::size_t i = 0; i < kMaxChatMessageCodePoints; ++i) accents += "\xC3\xA9";
    struct Case {
        const char* what;
        std::string raw;
        ChatTextVerdict verdict;
        std::string text;
    };
    // Literals are split after an escape because a hex escape swallows each hex digit that
    // follows: "\x01b" would be the single character 0x1B.
    const Case cases[] = {
        {"plain", "hello", ChatTextVerdict::Ok, "hello"},
        {"trimmed", " \t hi there \n", ChatTextVerdict::Ok, "hi there"},
        {"controls dropped", "a\x01" "b\x7F" "c\xC2\x85" "d", ChatTextVerdict::Ok, "abcd"},
        {"wide blanks trimmed", "\xE3\x80\x80hi\xE2\x80\x83", ChatTextVerdict::Ok, "hi"},
        {"blank", " \t\r\n", ChatTextVerdict::Empty, ""},
        {"empty", "", ChatTextVerdict::Empty, ""},
        {"truncated sequence", "caf\xC3", ChatTextVerdict::InvalidUtf8, ""},
        {"overlong form", "\xC0\xAF", ChatTextVerdict::InvalidUtf8, ""},
        {"surrogate", "\xED\xA0\x80", ChatTextVerdict::InvalidUtf8, ""},
        {"past U+10FFFF", "\xF4\x90\x80\x80", ChatTextVerdict::InvalidUtf8, ""},
        {"at the limit in code points", accents, ChatTextVerdict::Ok, accents},
        {"limit counted after trimming", "  " + std::string(kMaxChatMessageCodePoints, 'x') + "  ", ChatTextVerdict::Ok,
            std::string(kMaxChatMessageCodePoints, 'x')},
        {"one past the limit", std::string(kMaxChatMessageCodePoints + 1, 'x'), ChatTextVerdict::TooLong, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CleanChatText cleaned = CleanChatMessage(c.raw);
        EXPECT_EQ(cleaned.verdict, c.verdict);
        EXPECT_EQ(cleaned.text, c.text);
    }
    // Seven bytes in sequences of one, two and four count as 3.
    EXPECT_EQ(Utf8CodePoints("a\xC3\xA9\xF0\x9F\x98\x80"), 3u);
    // Invalid input gives npos, which can't be mistaken for a real count.
    EXPECT_EQ(Utf8CodePoints("\xFF"), std::string_view::npos);
}

}  // namespace
