// The player-table paths through a real HTTP client on loopback: hostile
// saves are answered 400 and the server keeps serving.
#include "devserver/Codec.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/ByteArrayExtensions.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace devserver {
namespace {

using namespace std::chrono_literals;
using engine::net::HttpClient;
using engine::net::HttpRequestInfo;
using engine::net::HttpResult;
using engine::net::QueryParams;
using nlohmann::ordered_json;

constexpr const char* kPath = "v2/user/dataV2";

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class UserDataRoutesTest : public testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        ticket = SignIn(5);
    }

    // Posts a save of `text` (sent as `data`, compressed or not) with the
    // digest of what is sent; returns the status and the answer.
    std::pair<int, ordered_json> Save(const std::string& data, std::int64_t version, QueryParams extra = {})
    {
        QueryParams form{{"ssid", ticket.Session}, {"data", data}, {"hash", routes::TableDigest(data)},
            {"version", std::to_string(version)}};
        form.insert(form.end(), extra.begin(), extra.end());
        HttpRequestInfo info = HttpRequestInfo::PostForm(UrlOf(kPath), form);
        info.Headers = {{"Authorization", "Bearer " + ticket.Token}};
        info.Options.RetryDelay = 1ms;
        // A save of the largest content takes seconds to decode and check
        // in a sanitizer build on a loaded machine: wait as long as below.
        info.Options.Timeout = 20s;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(25s)) << "no answer";
        EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
        return {request->ResponseCode(), ordered_json::parse(request->Body(), nullptr, false)};
    }

    SessionTicket ticket;
    HttpClient client;
};

