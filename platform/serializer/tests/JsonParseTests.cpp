/*
 * Checks that nesting depth is limited wherever outside data enters: JSON text, MessagePack bytes
 * and raw JSON members inside a record. Small helpers build input of a chosen depth, and the tests
 * try the limit itself, one level more and an extreme depth. Refusal must come as SerializerError,
 * not as a stack overflow. Malformed text, trailing data and NUL bytes are covered as well.
 */
#include "platform/serializer/BinarySerializer.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"
#include "platform/serializer/tests/RawJsonRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine::serializer;

// Far beyond the limit, so code that recursed once per level would be likely to exhaust the stack.
constexpr std::size_t kHostile = 100'000;

// Opening and closing brackets match, so depth is the only reason to refuse the text.
std::string NestedArrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// For depth 2 this gives {"a":{"a":1}}. The number at the bottom doesn't count as a level.
std::string NestedObjects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text += std::string(depth, '}');
    return text;
}

// MessagePack of `depth` arrays, each holding the next (0x91 = array of one).
std::vector<std::uint8_t> NestedMessagePack(std::size_t depth) {
    std::vector<std::uint8_t> bytes(depth, 0x91);
    bytes.push_back(0xC0);  // nil at the bottom
    return bytes;
}

TEST(JsonParse, AcceptsNestingUpToTheLimitAndRefusesDeeper) {
    // A hundred thousand elements side by side form one level. This shows that the limit concerns
    // depth and not size.
    std::string flat = "[1";
    for (std::size_t i = 1; i < kHostile; ++i) flat += ",1";
    flat += "]";
    struct Case {
        const char* name;
        std::string text;
        std::size_t depth;  // of the tree when accepted; 0 when refused
    };
    const Case cases[] = {
        {"arrays at the limit", NestedArrays(MaxJsonDepth), MaxJsonDepth},
        {"objects at the limit", NestedObjects(MaxJsonDepth), MaxJsonDepth},
        {"arrays one past the limit", NestedArrays(MaxJsonDepth + 1), 0},
        {"objects one past the limit", NestedObjects(MaxJsonDepth + 1), 0},
        {"hostile arrays", NestedArrays(kHostile), 0},
        {"hostile arrays in a member", "{\"par_att\":" + NestedArrays(kHostile) + "}", 0},
        {"unclosed hostile arrays", std::string(kHostile, '['), 0},
        {"wide but flat", flat, 1},
        {"scalar", "42", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.depth > 0) {
            const Json tree = ParseJsonText(c.text);
            // Together with the check below this pins the exact depth: the tree fits in c.depth
            // levels but not in one fewer. A scalar is left out of the second check because it has
            // no level to take away.
            EXPECT_TRUE(WithinJsonDepth(tree, c.depth));
            if (tree.is_structured()) {
                EXPECT_FALSE(WithinJsonDepth(tree, c.depth - 1));
            }
        } else {
            EXPECT_THROW(ParseJsonText(c.text), SerializerError);
            // The same limit applies when the caller asks for the library's default tree type
            // instead of Json.
            EXPECT_THROW(ParseJsonText<nlohmann::json>(c.text), SerializerError);
        }
    }
}

TEST(JsonParse, NamesTheDepthAndKeepsMalformedAndTrailingErrors) {
    try {
        ParseJsonText(NestedArrays(kHostile));
        FAIL() << "a hostile nesting must be refused";
    } catch (const SerializerError& e) {
        // The number is part of the expected text, so changing MaxJsonDepth means changing this
        // line too.
        EXPECT_NE(std::string(e.what()).find("nesting deeper than 64 levels"), std::string::npos) << e.what();
    }
    for (const char* text : {"", "{", "[1,]", "{} {}", "nul"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseJsonText(text), SerializerError);
    }
    // Members keep the order of the text, "b" before "a".
    EXPECT_EQ(ParseJsonText(R"({"b":1,"a":[true,null,"x",2.5]})").dump(), R"({"b":1,"a":[true,null,"x",2.5]})");
}

