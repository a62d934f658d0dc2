// Chat line texts and link ids: the name part, role prefixes and colours,
// the translation toggle, literal markup that cannot escape its block, and
// every link kind.
#include "social/ChatLine.h"
#include "social/ChatLinks.h"

#include "framework/JsonExtensions.h"
#include "platform/engine/ui/RichText.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using HalvaneWebAPIShared::Dto::UserRole;
using HalvaneWebAPIShared::Websocket::WSChat;
using HalvaneWebAPIShared::Websocket::WSChatData;
using engine::ui::RichText;

// Checks how a chat record becomes rich text and how a link id is read back into its kind and
// values. Record builds a message with a fixed time and Style a small colour and prefix table;
// SetChatEntry fills a line from both, and DrawChatEntry redraws it with or without the
// translation. The results are compared both as raw markup and as the text a reader sees. The last
// test joins the two halves by parsing the link taken from a drawn line.
WSChatData Record(const std::string& sender, const std::string& message, std::optional<std::string> translated = {},
    UserRole role = UserRole::Member)
{
    WSChatData record;
    record.Evt = "client-chat";
    record.ChatId = 3;
    record.ChatData = WSChat{message, std::move(translated), role};
    record.Sender = sender;
    record.Time = engine::DateTime(2026, 5, 6, 7, 8, 9, engine::DateTimeKind::Utc);
    return record;
}

// Only Developer has entries in the role tables, so other roles show the fallbacks: a white name,
// a grey message and no prefix.
ChatLineStyle Style(bool timestamp = false)
{
    auto manager = std::make_shared<GameManagerData>();
    manager->Chat->DefaultMemberColor = {1, 1, 1, 1};
    manager->Chat->DefaultMemberMessageColor = {0.5f, 0.5f, 0.5f, 1};
    manager->Chat->PlayerNameColorDict[UserRole::Developer] = {1, 0, 0, 1};
    manager->Chat->RoleMessageColorPrefixDict[UserRole::Developer] = {0, 1, 0, 1};
    manager->Chat->RolePlayerNamePrefixDict[UserRole::Developer] = "(DEV)";
    return ChatLineStyle{manager, timestamp};
}

TEST(ChatLineText, AMessageReadsNameThenTextWithTheRolesColoursAndPrefix)
{
    struct Case {
        UserRole role;
        bool timestamp;
        std::string visible;
        std::string nameColor;
        std::string messageColor;
    };
    const WSChatData base = Record("Ann", "hello");
    // The line shows local time, so the expected stamp goes through the same conversion; a fixed
    // text would fail in other time zones.
    const engine::DateTime local = base.Time->ToLocalTime();
    const std::string stamp = fmt::format("[{:02}:{:02}:{:02}]", local.Hour(), local.Minute(), local.Second());
    // The grey of 0.5 becomes 127.5 on the 255 scale and rounds to 128, which is 80 in hex, hence
    // 808080FF.
    const Case cases[] = {
        {UserRole::Member, false, "Ann: hello", "FFFFFFFF", "808080FF"},
        {UserRole::Member, true, stamp + " Ann: hello", "FFFFFFFF", "808080FF"},
        {UserRole::Developer, false, "(DEV) Ann: hello", "FF0000FF", "00FF00FF"},
        {UserRole::GoldFounder, false, "Ann: hello", "FFFFFFFF", "808080FF"},  // not in the tables
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visible);
        ChatLine line;
        SetChatEntry(line, Record("Ann", "hello", std::nullopt, c.role), Style(c.timestamp));
        EXPECT_EQ(RichText::VisibleText(line.Text), c.visible);
        // Searching backwards from position 0 can only match at the very start, so this tests the
        // prefix: the colour has to enclose the player link.
        EXPECT_EQ(line.Text.rfind("<color=#" + c.nameColor + "><link='player:", 0), 0u) << line.Text;
        EXPECT_NE(line.Text.find("</link></color>: <color=#" + c.messageColor + "><noparse>hello</noparse></color>"),
            std::string::npos) << line.Text;
        EXPECT_EQ(line.ChatId, 3);
        EXPECT_FALSE(line.ShowTranslateButton);
    }
}

TEST(ChatLineText, ATranslationShowsFirstAndTheButtonTogglesBack)
{
    ChatLine line;
    SetChatEntry(line, Record("Ann", "hola", std::string("hello")), Style());
    EXPECT_TRUE(line.ShowTranslateButton);
    EXPECT_TRUE(line.ShowTranslationText);
    EXPECT_EQ(RichText::VisibleText(line.Text), "Ann: hello");
    // Passing the inverse works as a toggle only because each draw also stores the new state in
    // ShowTranslationText; otherwise the second call would show hola again.
    DrawChatEntry(line, !line.ShowTranslationText, Style());
    EXPECT_EQ(RichText::VisibleText(line.Text), "Ann: hola");
    DrawChatEntry(line, !line.ShowTranslationText, Style());
    EXPECT_EQ(RichText::VisibleText(line.Text), "Ann: hello");
}