TEST_F(UserDataRoutesTest, DeeplyNestedSaveIsRefusedAndTheServerKeepsServing)
{
    struct Case {
        const char* name;
        std::string data;
        QueryParams extra;
    };
    const std::string hostile = "{\"par_att\":" + Nested(100'000) + "}";  // about 200 KB
    const Case cases[] = {
        {"whole save", hostile, {}},
        {"difference save", hostile, {{"partial", "1"}}},
        {"one level past the limit", "{\"a\":" + Nested(64) + "}", {}},
        {"zlib save", Base64Encode(ZlibCompress(hostile)), {{"zlib", "1"}}},
        {"lz4 save", Base64Encode(Lz4Pickle(hostile)), {{"lz4", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, body] = Save(c.data, 1, c.extra);
        EXPECT_EQ(status, 400) << body;
        EXPECT_EQ(body["code"], 400);
    }
    EXPECT_FALSE(routes::GetPlayerTable(Server(), 5, "user_data")) << "nothing of a refused save is stored";

    const std::string deepest = "{\"a\":" + Nested(63) + "}";  // 64 levels: accepted
    EXPECT_EQ(Save(deepest, 1).first, 200);
    EXPECT_EQ(Save(R"({"b":2})", 2, {{"partial", "1"}}).first, 200);
    const auto row = routes::GetPlayerTable(Server(), 5, "user_data");
    ASSERT_TRUE(row && row->Data);
    EXPECT_EQ(*row->Data, R"({"a":)" + Nested(63) + R"(,"b":2})");
}

TEST_F(UserDataRoutesTest, StoredTableNestedTooDeeplyIsReplacedByADifferenceSave)
{
    // A row written before saves were checked: a difference merges into an
    // empty object instead of walking the stored tree.
    routes::SetPlayerTable(Server(), 5, "user_data", "{\"par_att\":" + Nested(100'000) + "}", 1);
    EXPECT_EQ(Save(R"({"b":2})", 2, {{"partial", "1"}}).first, 200);
    EXPECT_EQ(routes::GetPlayerTable(Server(), 5, "user_data")->Data, R"({"b":2})");
}

TEST_F(UserDataRoutesTest, DifferenceSavesMergeIntoTheRowAsStoredWhoeverWroteIt)
{
    const auto stored = [this] { return routes::GetPlayerTable(Server(), 5, "user_data")->Data.value_or("<none>"); };
    EXPECT_EQ(Save(R"({"a":1,"n":{"x":1}})", 1).first, 200);
    EXPECT_EQ(Save(R"({"n":{"y":2}})", 2, {{"partial", "1"}}).first, 200);
    EXPECT_EQ(stored(), R"({"a":1,"n":{"x":1,"y":2}})");
    EXPECT_EQ(Save(R"({"b":3})", 3, {{"partial", "1"}}).first, 200);
    EXPECT_EQ(stored(), R"({"a":1,"n":{"x":1,"y":2},"b":3})");

    // The row is written another way between two saves: the next difference
    // goes into that content, not into what the server last merged.
    routes::SetPlayerTable(Server(), 5, "user_data", R"({"c":4})", 3);
    EXPECT_EQ(Save(R"({"d":5})", 4, {{"partial", "1"}}).first, 200);
    EXPECT_EQ(stored(), R"({"c":4,"d":5})");

    // A refused save changes nothing the next one builds on.
    EXPECT_EQ(Save(R"({"e":6})", 9, {{"partial", "1"}}).first, 409);
    EXPECT_EQ(Save(R"({"e":6})", 5, {{"partial", "1"}}).first, 200);
    EXPECT_EQ(stored(), R"({"c":4,"d":5,"e":6})");
    // A whole save replaces; the difference after it merges into it.
    EXPECT_EQ(Save(R"({"f":7})", 6).first, 200);
    EXPECT_EQ(Save(R"({"g":8})", 7, {{"partial", "1"}}).first, 200);
    EXPECT_EQ(stored(), R"({"f":7,"g":8})");

    // Members changed, added and left alone, names that need escapes or
    // are not ASCII: the row is the text the merged content prints as.
    EXPECT_EQ(Save(R"({"q\"uote":1,"n":{"x":1},"é":[1],"t":"a\nb"})", 8).first, 200);
    EXPECT_EQ(Save(R"({"n":{"y":2},"z":{"w":[3]}})", 9, {{"partial", "1"}}).first, 200);
    EXPECT_EQ(stored(), R"({"q\"uote":1,"n":{"x":1,"y":2},"é":[1],"t":"a\nb","z":{"w":[3]}})");
    EXPECT_EQ(Save(R"({"q\"uote":2,"é":[]})", 10, {{"partial", "1"}}).first, 200);
    EXPECT_EQ(Save(R"({"z":{"v":4}})", 11, {{"partial", "1"}}).first, 200);
    EXPECT_EQ(stored(), R"({"q\"uote":2,"n":{"x":1,"y":2},"é":[],"t":"a\nb","z":{"w":[3],"v":4}})");
    const auto row = routes::GetPlayerTable(Server(), 5, "user_data");
    ASSERT_TRUE(row && row->Data);
    EXPECT_EQ(row->Hash, routes::TableDigest(*row->Data));
}

TEST_F(UserDataRoutesTest, CompressedSavesDecodeWithTheClientsLimits)
{
    using VelkoCore::ByteArrayExtensions;
    const std::size_t old = ByteArrayExtensions::MaxInflatedLength();
    ByteArrayExtensions::SetMaxInflatedLength(1 << 20);
    // Inflates to 2 MiB, past the limit set above.
    const std::string bomb = "{\"a\":\"" + std::string(2 << 20, 'x') + "\"}";
    const auto [zlibStatus, zlibBody] = Save(Base64Encode(ZlibCompress(bomb, 9)), 1, {{"zlib", "1"}});
    ByteArrayExtensions::SetMaxInflatedLength(old);
    EXPECT_EQ(zlibStatus, 413) << zlibBody;

    // States 2 GiB and carries one byte.
    const auto [lz4Status, lz4Body] = Save(Base64Encode(std::string("\xff\xff\xff\x7f\x01", 5)), 1, {{"lz4", "1"}});
    EXPECT_EQ(lz4Status, 400) << lz4Body;
    EXPECT_NE(lz4Body.value("message", "").find("Pickle is corrupted"), std::string::npos) << lz4Body;

    EXPECT_FALSE(routes::GetPlayerTable(Server(), 5, "user_data"));
    EXPECT_EQ(Save(Base64Encode(Lz4Pickle(R"({"c":3})")), 1, {{"lz4", "1"}}).first, 200);
}

// Content of `size` bytes: one JSON object holding a long text.
std::string ContentOf(std::size_t size)
{
    return "{\"a\":\"" + std::string(size - 8, 'x') + "\"}";
}

TEST_F(UserDataRoutesTest, BombsPastTheContentLimitAreRefusedWhileOthersAreServed)
{
    const std::string over = ContentOf(routes::kMaxTableContent + 1);
    ASSERT_EQ(over.size(), routes::kMaxTableContent + 1);
    struct Case {
        const char* name;
        std::string data;
        QueryParams extra;
    };
    const Case cases[] = {
        {"zlib", Base64Encode(ZlibCompress(over, 9)), {{"zlib", "1"}}},
        {"zstd", Base64Encode(ZstdCompress(over, 19)), {{"zstd", "1"}}},
        {"lz4", Base64Encode(Lz4Pickle(over)), {{"lz4", "1"}}},
        {"plain", over, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.extra.size() > 0) {
            EXPECT_LT(c.data.size(), 64u * 1024u) << "a small body";
        }
        // A probe on another connection while the bomb is handled.
        HttpClient probeClient;
        auto probe = probeClient.Send(HttpRequestInfo::Get(UrlOf("v2/game/time")));
        const auto [status, body] = Save(c.data, 1, c.extra);
        EXPECT_EQ(status, 413) << body;
        EXPECT_EQ(body["code"], 413);
        ASSERT_TRUE(probe->WaitFor(20s));
        EXPECT_EQ(probe->ResponseCode(), 200) << probe->Body();
    }
    EXPECT_FALSE(routes::GetPlayerTable(Server(), 5, "user_data")) << "nothing of a refused save is stored";

    // Content of the limit itself is stored.
    EXPECT_EQ(Save(Base64Encode(ZstdCompress(ContentOf(routes::kMaxTableContent))), 1, {{"zstd", "1"}}).first, 200);
    // A difference that would grow the table past the limit is refused.
    const auto [grown, grownBody] = Save(R"({"b":1})", 2, {{"partial", "1"}});
    EXPECT_EQ(grown, 413) << grownBody;
    EXPECT_EQ(routes::GetPlayerTable(Server(), 5, "user_data")->Version, 1);
}

TEST_F(UserDataRoutesTest, ContentIsStoredAsPostedOrRefused)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string data;
    };
    const Case refused[] = {
        {"a key twice", R"({"Gold":1,"Gold":2})"},
        {"a key twice in a nested object", R"({"a":[{"x":1,"x":1}]})"},
        {"an integer past 64 bits", R"({"Gold":123456789012345678901234567890})"},
        {"a negative integer past 64 bits", R"({"Gold":-9223372036854775809})"},
        {"the integer -0", R"({"Gold":-0})"},
        {"-0 in a list", R"({"a":[1,-0]})"},
        {"a float out of range", R"({"f":1e999})"},
        {"a negative float out of range", R"({"f":-1e400})"},
        {"text after a NUL byte", "{}\0{\"Gold\":1}"s},
        {"a NUL byte before the end", "{\"Gold\":1}\0"s},
    };
    for (const Case& c : refused) {
        for (const QueryParams& extra : {QueryParams{}, QueryParams{{"partial", "1"}}}) {
            SCOPED_TRACE(std::string(c.name) + (extra.empty() ? "" : ", difference"));
            const auto [status, body] = Save(c.data, 1, extra);
            EXPECT_EQ(status, 400) << body;
        }
    }
    EXPECT_FALSE(routes::GetPlayerTable(Server(), 5, "user_data")) << "nothing of a refused save is stored";

    // What the stored form keeps as written goes through unchanged.
    const std::string kept = R"({"a":[-0.0,18446744073709551615,-9223372036854775808,"-0",{"x":1},{"x":1}],"b":{"c":-1}})";
    ASSERT_EQ(Save(kept, 1).first, 200);
    const auto row = routes::GetPlayerTable(Server(), 5, "user_data");
    ASSERT_TRUE(row && row->Data);
    EXPECT_EQ(*row->Data, kept);
    EXPECT_EQ(row->Hash, routes::TableDigest(kept));
}

TEST_F(UserDataRoutesTest, TextBeyondAsciiIsDigestedAsTheClientDigestsIt)
{
    // Each UTF-16 code unit outside ASCII counts as one "?", after ROT13.
    struct Case {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"abc", "a571d969c8661fb0342afd08e571dfa0"},             // MD5("nop")
        {"caf\xc3\xa9", "571b737cf15d129cd3bb8085c33d389b"},     // MD5("pns?")
        {"\xf0\x9f\x98\x80", "ea03fcb8c47822bce772cf6c07d0ebbb"},  // MD5("??")
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(routes::TableDigest(c.text), c.digest);
    }

    // A small save with such text is not compressed: its digest is checked
    // as posted, and the row carries the digest the client checks on load.
    const std::string named = "{\"Name\":\"Zo\xc3\xab \xf0\x9f\x98\x80\"}";
    const auto [status, body] = Save(named, 1);
    ASSERT_EQ(status, 200) << body;
    const auto row = routes::GetPlayerTable(Server(), 5, "user_data");
    ASSERT_TRUE(row && row->Data);
    EXPECT_EQ(*row->Data, named);
    EXPECT_EQ(row->Hash, routes::TableDigest(named));
}

TEST_F(UserDataRoutesTest, NoSaveCanPutARowAtTheLargestVersion)
{
    routes::SetPlayerTable(Server(), 5, "user_data", std::string(R"({"b":1})"), 2147483646);
    const auto [status, body] = Save(R"({"b":2})", 2147483647);
    EXPECT_EQ(status, 400) << body;
    EXPECT_EQ(routes::GetPlayerTable(Server(), 5, "user_data")->Version, 2147483646);
    EXPECT_EQ(routes::GetPlayerTable(Server(), 5, "user_data")->Data, R"({"b":1})");
}

} // namespace
} // namespace devserver
