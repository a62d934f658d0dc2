// The dev server through a real HTTP client on loopback.
#include "devserver/Codec.h"
#include "devserver/DevServer.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <thread>

namespace devserver {
namespace {

using namespace std::chrono_literals;
using engine::net::AppendQuery;
using engine::net::HttpClient;
using engine::net::HttpMethod;
using engine::net::HttpRequest;
using engine::net::HttpRequestInfo;
using engine::net::HttpResult;
using engine::net::QueryParams;
using nlohmann::ordered_json;

// Runs each test against a server with one extra path, v2/user/me, which answers with the user id
// the server found for the request. The path is registered without route options, so it falls
// under the default login check.
class DevServerTest : public testing::DevServerFixture {
protected:
    void SetUp() override
    {
        // The routes below are added to Server(), so the base fixture has to be set up first.
        DevServerFixture::SetUp();
        for (const char* method : {"GET", "POST", "DELETE"})
            Server().Route(method, "v2/user/me", [](const Request& r) { return Response::Json({{"user", r.UserId}}); });
    }

    std::shared_ptr<HttpRequest> Send(HttpRequestInfo info)
    {
        // Shortens only the wait between tries and leaves their number alone, so a request that is
        // retried does not slow the tests.
        info.Options.RetryDelay = 1ms;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer from " << request->Url();
        return request;
    }
    std::shared_ptr<HttpRequest> Get(std::string_view path, engine::net::RequestHeaders headers = {})
    {
        auto info = HttpRequestInfo::Get(UrlOf(path));
        info.Headers = std::move(headers);
        return Send(std::move(info));
    }

    // Never throws on bad text: it returns a discarded value, which the test of the malformed
    // fault relies on.
    static ordered_json Json(const HttpRequest& r) { return ordered_json::parse(r.Body(), nullptr, false); }

    HttpClient client;
};

TEST_F(DevServerTest, TimePathIsPublicAndAnswersIsoUtc)
{
    const auto r = Get("v2/game/time?rnd=638000000000000000");
    ASSERT_EQ(r->ResponseCode(), 200) << r->Body();
    const std::string text = Json(*r)["server_time"];
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}Z)"))) << text;

    using namespace std::chrono;
    const sys_days day = year{2026} / December / 27;
    // 123456 microseconds plus 700 nanoseconds make .1234567 seconds, which uses all seven digits
    // of the format. The cast below brings the nanosecond sum to whatever unit the system clock
    // counts in.
    const auto fixed = day + 13h + 9min + 27s + microseconds(123456) + nanoseconds(700);
    Server().SetClock([fixed] { return time_point_cast<system_clock::duration>(fixed); });
    // The leading slash is deliberate: the path must work with and without it.
    EXPECT_EQ(Json(*Get("/v2/game/time"))["server_time"], "2026-12-27T13:09:27.1234567Z");
}