// The s suffix builds each string with its full length. As plain C strings the samples would end
// at their first NUL and test nothing.
TEST(JsonParse, ARawNulIsRefusedWherePutIn) {
    using namespace std::string_literals;
    // The library's reader stops at a NUL and would take the first value alone.
    for (const std::string& text : {"{}\0{\"a\":1}"s, "[1]\0"s, "\0"s, "\0[1]"s, "{\"a\":\0}"s, "\"a\0b\""s, "1\0 2"s}) {
        // PrintToString escapes the NUL, so the failing sample stays readable in the output.
        SCOPED_TRACE(::testing::PrintToString(text));
        try {
            ParseJsonText(text);
            FAIL() << "a NUL byte must be refused";
        } catch (const SerializerError& e) {
            EXPECT_NE(std::string(e.what()).find("NUL byte"), std::string::npos) << e.what();
        }
        EXPECT_THROW(ParseJsonText<nlohmann::json>(text), SerializerError);
    }
    // The escape is six ordinary characters in the text. It becomes a NUL only in the parsed
    // value, so it is allowed.
    EXPECT_EQ(ParseJsonText(R"({"a":"\u0000"})")["a"].get<std::string>(), "\0"s) << "an escaped NUL is text";
}

TEST(JsonParse, MessagePackDepthIsCheckedWhileReading) {
    // The nil at the bottom is not a level, so exactly MaxJsonDepth arrays are accepted.
    EXPECT_EQ(BinaryToJson(NestedMessagePack(MaxJsonDepth)).dump(),
              std::string(MaxJsonDepth, '[') + "null" + std::string(MaxJsonDepth, ']'));
    EXPECT_THROW(BinaryToJson(NestedMessagePack(MaxJsonDepth + 1)), SerializerError);
    // Deep enough to overflow any thread's stack if the reader recursed through it.
    EXPECT_THROW(BinaryToJson(NestedMessagePack(kHostile)), SerializerError);
    // Reading straight into a record must apply the same check as reading into a tree.
    EXPECT_THROW(FromBinary<rawjson::Payload>(NestedMessagePack(kHostile)), SerializerError);
    // Truncated and trailing bytes are still errors.
    EXPECT_THROW(BinaryToJson(std::vector<std::uint8_t>{0x92, 0x01}), SerializerError);
    EXPECT_THROW(BinaryToJson(std::vector<std::uint8_t>{0x01, 0x02}), SerializerError);
}

TEST(JsonParse, RawJsonMemberDeeperThanTheLimitIsRefusedBeforeItIsCopied) {
    // A tree built by a caller without the checked parse (the library's own
    // parser does not recurse, so it can build one).
    const Json deep = Json::parse("{\"Id\":1,\"Extra\":{\"par_att\":" + NestedArrays(kHostile) + "}}");
    // Confirms first that the tree really is too deep, so the refusal below is not due to
    // something else.
    EXPECT_FALSE(WithinJsonDepth(deep));
    try {
        (void)FromJson<rawjson::Payload>(deep);
        FAIL() << "a hostile raw member must be refused";
    } catch (const SerializerError& e) {
        // The message has to name the member that holds the deep value.
        EXPECT_NE(std::string(e.what()).find("Extra"), std::string::npos) << e.what();
    }
    // The limit counts from the member's own value: these arrays use all of it although the
    // enclosing object adds one more level. The round trip must return the same text.
    const Json fine = Json::parse("{\"Id\":1,\"Extra\":" + NestedArrays(MaxJsonDepth) + "}");
    EXPECT_EQ(ToJson(FromJson<rawjson::Payload>(fine)).dump(), fine.dump());
}

// A failed comparison of trees shows the trees as JSON text, in member order.
TEST(JsonParse, TestFailuresShowTreesAsText) {
    const Json tree = Json::parse(R"({"b":[1,"x"],"a":null})");
    EXPECT_EQ(::testing::PrintToString(tree), R"({"b":[1,"x"],"a":null})");
}

}  // namespace