TEST(ChatLineText, MarkupInAMessageOrANameShowsAsTypedAndColoursNothing)
{
    // The texts close the literal block in lower and mixed case, leave a closing tag unfinished
    // and nest the block inside itself. Each serves as both sender and message, since both are
    // placed inside markup.
    const std::string attacks[] = {
        "<color=red>red</color>",
        "</noparse><color=#FF0000>fake</color><link='player:x'>y</link>",
        "</NoParse><b>bold</b>",
        "a</noparse",
        "<noparse></noparse></noparse>",
    };
    for (const std::string& attack : attacks) {
        SCOPED_TRACE(attack);
        ChatLine line;
        SetChatEntry(line, Record(attack, attack), Style());
        EXPECT_EQ(RichText::VisibleText(line.Text), attack + ": " + attack);
        // The visible text alone would not reveal a tag that took effect, so the spans are checked
        // too. Red can only come from the typed tags here, because the Member role uses white and
        // grey.
        for (const RichText::Span& span : RichText::Parse(line.Text)) {
            EXPECT_FALSE(span.bold);
            if (span.color) {
                EXPECT_NE(*span.color, (engine::ui::Color{1, 0, 0, 1})) << span.text;
            }
        }
    }
}

TEST(ChatLineText, ColoursAreWrittenAsEightHexDigits)
{
    EXPECT_EQ(ChatColorHex({0, 1, 1, 1}), "00FFFFFF");
    // Channels are clamped and then rounded: 0.2 * 255 = 51, which is 33 in hex, while 2.0 is held
    // at FF and -1.0 at 00.
    EXPECT_EQ(ChatColorHex({0.5f, 0.2f, 2.0f, -1.0f}), "8033FF00");
}

TEST(ChatLinks, EveryKindParsesAndMalformedIdsDoNothing)
{
    // A player link carries the name as Base64 of a JSON string, so the test ids are built with
    // the same serializer.
    const std::string ann = VelkoCore::JsonExtensions::SerializeToJsonBase64(std::string("Ann"));
    struct Case {
        std::string id;
        ChatLink::Kind kind;
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::string name = {};
    };
    // Quotes around an id are optional, and a lone opening one is accepted. The number of parts
    // has to fit the kind: an item needs two integers joined by an underscore, so both 5 and 5_9_1
    // give None.
    const Case cases[] = {
        {"bp:12", ChatLink::Kind::Blueprint, 12},
        {"'bp:12'", ChatLink::Kind::Blueprint, 12},
        {"bp:x", ChatLink::Kind::None},
        {"bp:1:2", ChatLink::Kind::None},
        {"item:5_9", ChatLink::Kind::Item, 5, 9},
        {"item:5", ChatLink::Kind::None},
        {"item:5_9_1", ChatLink::Kind::None},
        {"item:a_9", ChatLink::Kind::None},
        {"'player:" + ann, ChatLink::Kind::Player, 0, 0, "Ann"},  // the chat's unterminated form
        {"player:%%%", ChatLink::Kind::None},
        {"player:a:b", ChatLink::Kind::None},
        {"monthlycard:gold", ChatLink::Kind::MonthlyCard},
        {"monthlycard:a:b", ChatLink::Kind::None},
        {"slayerpass", ChatLink::Kind::SlayerPass},
        {"\"slayerpass2\"", ChatLink::Kind::SlayerPass},
        {"other:1", ChatLink::Kind::None},
        {"", ChatLink::Kind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ChatLink link = ParseChatLink(c.id);
        EXPECT_EQ(link.LinkKind, c.kind);
        if (c.kind == ChatLink::Kind::Blueprint) {
            EXPECT_EQ(link.BlueprintId, c.first);
        }
        if (c.kind == ChatLink::Kind::Item) {
            EXPECT_EQ(link.UniqueInstanceId, c.first);
            EXPECT_EQ(link.ItemId, c.second);
        }
        // Compared for every case, so links of other kinds, and malformed ones, have to leave the
        // name empty.
        EXPECT_EQ(link.PlayerName, c.name);
    }
    // Only the tags go; the role prefix in round brackets is plain text and stays.
    EXPECT_EQ(StripRichTags("<color=#FFF>(DEV) Ann</color>: <b>hi</b>"), "(DEV) Ann: hi");
}

TEST(ChatLinks, ThePlayerLinkOfAChatLineNamesItsSender)
{
    ChatLine line;
    SetChatEntry(line, Record("Zoë <b>", "hi"), Style());
    // Adding 6 skips the characters of <link= so the id starts at its quote. Base64 has no closing
    // angle bracket, so the next one ends the tag even though the name itself contains one.
    const std::size_t start = line.Text.find("<link=") + 6;
    const std::size_t end = line.Text.find('>', start);
    EXPECT_EQ(ParseChatLink(line.Text.substr(start, end - start)).PlayerName, "Zoë <b>");
}

}  // namespace
}  // namespace Valdrenn::testing
