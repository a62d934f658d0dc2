// The HTTP client against the real dev server on loopback.
#include "platform/net/HttpClient.h"

#include "devserver/testing/DevServerFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>

namespace engine::net {
namespace {

using namespace std::chrono_literals;
using devserver::Fault;
using devserver::Request;
using devserver::Response;
using devserver::RouteOptions;
using nlohmann::ordered_json;

// The waits share this bound. Tests that end a request by hand use a server delay of 30 s, longer
// than these 20 s, so a late answer can't make them pass.
constexpr auto kAnswerWait = 20s;
// Requests to the added routes carry no sign-in, or a made-up bearer token, so those routes have
// to answer without checking access.
const RouteOptions kPublic{devserver::Access::Public, devserver::Compression::None};

// Builds an array of two-element arrays instead of an object, so order and repeated names survive:
// a=1, a=2 becomes [["a","1"],["a","2"]]. The echo route and the expectations both use it, which
// makes a plain == compare names, values and order.
ordered_json PairsToJson(const QueryParams& pairs)
{
    // Starting from array() makes an empty list come out as []; a default-constructed value would
    // stay null.
    ordered_json out = ordered_json::array();
    for (const auto& [k, v] : pairs)
        out.push_back({k, v});
    return out;
}

// gtest builds a new fixture object for each test, so no test inherits another's client or the
// transfers it holds.
class HttpClientTest : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        // "echo" answers with what it received, for every method.
        for (const char* method : {"GET", "POST", "DELETE"})
            Server().Route(
                method, "echo",
                [](const Request& r) {
                    // Keys keep the spelling found in r.Headers and JSON lookup is case-sensitive,
                    // so tests must ask for a name exactly as it was sent. If a name came twice,
                    // the last value would win.
                    ordered_json headers = ordered_json::object();
                    for (const auto& [name, value] : r.Headers)
                        headers[name] = value;
                    // bodySize is reported next to the decoded form so that a test can also tell
                    // when a request carried no body at all.
                    return Response::Json({{"method", r.Method},
                                           {"path", r.Path},
                                           {"query", PairsToJson(r.Query)},
                                           {"form", PairsToJson(r.Form)},
                                           {"headers", headers},
                                           {"bodySize", r.Body.size()}});
                },
                kPublic);
    }

    // Reports a missing answer with EXPECT, since gtest's ASSERT macros need a function returning
    // void. After a time-out the request is therefore still returned, and the caller's check of
    // Result() is what stops the test.
    std::shared_ptr<HttpRequest> SendAndWait(HttpRequestInfo info)
    {
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(kAnswerWait)) << "no answer from " << request->Url();
        return request;
    }

    // Options that keep failing cases short.
    static HttpOptions Quick()
    {
        // Retries keeps its default here. The failure tests depend on that when they expect two
        // attempts.
        HttpOptions o;
        o.Timeout = 2s;
        o.RetryDelay = 1ms;
        return o;
    }

    HttpClient client;
};

// Passing false turns off parse exceptions: a body that isn't JSON gives a discarded value, for
// which is_object() is false, so the caller's assertion can print the raw body instead of ending
// in a throw.
ordered_json BodyJson(const HttpRequest& r)
{
    return ordered_json::parse(r.Body(), nullptr, false);
}

TEST_F(HttpClientTest, EachMethodRoundTripsWithItsHeaders)
{
    // hasForm picks both how the request is built and which half of the checks at the end of the
    // loop applies.
    struct Case {
        HttpMethod method;
        bool hasForm;
    } cases[] = {{HttpMethod::Get, false}, {HttpMethod::Post, true}, {HttpMethod::Delete, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.method)));
        HttpRequestInfo info = c.hasForm ? HttpRequestInfo::PostForm(UrlOf("echo"), {{"k", "v"}})
                                         : HttpRequestInfo{c.method, UrlOf("echo"), {}, {}, {}, {}};
        // This assignment replaces the whole header list. The form's Content-Type is still
        // expected below, so it must not depend on an entry in this list.
        info.Headers = {{"X-Probe", "p1"}, {"Authorization", "Bearer tok"}};
        const auto r = SendAndWait(info);
        ASSERT_EQ(r->Result(), HttpResult::Success) << r->Error();
        EXPECT_FALSE(r->IsNetworkError());
        EXPECT_EQ(r->ResponseCode(), 200);
        EXPECT_EQ(r->Attempts(), 1);
        EXPECT_TRUE(r->Error().empty());
        // Asked for in lower case on purpose, as the lookup ignores case; the value has to match
        // to the letter, charset included.
        EXPECT_EQ(r->ResponseHeader("content-type"), "application/json; charset=utf-8");
        const auto echo = BodyJson(*r);
        ASSERT_TRUE(echo.is_object()) << r->Body();
        EXPECT_EQ(echo["method"], ToString(c.method));
        EXPECT_EQ(echo["headers"]["X-Probe"], "p1");
        EXPECT_EQ(echo["headers"]["Authorization"], "Bearer tok");
        if (c.hasForm) {
            EXPECT_EQ(echo["headers"]["Content-Type"], "application/x-www-form-urlencoded");
            EXPECT_EQ(echo["form"], ordered_json::parse(R"([["k","v"]])"));
        } else {
            // Without a form there must be neither a content type nor a body, for DELETE as well
            // as GET.
            EXPECT_FALSE(echo["headers"].contains("Content-Type"));
            EXPECT_EQ(echo["bodySize"], 0);
        }
    }
}