TEST(FormatIsoUtc, WritesSevenFractionDigits)
{
    using namespace std::chrono;
    // One digit stands for 100 ns, so 999 ms is written 9990000 and 1 us is 0000010. The zeros on
    // both sides have to be kept. The last row also falls on a leap day.
    struct Case {
        system_clock::time_point time;
        const char* text;
    } cases[] = {
        {system_clock::time_point{}, "1970-01-01T00:00:00.0000000Z"},
        {sys_days{year{2021} / January / 1} + 23h + 59min + 59s + 999ms, "2021-01-01T23:59:59.9990000Z"},
        {sys_days{year{2024} / February / 29} + 1us, "2024-02-29T00:00:00.0000010Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatIsoUtc(c.time), c.text);
}

TEST_F(DevServerTest, ProtectedPathsCheckSessionAndBearerToken)
{
    const SessionTicket alice = Server().IssueSession(7);
    const SessionTicket bob = Server().IssueSession(8);
    const SessionTicket revoked = Server().IssueSession(9);
    Server().RevokeSession(revoked.Session);
    const std::string bearer = "Bearer " + alice.Token;

    // GET and POST need a known session together with the token issued for that same session, as a
    // Bearer header. DELETE gets by with the session alone, but an unknown or absent one is still
    // refused.
    struct Case {
        const char* name;
        HttpMethod method;
        std::string ssid; // empty: none sent
        std::string authorization;
        int status;
    } cases[] = {
        {"GET nothing", HttpMethod::Get, "", "", 401},
        {"GET session, no token", HttpMethod::Get, alice.Session, "", 401},
        {"GET token, no session", HttpMethod::Get, "", bearer, 401},
        {"GET unknown session", HttpMethod::Get, "bm9zdWNo", bearer, 401},
        {"GET another's token", HttpMethod::Get, alice.Session, "Bearer " + bob.Token, 401},
        {"GET not a bearer", HttpMethod::Get, alice.Session, "Basic " + alice.Token, 401},
        {"GET revoked", HttpMethod::Get, revoked.Session, "Bearer " + revoked.Token, 401},
        {"GET valid", HttpMethod::Get, alice.Session, bearer, 200},
        {"POST no token", HttpMethod::Post, alice.Session, "", 401},
        {"POST valid", HttpMethod::Post, alice.Session, bearer, 200},
        {"DELETE session only", HttpMethod::Delete, alice.Session, "", 200},
        {"DELETE unknown", HttpMethod::Delete, "bm9zdWNo", "", 401},
        {"DELETE nothing", HttpMethod::Delete, "", "", 401},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty entry leaves the parameter out altogether; it does not send an empty ssid.
        const QueryParams ssid = c.ssid.empty() ? QueryParams{} : QueryParams{{"ssid", c.ssid}};
        // POST carries the ssid in the form body, GET and DELETE in the query, so the server has
        // to look in both places.
        HttpRequestInfo info = c.method == HttpMethod::Post
                                   ? HttpRequestInfo::PostForm(UrlOf("v2/user/me"), ssid)
                                   : HttpRequestInfo{c.method, AppendQuery(UrlOf("v2/user/me"), ssid), {}, {}, {}, {}};
        if (!c.authorization.empty())
            info.Headers = {{"Authorization", c.authorization}};
        const auto r = Send(info);
        // Result tells whether an answer arrived at all, so a 401 counts as Success here. The
        // status is judged separately below.
        ASSERT_EQ(r->Result(), HttpResult::Success) << r->Error();
        EXPECT_EQ(r->ResponseCode(), c.status) << r->Body();
        const auto body = Json(*r);
        if (c.status == 200) {
            // 7 is the user alice's session was issued for. The request itself never names a user,
            // so the id can only come from the session.
            EXPECT_EQ(body["user"], 7);
        } else {
            EXPECT_EQ(body["code"], 401);
            EXPECT_TRUE(body["message"].get<std::string>().starts_with("Invalid login")) << body;
        }
    }
}

TEST_F(DevServerTest, CredentialsAreRandomAndStoredOnlyAsHashes)
{
    // Two sessions for the same user, so equal values would show that credentials depend on the
    // user id.
    const SessionTicket a = Server().IssueSession(1);
    const SessionTicket b = Server().IssueSession(1);
    EXPECT_NE(a.Session, b.Session);
    EXPECT_NE(a.Token, b.Token);
    EXPECT_GE(a.Token.size(), 40u);
    EXPECT_EQ(Server().CheckSession(a.Session, a.Token), 1);
    // A token is bound to its session: b's token fails with a's session although both belong to
    // user 1. With nullopt the token is not compared at all, which is what lets a DELETE through
    // on its session.
    EXPECT_EQ(Server().CheckSession(a.Session, b.Token), std::nullopt);
    EXPECT_EQ(Server().CheckSession(a.Session, std::nullopt), 1);
    // Goes through the rows of both sessions and both columns, so a raw value stored in the wrong
    // column would be found too.
    for (const auto& row : Server().Db().Query("SELECT session_hash, token_hash FROM sessions"))
        for (const auto& value : row) {
            EXPECT_NE(AsText(value), a.Session);
            EXPECT_NE(AsText(value), a.Token);
        }
}

TEST_F(DevServerTest, RouterAnswersEnvelopesForUnknownPathsMethodsAndFailures)
{
    // Registered with a leading slash but requested without one, and the error messages below name
    // paths without it.
    Server().Route("GET", "/v2/boom", [](const Request&) -> Response { throw std::runtime_error("kaput"); },
                   RouteOptions{Access::Public, Compression::None});
    struct Case {
        HttpMethod method;
        const char* path;
        int code;
        const char* message;
    } cases[] = {
        {HttpMethod::Get, "v2/nowhere", 404, "Not Found: GET v2/nowhere"},
        {HttpMethod::Post, "v2/game/time", 405, "Method Not Allowed: POST v2/game/time"},
        {HttpMethod::Get, "v2/boom", 500, "Internal Server Error: kaput"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto r = Send(HttpRequestInfo{c.method, UrlOf(c.path), {}, {}, {}, {}});
        EXPECT_EQ(r->ResponseCode(), c.code);
        // Compares the whole object, so an envelope with anything besides code and message fails.
        EXPECT_EQ(Json(*r), (ordered_json{{"code", c.code}, {"message", c.message}}));
    }
}

class ConfigNameServerTest : public DevServerTest {
protected:
    // Overrides the options the fixture supplies for its server, so the tests derived from this
    // class run with a configuration name set.
    DevServerOptions Options() const override
    {
        DevServerOptions o;
        o.ServerConfigName = "staging";
        return o;
    }
};

TEST_F(ConfigNameServerTest, SkipsTheServerConfigurationSegment)
{
    // The path with the segment, without it, and with a doubled slash after it must all reach the
    // same route.
    for (const char* path : {"staging/v2/game/time", "/v2/game/time", "staging//v2/game/time"}) {
        const auto r = Get(path);
        EXPECT_EQ(r->ResponseCode(), 200) << path << ": " << r->Body();
    }
    // All three are counted under the bare path, so the segment is gone before the request is
    // counted.
    EXPECT_EQ(Server().RequestCount("v2/game/time"), 3);
}

TEST_F(DevServerTest, CompressesAnswersWhenAsked)
{
    // 500 equal letters compress well under both methods. The route itself asks for no
    // compression, so whatever is applied comes from the request header.
    Server().Route(
        "GET", "v2/big", [](const Request&) { return Response::Json({{"rows", std::string(500, 'r')}}); },
        RouteOptions{Access::Public, Compression::None});
    const std::string plain = ordered_json{{"rows", std::string(500, 'r')}}.dump();

    struct Case {
        std::string asked;
        bool zlib, lz4;
    } cases[] = {{"", false, false}, {"zlib", true, false}, {"lz4", true == false, true}, {"zlib,lz4", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        engine::net::RequestHeaders headers;
        // For the empty case no header is sent at all, which differs from sending one with an
        // empty value.
        if (!c.asked.empty())
            headers.emplace_back(std::string(kCompressRequestHeader), c.asked);
        const auto r = Get("v2/big", headers);
        ASSERT_EQ(r->ResponseCode(), 200);
        // The server marks each method it applied with a header of that name set to "1". The
        // client reports a header that is absent as an empty text.
        EXPECT_EQ(r->ResponseHeader("zlib"), c.zlib ? "1" : "");
        EXPECT_EQ(r->ResponseHeader("lz4"), c.lz4 ? "1" : "");
        // Undo in the client's order: zlib first, then LZ4.
        std::string body = r->Body();
        // Each layer is wrapped in Base64 of its own. With both applied, undoing zlib yields the
        // Base64 text of the pickle, which the next step decodes again.
        if (c.zlib)
            body = ZlibDecompress(Base64Decode(body));
        if (c.lz4)
            body = Lz4Unpickle(Base64Decode(body));
        EXPECT_EQ(body, plain);
    }

    // This route asks for LZ4 itself, so the answer is packed although the request below sends no
    // compression header.
    Server().Route(
        "GET", "v2/packed", [](const Request&) { return Response::Json({{"a", 1}}); },
        RouteOptions{Access::Public, Compression::Lz4});
    const auto packed = Get("v2/packed");
    EXPECT_EQ(packed->ResponseHeader("lz4"), "1");
    EXPECT_EQ(Lz4Unpickle(Base64Decode(packed->Body())), R"({"a":1})");

    // Without a login this path is refused, and the refusal must stay readable as plain JSON even
    // though zlib was asked for.
    const auto refused = Get("v2/user/me", {{std::string(kCompressRequestHeader), "zlib"}});
    EXPECT_EQ(refused->ResponseHeader("zlib"), "") << "error envelopes go out plain";
    EXPECT_EQ(Json(*refused)["code"], 401);
}

TEST_F(DevServerTest, FaultsActBeforeTheTokenCheck)
{
    // No credentials are sent, so a token check that ran first would answer 401. The 503 page
    // shows that the fault wins.
    Server().InjectFault("v2/user/me", Fault::MaintenancePage());
    const auto page = Get("v2/user/me");
    EXPECT_EQ(page->ResponseCode(), 503);
    const std::string prefix = "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
                               "Transitional//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\"><!-- "
                               "msdeploy:";
    EXPECT_TRUE(page->Body().starts_with(prefix)) << page->Body();

    Server().InjectFault("v2/game/time", Fault::Malformed());
    // The status stays 200 and only the body is broken, so a caller that looks at the status alone
    // would not notice.
    const auto malformed = Get("v2/game/time");
    EXPECT_EQ(malformed->ResponseCode(), 200);
    EXPECT_TRUE(Json(*malformed).is_discarded()) << malformed->Body();

    // Injecting again for the same path replaces the earlier fault: once this one is used up, the
    // normal answer returns and not the malformed one. Code 299 stands only in the envelope while
    // the HTTP status is 200, whereas the 503 envelope further down also sets the status.
    Server().InjectFault("v2/game/time", Fault::Envelope(299, "fine").Only(1));
    const auto fine = Get("v2/game/time");
    EXPECT_EQ(fine->ResponseCode(), 200);
    EXPECT_EQ(Json(*fine), (ordered_json{{"code", 299}, {"message", "fine"}}));
    EXPECT_TRUE(Json(*Get("v2/game/time")).contains("server_time")) << "a counted fault expires";

    // The second frame has no file or line, and the trace has to come back just as it was given.
    const auto trace = ordered_json::parse(R"([{"function":"Save","file":"a.cs","line":3},{"function":"Run"}])");
    // "*" covers every path, even v2/anything, which has no route and would otherwise be a 404.
    Server().InjectFault("*", Fault::Envelope(503, "everything down", 0, trace));
    const auto down = Get("v2/anything");
    EXPECT_EQ(down->ResponseCode(), 503);
    EXPECT_EQ(Json(*down), (ordered_json{{"code", 503}, {"message", "everything down"}, {"trace", trace}}));
    // Removes the faults of single paths along with "*": v2/user/me goes back to 401 instead of
    // showing the maintenance page from the start of the test.
    Server().ClearFaults();
    EXPECT_EQ(Get("v2/game/time")->ResponseCode(), 200);
    EXPECT_EQ(Get("v2/user/me")->ResponseCode(), 401);
}

// A held request is answered, as usual and with its fault, only once the
// test releases it; released, the path is held no more.
TEST_F(DevServerTest, AHeldRequestIsAnsweredOnlyWhenReleased)
{
    Server().HoldAnswers("/v2/game/time");
    Server().InjectFault("v2/game/time", Fault::Envelope(299, "fine").Only(1));
    // Calls the client directly, because the fixture's Send waits for the answer and would block
    // until its timeout on a held request.
    const auto held = client.Send(HttpRequestInfo::Get(UrlOf("v2/game/time")));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The request travels while this thread goes on, so its arrival has to be polled for. It is
    // counted before it is held, which makes the count the signal, and the deadline keeps a lost
    // request from hanging the test.
    while (Server().RequestCount("v2/game/time") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(Server().RequestCount("v2/game/time"), 1) << "the request never reached the server";
    EXPECT_FALSE(held->IsDone()) << "counted means held: no answer has gone out";

    Server().ReleaseHeld();
    ASSERT_TRUE(held->WaitFor(20s));
    EXPECT_EQ(Json(*held), (ordered_json{{"code", 299}, {"message", "fine"}})) << "the fault acts after the hold";
    // The fault was limited to one use and the held request took it, so this is the ordinary
    // answer.
    EXPECT_TRUE(Json(*Get("v2/game/time")).contains("server_time")) << "released, the path answers at once";
}

TEST_F(DevServerTest, RecordsRequestsForInspection)
{
    // Starts from an empty log so that the exact size below holds.
    Server().ClearRequests();
    Get("v2/game/time?rnd=1", {{"X-Probe", "yes"}});
    const auto seen = Server().Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Method, "GET");
    EXPECT_EQ(seen[0].Path, "v2/game/time");
    // Target keeps the request as sent, with slash and query, while Path is the bare route path.
    // Header names are matched without regard to case, and a header that was not sent gives
    // nullopt.
    EXPECT_EQ(seen[0].Target, "/v2/game/time?rnd=1");
    EXPECT_EQ(seen[0].Param("rnd"), "1");
    EXPECT_EQ(seen[0].Header("x-probe"), "yes");
    EXPECT_EQ(seen[0].Header("Authorization"), std::nullopt);
}

TEST(DevServerData, GivenFolderKeepsStateAndTemporaryFolderIsRemoved)
{
    // The process id keeps test runs side by side out of each other's folder. Clearing it first
    // removes whatever a run with the same name left behind.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("valdrenn-devserver-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                      "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    SessionTicket ticket;
    {
        // The inner scope ends the first server before the second opens the same folder, so the
        // session can only be known from what was stored there.
        DevServer first(DevServerOptions{0, dir, false, {}, {}, false});
        ticket = first.IssueSession(42);
    }
    {
        DevServer second(DevServerOptions{0, dir, false, {}, {}, false});
        EXPECT_EQ(second.CheckSession(ticket.Session, ticket.Token), 42);
    }
    // Both servers are gone by now, and a folder given by the caller must outlive them.
    EXPECT_TRUE(std::filesystem::exists(dir / "devserver.sqlite"));
    std::filesystem::remove_all(dir);

    std::filesystem::path temporary;
    {
        // Without options the server makes its own data folder. The path is copied out because it
        // is checked again after the server, and the folder with it, is gone.
        DevServer server;
        temporary = server.DataDir();
        EXPECT_TRUE(std::filesystem::exists(temporary));
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST(DevServerData, TakenPortIsReported)
{
    DevServer first;
    // `first` is still alive and holds the port. The second constructor must throw, not come up on
    // a different port.
    EXPECT_THROW(DevServer(DevServerOptions{first.Port(), {}, false, {}, {}, false}), std::runtime_error);
}

TEST(Database, ValuesTravelOnlyAsParameters)
{
    // The server is needed only for the open database it brings along.
    DevServer server;
    Database& db = server.Db();
    db.ExecuteScript("CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT, score REAL, extra BLOB)");
    // Spliced into the INSERT, this text would end the string literal and drop the table. Bound to
    // ?1 it is plain data and has to come back character for character.
    const std::string hostile = "x'); DROP TABLE notes; --";
    EXPECT_EQ(db.Execute("INSERT INTO notes(text, score, extra) VALUES(?1, ?2, ?3)", {hostile, 2.5, nullptr}), 1);
    const auto rows = db.Query("SELECT id, text, score, extra FROM notes WHERE text = ?1", {hostile});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(AsInt(rows[0][0]), db.LastInsertRowId());
    EXPECT_EQ(AsText(rows[0][1]), hostile);
    EXPECT_EQ(std::get<double>(rows[0][2]), 2.5);
    // A null stays distinct from an empty text or zero on the way back.
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(rows[0][3]));

    // One placeholder and no values: the mismatch must throw, not store a NULL.
    EXPECT_THROW(db.Execute("INSERT INTO notes(text) VALUES(?1)", {}), DatabaseError);
    EXPECT_THROW(db.Query("SELECT nope FROM notes"), DatabaseError);
    // The callback's own exception comes back out of Transaction, but only after the row it had
    // already inserted is undone.
    EXPECT_THROW(db.Transaction([](Database& d) {
        d.Execute("INSERT INTO notes(text) VALUES(?1)", {"half"});
        throw std::runtime_error("abandon");
    }),
                 std::runtime_error);
    EXPECT_TRUE(db.Query("SELECT 1 FROM notes WHERE text = 'half'").empty()) << "the transaction rolled back";
}

} // namespace
} // namespace devserver
