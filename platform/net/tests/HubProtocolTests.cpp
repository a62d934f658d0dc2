/*
 * Pins the exact JSON of hub messages and handshakes, the reading of negotiate answers, and the
 * cutting of a received stream into records. The message and handshake encoders end their text
 * with the record separator while the parsers take a record without it, so the tests add RS to
 * expected encodings and hand bare text to the parsers. HubFrameReader is the link between the
 * two: it takes frames cut anywhere and gives back bare records. Arguments and results stay raw
 * JSON text until ReadString or ReadInt32 decodes them. Malformed input must end in
 * HubProtocolError.
 */
#include "platform/net/HubProtocol.h"

#include <gtest/gtest.h>

namespace engine::net::hub {
namespace {

const std::string RS(1, RecordSeparator);

TEST(HubProtocol, EncodesEachMessageTypeAndReadsItBack)
{
    // Arguments are given as JSON text: a bare "3" goes out as the number 3, while
    // JsonString("Ana") goes out in quotes.
    struct Case {
        HubMessage message;
        std::string wire;
    } cases[] = {
        {Invocation("SendChatMessage", {JsonString("client-chat"), JsonString(R"({"a":1})")}, "7"),
            R"({"type":1,"invocationId":"7","target":"SendChatMessage","arguments":["client-chat","{\"a\":1}"]})"},
        {Invocation("AddPlayer", {"3", JsonString("Ana")}), R"({"type":1,"target":"AddPlayer","arguments":[3,"Ana"]})"},
        {Completion("7", std::string(R"({"x":[1,2]})")), R"({"type":3,"invocationId":"7","result":{"x":[1,2]}})"},
        {Completion("8", std::nullopt), R"({"type":3,"invocationId":"8"})"},
        {Completion("9", std::nullopt, std::string("boom")), R"({"type":3,"invocationId":"9","error":"boom"})"},
        {Ping(), R"({"type":6})"},
        {Close(std::string("Unauthorized"), true), R"({"type":7,"error":"Unauthorized","allowReconnect":true})"},
        {Close(std::nullopt), R"({"type":7})"},
    };
    for (const auto& c : cases) {
        // A comparison of text, not of parsed JSON, so it also fixes the order of the members and
        // requires absent optional ones to be left out.
        EXPECT_EQ(EncodeMessage(c.message), c.wire + RS);
        const HubMessage back = ParseMessage(c.wire);
        EXPECT_EQ(back.type, c.message.type) << c.wire;
        EXPECT_EQ(back.invocationId, c.message.invocationId) << c.wire;
        EXPECT_EQ(back.target, c.message.target) << c.wire;
        EXPECT_EQ(back.arguments, c.message.arguments) << c.wire;
        EXPECT_EQ(back.result, c.message.result) << c.wire;
        EXPECT_EQ(back.error, c.message.error) << c.wire;
        EXPECT_EQ(back.allowReconnect, c.message.allowReconnect) << c.wire;
    }
    // One layer of quoting comes off: the wire holds "{\"a\":1}" and the result is {"a":1}. The
    // indexes refer to the table above, so a new case in front of these two would shift them.
    EXPECT_EQ(ReadString(ParseMessage(cases[0].wire).arguments[1]), R"({"a":1})");
    EXPECT_EQ(ReadInt32(ParseMessage(cases[1].wire).arguments[0]), 3);
}

TEST(HubProtocol, RefusesBadRecords)
{
    // Each record breaks one rule, so a parser that lets a single kind through fails on that
    // entry.
    const std::string cases[] = {
        "",
        "{",
        "[1]",
        R"({"target":"A","arguments":[]})",               // no type
        R"({"type":"1","target":"A","arguments":[]})",    // type of the wrong kind
        R"({"type":99})",                                 // unknown type
        R"({"type":0})",
        R"({"type":1,"arguments":[]})",                   // no target
        R"({"type":1,"target":5,"arguments":[]})",
        R"({"type":1,"target":"A"})",                     // no arguments
        R"({"type":1,"target":"A","arguments":{}})",
        R"({"type":3})",                                  // completion without id
        R"({"type":3,"invocationId":"1","error":3})",
        R"({"type":7,"allowReconnect":"yes"})",
        "{\"type\":1,\"target\":\"\xff\",\"arguments\":[]}",  // invalid UTF-8
        std::string(40, '[') + std::string(40, ']'),       // too deep
    };
    for (const auto& c : cases) EXPECT_THROW(ParseMessage(c), HubProtocolError) << c;

    // Out-of-range numbers must be refused, not wrapped: 4294967296 is 2^32 and would turn into 0,
    // and -2147483649 is one below the smallest 32-bit value. A fraction is not rounded either.
    for (const char* arg : {"\"x\"", "1.5", "4294967296", "-2147483649", "null", "{"}) EXPECT_THROW(ReadInt32(arg), HubProtocolError) << arg;
    for (const char* arg : {"1", "null", "[\"a\"]", "\"a"}) EXPECT_THROW(ReadString(arg), HubProtocolError) << arg;
}

TEST(HubProtocol, HandshakeAndNegotiate)
{
    EXPECT_EQ(EncodeHandshakeRequest({"json", 1}), R"({"protocol":"json","version":1})" + RS);
    const auto request = ParseHandshakeRequest(R"({"protocol":"json","version":1})");
    EXPECT_EQ(request.protocol, "json");
    EXPECT_EQ(request.version, 1);
    // Both fields are required; neither gets a default.
    EXPECT_THROW(ParseHandshakeRequest(R"({"protocol":"json"})"), HubProtocolError);
    EXPECT_THROW(ParseHandshakeRequest(R"({"version":1})"), HubProtocolError);

    EXPECT_EQ(EncodeHandshakeResponse(std::nullopt), "{}" + RS);
    // The parser returns the error, so nullopt means that the handshake was accepted. Members it
    // doesn't use, such as minorVersion, are passed over.
    EXPECT_EQ(ParseHandshakeResponse("{}"), std::nullopt);
    EXPECT_EQ(ParseHandshakeResponse(R"({"minorVersion":0})"), std::nullopt);
    EXPECT_EQ(ParseHandshakeResponse(R"({"error":"no such protocol"})"), "no such protocol");

    NegotiateResponse offer;
    offer.connectionId = "c1";
    offer.connectionToken = "t1";
    offer.negotiateVersion = 1;
    const auto back = ParseNegotiateResponse(EncodeNegotiateResponse(offer));
    EXPECT_EQ(back.connectionId, "c1");
    EXPECT_EQ(back.connectionToken, "t1");
    EXPECT_EQ(back.negotiateVersion, 1);
    // The offer never sets webSockets, yet it must read back as true. The next line lists another
    // transport alone and must read back as false.
    EXPECT_TRUE(back.webSockets);
    EXPECT_FALSE(ParseNegotiateResponse(R"({"connectionId":"c","availableTransports":[{"transport":"LongPolling","transferFormats":["Text"]}]})").webSockets);
    // A refusal is an ordinary result with its error field filled, not an exception.
    EXPECT_EQ(ParseNegotiateResponse(R"({"error":"Unauthorized"})").error, "Unauthorized");
}

TEST(HubFrameReader, SplitsMergedFramesAndJoinsSplitOnes)
{
    const std::string a = EncodeMessage(Ping());
    const std::string b = EncodeMessage(Invocation("X", {"1"}));
    const std::string stream = a + b + a;

    // Every way of cutting the stream in two frames gives the same three records.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        HubFrameReader reader;
        std::vector<std::string> records;
        // Cuts at 0 and at the full size give one empty frame, which the reader must accept.
        // Records are drained after each frame, so one split by the cut has to be kept until its
        // second half arrives.
        for (const auto part : {std::string_view(stream).substr(0, cut), std::string_view(stream).substr(cut)}) {
            reader.Append(part);
            while (auto r = reader.Next()) records.push_back(*r);
        }
        ASSERT_EQ(records.size(), 3u) << cut;
        EXPECT_EQ(records[1] + RS, b) << cut;
        EXPECT_EQ(reader.Pending(), 0u);
    }

    // A record without its separator waits; it is not a message yet.
    HubFrameReader reader;
    reader.Append(R"({"type":6})");
    EXPECT_FALSE(reader.Next());
    // The ten characters of {"type":6} stay buffered.
    EXPECT_EQ(reader.Pending(), 10u);
}

TEST(HubFrameReader, RefusesRecordsOverTheLimit)
{
    HubFrameReader reader(16);
    // Exactly 16 bytes are still allowed; the 17th makes Append throw, without waiting for a
    // separator that may never come.
    reader.Append(std::string(16, 'x'));
    EXPECT_THROW(reader.Append("y"), HubProtocolError);

    HubFrameReader merged(16);
    // The limit counts for a record, not for the buffer: these 30 bytes are accepted in one piece,
    // the record of 8 comes out, and the one of 20 is refused when its turn comes in Next.
    merged.Append(std::string(8, 'a') + RS + std::string(20, 'b') + RS);
    EXPECT_EQ(merged.Next(), std::string(8, 'a'));
    EXPECT_THROW(merged.Next(), HubProtocolError);
}

}  // namespace
}  // namespace engine::net::hub