// The order of the sequence is the test. The POST comes first and leaves a method, a header and a
// form behind; DELETE then sits between two GETs, so a method left set by either kind would show
// up in the next echo.
TEST_F(HttpClientTest, AReusedTransferCarriesNothingOverFromTheLastRequest)
{
    // One request after the other: each attempt takes the handle the last
    // one gave back.
    HttpRequestInfo post = HttpRequestInfo::PostForm(UrlOf("echo"), {{"k", "v"}});
    post.Headers = {{"X-Probe", "p1"}};
    post.Options.UseHttpContinue = false;
    const HttpRequestInfo sequence[] = {post, HttpRequestInfo::Get(UrlOf("echo")),
        HttpRequestInfo::Delete(UrlOf("echo")), HttpRequestInfo::Get(UrlOf("echo"))};
    for (const HttpRequestInfo& info : sequence) {
        SCOPED_TRACE(std::string(ToString(info.Method)));
        // Waiting here before the next Send keeps the requests strictly one after another; sent
        // together, they could each take a handle of their own and prove nothing about reuse.
        const auto r = SendAndWait(info);
        ASSERT_EQ(r->Result(), HttpResult::Success) << r->Error();
        const auto echo = BodyJson(*r);
        ASSERT_TRUE(echo.is_object()) << r->Body();
        EXPECT_EQ(echo["method"], ToString(info.Method));
        if (info.Method == HttpMethod::Post) {
            EXPECT_EQ(echo["headers"]["X-Probe"], "p1");
            EXPECT_EQ(echo["form"], ordered_json::parse(R"([["k","v"]])"));
            // The POST must show its header and form; the requests after it are checked for the
            // absence of the same things.
            continue;
        }
        EXPECT_FALSE(echo["headers"].contains("X-Probe"));
        EXPECT_FALSE(echo["headers"].contains("Content-Type"));
        EXPECT_EQ(echo["bodySize"], 0);
    }
}

TEST_F(HttpClientTest, QueryAndFormValuesArriveUnchanged)
{
    // Values that change meaning if sent unescaped: form decoding reads a raw "a+b" as "a b", and
    // a raw "x&y=z" splits into two pairs. The list also has '=' inside a name, a trailing space,
    // multi-byte UTF-8 and an empty value, which must arrive as a pair and not vanish.
    const QueryParams awkward = {
        {"plus", "a+b"},
        {"slash", "Zm9v/YmFy+Kw=="},
        {"amp", "x&y=z"},
        {"k=ey", "v"},
        {"space", "two words "},
        {"utf8", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x89"},
        {"empty", ""},
        {"ssid", "s+/="},
    };
    const auto expected = PairsToJson(awkward);

    const auto get = SendAndWait(HttpRequestInfo::Get(AppendQuery(UrlOf("echo"), awkward)));
    EXPECT_EQ(BodyJson(*get)["query"], expected) << get->Body();

    // The URL already has a query, so AppendQuery must continue it and not start a second one. The
    // existing pair stays in front, hence the insertion at the beginning of the expected array.
    const auto del = SendAndWait(HttpRequestInfo::Delete(AppendQuery(UrlOf("echo?first=1"), awkward)));
    auto withFirst = expected;
    withFirst.insert(withFirst.begin(), ordered_json::array({"first", "1"}));
    EXPECT_EQ(BodyJson(*del)["query"], withFirst) << del->Body();

    const auto post = SendAndWait(HttpRequestInfo::PostForm(UrlOf("echo"), awkward));
    EXPECT_EQ(BodyJson(*post)["form"], expected) << post->Body();
}

TEST_F(HttpClientTest, LargePostUsesTheContinueHandshakeOnlyWhenAllowed)
{
    // Large enough for the transport to ask "Expect: 100-continue".
    const std::string big(1536 * 1024, 'x');
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        auto info = HttpRequestInfo::PostForm(UrlOf("echo"), {{"blob", big}});
        info.Options.UseHttpContinue = allowed;
        const auto r = SendAndWait(info);
        ASSERT_EQ(r->Result(), HttpResult::Success) << r->Error();
        const auto echo = BodyJson(*r);
        // Indexes the first pair, then its value. Comparing sizes keeps a failure from printing
        // 1.5 MB of text.
        EXPECT_EQ(echo["form"][0][1].get<std::string>().size(), big.size());
        // A header that was not sent reads as "", so with the handshake turned off this expects no
        // Expect header.
        EXPECT_EQ(echo["headers"].value("Expect", ""), allowed ? "100-continue" : "");
    }
}

// Success means that an answer arrived, whatever its status. The 299 case separates the two codes:
// the HTTP status is 200 while the body still says 299. Even a 500 is delivered after one attempt,
// because a retry is for requests that got no answer.
TEST_F(HttpClientTest, ErrorStatusesAreDeliveredAsBodies)
{
    struct Case {
        int code;
        int status;
    } cases[] = {{299, 200}, {300, 300}, {404, 404}, {500, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Server().InjectFault("failing", Fault::Envelope(c.code, "went wrong", c.status));
        const auto r = SendAndWait(HttpRequestInfo::Get(UrlOf("failing")));
        EXPECT_EQ(r->Result(), HttpResult::Success);
        EXPECT_FALSE(r->IsNetworkError());
        EXPECT_EQ(r->ResponseCode(), c.status);
        // Doubled braces are fmt's escape for single ones, so 404 gives
        // {"code":404,"message":"went wrong"}.
        EXPECT_EQ(BodyJson(*r), ordered_json::parse(fmt::format(R"({{"code":{},"message":"went wrong"}})", c.code)));
        EXPECT_EQ(r->Attempts(), 1);
    }
    // A path without a route gets its 404 twice as well: as the HTTP status and as the code in the
    // body.
    const auto unknown = SendAndWait(HttpRequestInfo::Get(UrlOf("v2/nowhere")));
    EXPECT_EQ(unknown->ResponseCode(), 404);
    EXPECT_EQ(BodyJson(*unknown)["code"], 404);
}

// The 150 ms limit applies to each attempt, so both end long before the 5 s delay. The response
// code stays 0 as no status line came in, and the server's count of 2 shows that the retry really
// went out.
TEST_F(HttpClientTest, SlowAnswerTimesOutAfterOneRetry)
{
    Server().InjectFault("slow", Fault::Delay(5s));
    auto info = HttpRequestInfo::Get(UrlOf("slow"));
    info.Options = Quick();
    // Set after Quick(), which would otherwise overwrite it with 2 s.
    info.Options.Timeout = 150ms;
    const auto r = SendAndWait(info);
    EXPECT_EQ(r->Result(), HttpResult::ConnectionError);
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_EQ(r->ResponseCode(), 0);
    EXPECT_EQ(r->Attempts(), 2);
    EXPECT_NE(r->Error().find("timed out"), std::string::npos) << r->Error();
    EXPECT_EQ(Server().RequestCount("slow"), 2);
}

// The session id in the query has to stay out of the error text, though that text may describe the
// failed request.
TEST_F(HttpClientTest, RefusedConnectionIsRetriedOnceThenFails)
{
    Server().SetRefuseConnections(true);
    auto info = HttpRequestInfo::Get(UrlOf("v2/game/time?ssid=SESSIONSECRET"));
    info.Options = Quick();
    const auto r = SendAndWait(info);
    EXPECT_EQ(r->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(r->Attempts(), 2);
    EXPECT_FALSE(r->Error().empty());
    EXPECT_EQ(r->Error().find("SESSIONSECRET"), std::string::npos) << "the error text reaches logs: " << r->Error();

    // Retries counts the attempts after the first: 0 gives one attempt, while the default gave two
    // above.
    info.Options.Retries = 0;
    const auto once = SendAndWait(info);
    EXPECT_EQ(once->Attempts(), 1);
    EXPECT_EQ(once->Result(), HttpResult::ConnectionError);

    // The same client has to recover once the server accepts again. Retries is still 0, so this
    // must work at the first attempt.
    Server().SetRefuseConnections(false);
    const auto back = SendAndWait(info);
    EXPECT_EQ(back->Result(), HttpResult::Success) << back->Error();
    EXPECT_EQ(back->ResponseCode(), 200);
}

TEST_F(HttpClientTest, DroppedConnectionSucceedsOnTheRetry)
{
    // The fault applies to the first request alone, and the second reaches the route. The server
    // counts the dropped one too, which is why it reports 2.
    Server().InjectFault("flaky", Fault::Drop().Only(1));
    Server().Route("GET", "flaky", [](const Request&) { return Response::Json({{"ok", true}}); }, kPublic);
    auto info = HttpRequestInfo::Get(UrlOf("flaky"));
    info.Options = Quick();
    const auto r = SendAndWait(info);
    ASSERT_EQ(r->Result(), HttpResult::Success) << r->Error();
    EXPECT_EQ(r->Attempts(), 2);
    EXPECT_EQ(BodyJson(*r)["ok"], true);
    EXPECT_EQ(Server().RequestCount("flaky"), 2);
}

// Pins the limit from both sides. n=32 is redirected to 31, 30 and so on down to 0, which makes 32
// redirects and 33 requests; n=33 needs one redirect more than allowed.
TEST_F(HttpClientTest, FollowsUpToThirtyTwoRedirects)
{
    Server().Route(
        "GET", "hop",
        [](const Request& r) {
            // A request without n counts as 0 and lands at once.
            const int left = std::stoi(r.Param("n").value_or("0"));
            if (left > 0)
                return Response::Redirect(fmt::format("/hop?n={}", left - 1));
            return Response::Json({{"landed", true}});
        },
        kPublic);
    auto info = HttpRequestInfo::Get(UrlOf("hop?n=32"));
    info.Options = Quick();
    const auto ok = SendAndWait(info);
    ASSERT_EQ(ok->Result(), HttpResult::Success) << ok->Error();
    EXPECT_EQ(BodyJson(*ok)["landed"], true);
    // Read before the second chain starts, since that one adds to the same counter.
    EXPECT_EQ(Server().RequestCount("hop"), 33);

    info.Url = UrlOf("hop?n=33");
    const auto tooMany = SendAndWait(info);
    EXPECT_EQ(tooMany->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(tooMany->Attempts(), 1) << "a redirect loop is not retried";
}

TEST_F(HttpClientTest, ResponseHeadersAreReadWithoutRegardToCase)
{
    Server().Route(
        "GET", "headers",
        [](const Request&) {
            auto r = Response::Json({{"ok", true}});
            // X-Twice is sent as two separate headers, which the client joins in order of arrival
            // as "a, b".
            r.Headers = {{"zlib", "1"}, {"X-Twice", "a"}, {"X-Twice", "b"}};
            return r;
        },
        kPublic);
    const auto r = SendAndWait(HttpRequestInfo::Get(UrlOf("headers")));
    EXPECT_EQ(r->ResponseHeader("ZLIB"), "1");
    EXPECT_EQ(r->ResponseHeader("x-twice"), "a, b");
    // A missing header reads as an empty string, so ResponseHeader alone can't tell it from one
    // sent with no value.
    EXPECT_EQ(r->ResponseHeader("missing"), "");
    EXPECT_EQ(r->ResponseHeaders().count("Server"), 1u);
}

TEST_F(HttpClientTest, CompletionRunsOnceWhenTheRequestIsDone)
{
    // A promise accepts one value, and a second set_value would throw, so this guards against a
    // repeated completion along with the counter.
    std::promise<bool> seenDone;
    int calls = 0;
    auto request = client.Send(HttpRequestInfo::Get(UrlOf("v2/game/time")), [&](const HttpRequest& r) {
        ++calls;
        // Tested inside the completion: the request must already be done and hold its result when
        // the callback runs.
        seenDone.set_value(r.IsDone() && r.Result() == HttpResult::Success);
    });
    auto future = seenDone.get_future();
    ASSERT_EQ(future.wait_for(kAnswerWait), std::future_status::ready);
    EXPECT_TRUE(future.get());
    EXPECT_TRUE(request->IsDone());
    // The callback raises the count before it sets the promise, so after the wait on the future
    // this thread sees the increment.
    EXPECT_EQ(calls, 1);
    EXPECT_NE(BodyJson(*request)["server_time"].get<std::string>().find('T'), std::string::npos);
}

// A request goes out from the sending thread while the worker sleeps and
// through the worker otherwise: one after another, a burst, and requests
// sent from completions (on the worker) all arrive once, each answered.
TEST_F(HttpClientTest, RequestsSentWhileTheWorkerSleepsOrWorksAllComplete)
{
    // The number in the query ties an answer to its request. The three parts use 0-19, 100-107 and
    // 200-205, so an answer handed to the wrong request fails the comparison.
    const auto echo = [this](int i) { return HttpRequestInfo::Get(UrlOf("echo") + "?i=" + std::to_string(i)); };
    const auto answeredFor = [](const HttpRequest& r, int i) {
        return r.Result() == HttpResult::Success && r.ResponseCode() == 200 && r.Attempts() == 1
            && BodyJson(r)["query"] == ordered_json::array({ordered_json::array({"i", std::to_string(i)})});
    };
    for (int i = 0; i < 20; ++i) {
        // Waiting for each answer leaves the worker nothing to do before the next Send.
        auto request = SendAndWait(echo(i));
        EXPECT_TRUE(answeredFor(*request, i)) << i << ": " << request->Body();
    }
    // All eight are sent before the first wait, so later ones can meet a worker that is already
    // busy.
    std::vector<std::shared_ptr<HttpRequest>> burst;
    for (int i = 0; i < 8; ++i)
        burst.push_back(client.Send(echo(100 + i)));
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(burst[i]->WaitFor(kAnswerWait));
        EXPECT_TRUE(answeredFor(*burst[i], 100 + i)) << burst[i]->Body();
    }
    std::promise<std::shared_ptr<HttpRequest>> last;
    // A std::function, because the lambda has to call itself by name. The completion copies i, as
    // the parameter is gone by the time it runs, but refers to chain and last, so the test must
    // not return before the last link. Links 0 to 5 make six requests.
    std::function<void(int)> chain = [&](int i) {
        client.Send(echo(200 + i), [&, i](const HttpRequest& r) {
            EXPECT_TRUE(answeredFor(r, 200 + i)) << r.Body();
            if (i < 5)
                chain(i + 1);
            else
                last.set_value(nullptr);
        });
    };
    chain(0);
    auto future = last.get_future();
    ASSERT_EQ(future.wait_for(kAnswerWait), std::future_status::ready);
}

TEST_F(HttpClientTest, AbortEndsAWaitingRequest)
{
    Server().InjectFault("slow", Fault::Delay(30s));
    auto request = client.Send(HttpRequestInfo::Get(UrlOf("slow")));
    // Holds only because the server sits on its answer; a quick route could be done by now.
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->Result(), HttpResult::InProgress);
    request->Abort();
    ASSERT_TRUE(request->WaitFor(kAnswerWait));
    EXPECT_EQ(request->Result(), HttpResult::Aborted);
}

// The inner scope destroys the client while its request waits. The checks follow without any wait,
// so the destructor itself must finish the request and run its completion before it returns.
TEST_F(HttpClientTest, ShuttingDownEndsRequestsInFlight)
{
    Server().InjectFault("slow", Fault::Delay(30s));
    std::shared_ptr<HttpRequest> request;
    int calls = 0;
    {
        HttpClient local;
        request = local.Send(HttpRequestInfo::Get(UrlOf("slow")), [&](const HttpRequest&) { ++calls; });
    }
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), HttpResult::Aborted);
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, DebugLogNeverHoldsCredentials)
{
    // The logger may be called from the client's worker, hence the lock around lines, there and in
    // the checks below.
    std::mutex mutex;
    std::vector<std::string> lines;
    HttpClient::SetLogger([&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
    auto info = HttpRequestInfo::Get(AppendQuery(UrlOf("echo"), {{"rnd", "7"}, {"ssid", "SESSIONSECRET"}}));
    info.Headers = {{"Authorization", "Bearer TOKENSECRET"}};
    info.Options.DebugLog = true;
    SendAndWait(info);
    // The logger is shared by all clients and refers to locals of this test, so it has to be taken
    // out before they go.
    HttpClient::SetLogger({});

    std::lock_guard lock(mutex);
    ASSERT_EQ(lines.size(), 1u);
    // The two positive checks prove that the line describes this request; without them an empty
    // line would pass the search for secrets.
    EXPECT_NE(lines[0].find("rnd=7"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("-> 200"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("SESSIONSECRET"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("TOKENSECRET"), std::string::npos) << lines[0];
}

} // namespace
} // namespace engine::net
