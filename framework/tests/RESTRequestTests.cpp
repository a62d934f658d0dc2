// REST requests against the real dev server on loopback: URL and query
// forms, headers per method, envelopes, body kinds, packed answers, worker
// parsing with its time-out, refused connections and the server-time fetch.
// Frames run on the engine's manual clock; loops only poll frames until the
// network answer has arrived.

#include "framework/ByteArrayExtensions.h"
#include "framework/RESTDelete.h"
#include "framework/RESTGet.h"
#include "framework/RESTHelper.h"
#include "framework/RESTPost.h"
#include "framework/ServerTimeData.h"
#include "framework/tests/LoggerTestSupport.h"
#include "framework/tests/RESTGameHostFake.h"

#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TestKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace VelkoCore::resttest {

struct Item {
    int Id = 0;
    std::string Name;
};
BOOST_DESCRIBE_STRUCT(Item, (), (Id, Name))

// An answer record that extends the envelope.
struct VersionAnswer : RestResponse {
    int Version = 0;
};
BOOST_DESCRIBE_STRUCT(VersionAnswer, (RestResponse), (Version))

} // namespace VelkoCore::resttest

namespace VelkoCore {
namespace {

using devserver::Access;
using devserver::Compression;
using devserver::Fault;
using devserver::Request;
using devserver::Response;
using devserver::RouteOptions;
using resttest::Item;

struct Popup {
    std::string title;
    std::string description;
    std::string button;
    RESTBase::Action action;
    std::thread::id thread;
};

struct GlobalAsk {
    int code = 0;
    bool fromModal = false;
};

class RESTRequestTest : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        _engine = std::make_unique<engine::ScopedEngine>();
        RESTSettings& settings = RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = Server().Host();
        settings.BaseUrl = [host] { return host; };
        settings.ServerConfigName.clear();
        settings.ServerConfigSubdomain = false;
        settings.SetSession("");
        settings.SetToken("");
        ByteArrayExtensions::ZLibDecodeFunc = &ByteArrayExtensions::DefaultZLibDecode;
        // Hooks other tests may have installed (the engine manager's) start
        // from their defaults here.
        RESTBase::CustomUseThreadsForRequestsHook = {};
        RESTBase::CustomThreadTimeoutHook = {};
        RESTBase::CustomStartCoroutineHook = {};
        RESTBase::CustomStartRequestHook = [this] { _events.push_back("start"); };
        RESTBase::CustomEndRequestHook = [this] { _events.push_back("end"); };
        _host.showOkModal = [this](const std::string& title, const std::string& description, const std::string& ok,
                                RESTBase::Action action) {
            std::lock_guard lock(_mutex);
            _popups.push_back({title, description, ok, std::move(action), std::this_thread::get_id()});
        };
        _host.executeGlobalResponse = [this](const RestResponse& response, bool fromModal) {
            std::lock_guard lock(_mutex);
            _globals.push_back({response.Code, fromModal});
            return RESTBase::Action{};
        };
        Server().Route("GET", "test/echo", [](const Request&) { return Response::Json({{"Id", 1}}); }, {Access::Public});
        Server().Route("POST", "test/echo", [](const Request&) { return Response::Json({{"Id", 2}}); }, {Access::Public});
        Server().Route("DELETE", "test/echo", [](const Request&) { return Response::Json({{"Id", 3}}); }, {Access::Public});
    }

    void TearDown() override
    {
        RESTBase::CustomStartRequestHook = {};
        RESTBase::CustomEndRequestHook = {};
        RESTBase::CustomUseThreadsForRequestsHook = {};
        RESTBase::CustomThreadTimeoutHook = {};
        RESTBase::CustomStartCoroutineHook = {};
        RESTSettings& settings = RESTHelper::Settings();
        settings.SetSession("");
        settings.SetToken("");
        settings.Protocol = "https://";
        settings.BaseUrl = [] { return std::string(RESTSettings::DefaultBaseUrl); };
        settings.ServerConfigName.clear();
        settings.ServerConfigSubdomain = false;
        RESTHelper::SetIsEditor(false);
        _engine.reset();
        DevServerFixture::TearDown();
    }

    // Steps frames until `done` holds; false after 20 s of wall time (a hang
    // guard: answers arrive in milliseconds, a retried refusal in ~2 s).
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            _engine->Step();
            std::this_thread::yield();
        }
        return true;
    }

    // Sends one request of kind R and steps until it is done; checks that the
    // callback ran exactly once.
    template <template <class> class R, class T>
    std::optional<T> Call(std::string_view path, const RESTParams& params = {},
        std::shared_ptr<RequestFailHandler> handler = {})
    {
        int calls = 0;
        std::optional<T> got;
        R<T> request(path, params, [&](std::optional<T> value) {
            ++calls;
            got = std::move(value);
            _events.push_back("callback");
        }, std::move(handler));
        EXPECT_TRUE(StepUntil([&] { return !request.Wait(); })) << path;
        EXPECT_EQ(calls, 1) << path;
        return got;
    }

    template <class T>
    std::optional<T> Get(std::string_view path, const RESTParams& params = {}, std::shared_ptr<RequestFailHandler> handler = {})
    {
        return Call<RESTGet, T>(path, params, std::move(handler));
    }

    // The last request the server received.
    Request Last()
    {
        const auto requests = Server().Requests();
        EXPECT_FALSE(requests.empty());
        return requests.empty() ? Request{} : requests.back();
    }

    std::vector<Popup> Popups()
    {
        std::lock_guard lock(_mutex);
        return _popups;
    }
    std::vector<GlobalAsk> Globals()
    {
        std::lock_guard lock(_mutex);
        return _globals;
    }

    void Body(std::string path, Response response)
    {
        Server().Route("GET", std::move(path), [response](const Request&) { return response; }, {Access::Public});
    }

    std::unique_ptr<engine::ScopedEngine> _engine;
    std::vector<std::string> _events;
    std::mutex _mutex;
    std::vector<Popup> _popups;
    std::vector<GlobalAsk> _globals;
    VelkoCore::testing::FakeRESTGameHost _host;
};

// ------------------------------------------------------------ URL forms ---

TEST_F(RESTRequestTest, QueryFormsReachTheServerPercentEncoded)
{
    struct Case {
        const char* path;
        RESTParams params;
        const char* session;
        const char* target;
    };
    const Case cases[] = {
        {"test/echo", {}, "", "/test/echo"},
        {"/test/echo", {}, "", "/test/echo"},
        {"test/echo", {}, "S1", "/test/echo?ssid=S1"},
        {"test/echo", {{"k", "v"}}, "S1", "/test/echo?k=v&ssid=S1"},
        {"test/echo", {{"a", "1"}, {"b", "2"}}, "", "/test/echo?a=1&b=2"},
        // Base64 values and text that would otherwise change the query.
        {"test/echo", {{"v", "a+b/c="}}, "x+y/z=", "/test/echo?v=a%2Bb%2Fc%3D&ssid=x%2By%2Fz%3D"},
        {"test/echo", {{"k&x=1", "v w"}}, "", "/test/echo?k%26x%3D1=v%20w"},
        // The path already holds a query.
        {"test/echo?rnd=5", {}, "S1", "/test/echo?rnd=5&ssid=S1"},
        {"test/echo?rnd=5", {{"k", "v"}}, "", "/test/echo?rnd=5&k=v"},
        // A missing value is sent as empty text.
        {"test/echo", {{"k", std::nullopt}}, "", "/test/echo?k="},
    };
    for (const Case& c : cases) {
        RESTHelper::Settings().SetSession(c.session);
        ASSERT_TRUE(Get<Item>(c.path, c.params).has_value()) << c.target;
        EXPECT_EQ(Last().Target, c.target);
    }
    // The server reads back exactly what was sent.
    RESTHelper::Settings().SetSession("x+y/z=");
    Get<Item>("test/echo", {{"v", "a+b/c="}});
    EXPECT_EQ(Last().Param("v"), "a+b/c=");
    EXPECT_EQ(Last().Param("ssid"), "x+y/z=");
}

class RESTConfigNameTest : public RESTRequestTest {
protected:
    devserver::DevServerOptions Options() const override
    {
        devserver::DevServerOptions options;
        options.ServerConfigName = "cfg";
        return options;
    }
};

TEST_F(RESTConfigNameTest, ServerConfigurationNameFormsReachTheSamePath)
{
    RESTSettings& settings = RESTHelper::Settings();
    const std::string port = std::to_string(Server().Port());
    settings.ServerConfigName = "cfg";

    settings.ServerConfigSubdomain = false;
    EXPECT_EQ(settings.GetUrl(), "http://127.0.0.1:" + port + "/cfg");
    ASSERT_TRUE(Get<Item>("test/echo").has_value());
    EXPECT_EQ(Last().Target, "/cfg/test/echo");
    EXPECT_EQ(Last().Path, "test/echo");

    settings.ServerConfigSubdomain = true;
    settings.BaseUrl = [port] { return "localhost:" + port; };
    EXPECT_EQ(settings.GetUrl(), "http://cfg.localhost:" + port + "/");
    ASSERT_TRUE(Get<Item>("/test/echo").has_value());
    EXPECT_EQ(Last().Target, "/test/echo"); // one "/", not "//"
    EXPECT_EQ(Last().Header("Host"), "cfg.localhost:" + port);
}

// -------------------------------------------------------------- headers ---

TEST_F(RESTRequestTest, HeadersAndSessionPerMethod)
{
    const devserver::SessionTicket ticket = Server().IssueSession(7);
    struct Case {
        const char* method;
        bool token;
        bool expectAuthorization;
    };
    const Case cases[] = {
        {"GET", true, true}, {"POST", true, true}, {"DELETE", true, false},
        {"GET", false, false}, {"POST", false, false}, {"DELETE", false, false},
    };
    for (const Case& c : cases) {
        RESTHelper::Settings().SetSession(ticket.Session);
        RESTHelper::Settings().SetToken(c.token ? ticket.Token : "");
        const RESTParams params{{"k", "v+1"}};
        std::optional<Item> item;
        if (std::string_view(c.method) == "GET") {
            item = Call<RESTGet, Item>("test/echo", params);
        } else if (std::string_view(c.method) == "POST") {
            item = Call<RESTPost, Item>("test/echo", params);
        } else {
            item = Call<RESTDelete, Item>("test/echo", params);
        }
        ASSERT_TRUE(item.has_value()) << c.method;
        const Request request = Last();
        EXPECT_EQ(request.Method, c.method);
        EXPECT_EQ(request.Header("Authorization").has_value(), c.expectAuthorization) << c.method << c.token;
        if (c.expectAuthorization) {
            EXPECT_EQ(request.Header("Authorization"), "Bearer " + ticket.Token);
        }
        if (std::string_view(c.method) == "POST") {
            EXPECT_EQ(request.Target, "/test/echo"); // no query
            ASSERT_EQ(request.Form.size(), 2u);
            EXPECT_EQ(request.Form[0], (std::pair<std::string, std::string>("k", "v+1")));
            EXPECT_EQ(request.Form[1], (std::pair<std::string, std::string>("ssid", ticket.Session)));
        } else {
            EXPECT_TRUE(request.Form.empty());
            EXPECT_EQ(request.Param("k"), "v+1");
            EXPECT_EQ(request.Param("ssid"), ticket.Session);
        }
    }
}

TEST_F(RESTRequestTest, ProtectedPathsAcceptTheSessionOfEachMethod)
{
    for (const char* method : {"GET", "POST", "DELETE"}) {
        Server().Route(method, "test/secure", [](const Request& r) { return Response::Json({{"Id", r.UserId}}); });
    }
    const devserver::SessionTicket ticket = Server().IssueSession(42);
    RESTHelper::Settings().SetSession(ticket.Session);
    RESTHelper::Settings().SetToken(ticket.Token);
    EXPECT_EQ((Call<RESTGet, Item>("test/secure")->Id), 42);
    EXPECT_EQ((Call<RESTPost, Item>("test/secure")->Id), 42);
    EXPECT_EQ((Call<RESTDelete, Item>("test/secure")->Id), 42);
    EXPECT_TRUE(Popups().empty());

    // A wrong token is the server's "Invalid login" envelope.
    RESTHelper::Settings().SetToken("not-the-token");
    EXPECT_FALSE((Call<RESTGet, Item>("test/secure").has_value()));
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0].description.rfind("Invalid login", 0), 0u);
}

TEST_F(RESTRequestTest, PostSkipsPairsWithAMissingKeyOrValue)
{
    engine::LogCapture capture;
    ASSERT_TRUE((Call<RESTPost, Item>("test/echo", {{"a", "1"}, {std::nullopt, "x"}, {"b", std::nullopt}, {"c", "3"}})));
    const Request request = Last();
    ASSERT_EQ(request.Form.size(), 2u);
    EXPECT_EQ(request.Form[0].first, "a");
    EXPECT_EQ(request.Form[1].first, "c");
    EXPECT_TRUE(capture.Contains(engine::LogType::Exception, "RESTPost key/value null (uri=test/echo, key=)"));
    EXPECT_TRUE(capture.Contains(engine::LogType::Exception, "RESTPost key/value null (uri=test/echo, key=b)"));
}

// ------------------------------------------------------------ envelopes ---

TEST_F(RESTRequestTest, EnvelopesAboveCode299AreReportedAndGiveNone)
{
    struct Case {
        int code;
        const char* message;
        int httpStatus;
        bool error;
        const char* display;
    };
    const Case cases[] = {
        {299, "fine", 200, false, ""},
        {300, "", 200, true, "Multiple Choices"},
        {500, "boom (SQL select * from users)", 500, true, "boom"},
        {509, "", 500, true, ""},
    };
    for (const bool worker : {true, false}) {
        RESTBase::CustomUseThreadsForRequestsHook = [worker] { return worker; };
        for (const Case& c : cases) {
            _popups.clear();
            _globals.clear();
            Body("test/envelope", Response::Envelope(c.code, c.message, c.httpStatus));
            engine::LogCapture capture;
            const std::optional<Item> item = Get<Item>("test/envelope");
            EXPECT_EQ(item.has_value(), !c.error) << c.code;
            if (!c.error) {
                EXPECT_TRUE(Popups().empty());
                continue;
            }
            ASSERT_EQ(Popups().size(), 1u) << c.code;
            EXPECT_EQ(Popups()[0].title, "Error");
            EXPECT_EQ(Popups()[0].description, c.display);
            EXPECT_EQ(Popups()[0].button, "Ok");
            // Without a handler the rule is asked at once and at the button.
            ASSERT_EQ(Globals().size(), 1u);
            EXPECT_FALSE(Globals()[0].fromModal);
            Popups()[0].action();
            ASSERT_EQ(Globals().size(), 2u);
            EXPECT_TRUE(Globals()[1].fromModal);
            EXPECT_EQ(Globals()[1].code, c.code);
            EXPECT_TRUE(capture.Contains(engine::LogType::Error, "REST: " + StripSqlDetail(c.message)));
        }
    }
}

TEST_F(RESTRequestTest, HandlerDecidesPopupAndGlobalResponse)
{
    Body("test/envelope", Response::Envelope(500, "broken"));
    int oks = 0;
    auto handler = std::make_shared<RequestFailHandler>([&oks] { ++oks; }, false);
    handler->OkText = "Retry";
    EXPECT_FALSE(Get<Item>("test/envelope", {}, handler).has_value());
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0].button, "Retry");
    Popups()[0].action();
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(Globals().empty()); // never asked, not even at the button
}

TEST_F(RESTRequestTest, RestResponseResultKeepsTheWholeBody)
{
    struct Case {
        Response response;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {Response::Text("12345"), 0, "12345"},
        {Response::Envelope(299, "almost"), 299, "almost"},
        {Response::Json({{"code", 200}, {"message", "ok"}, {"Version", 9}}), 200, "ok"},
    };
    for (const Case& c : cases) {
        Body("test/raw", c.response);
        const std::optional<RestResponse> response = Get<RestResponse>("test/raw");
        ASSERT_TRUE(response.has_value()) << c.response.Body;
        EXPECT_EQ(response->Code, c.code);
        EXPECT_EQ(response->Message, c.message);
        EXPECT_EQ(response->ResponseData, c.response.Body);
        EXPECT_FALSE(response->HasError());
    }
    // A derived answer record reads its own members and gets the body too.
    const std::optional<resttest::VersionAnswer> answer = Get<resttest::VersionAnswer>("test/raw");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->Version, 9);
    EXPECT_EQ(answer->ResponseData, cases[2].response.Body);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(RESTRequestTest, BodyKinds)
{
    // "null" gives none without a popup.
    Body("test/null", Response::Text("null", 200, "application/json"));
    EXPECT_FALSE(Get<Item>("test/null").has_value());
    EXPECT_TRUE(Popups().empty());

    // A JSON array is read as T without the envelope test.
    Body("test/array", Response::Json(nlohmann::ordered_json::array({{{"Id", 1}, {"code", 500}}, {{"Id", 2}}})));
    const auto items = Get<std::vector<Item>>("test/array");
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[1].Id, 2);
    EXPECT_TRUE(Popups().empty());

    // Text and number results take the decoded body as it is.
    Body("test/number", Response::Text(" 42 "));
    EXPECT_EQ(Get<std::string>("test/number"), " 42 ");
    EXPECT_EQ(Get<int>("test/number"), 42);
    EXPECT_EQ(Get<std::int64_t>("test/number"), 42);
    Body("test/big", Response::Text("5000000000"));
    EXPECT_FALSE(Get<int>("test/big").has_value()); // does not fit
    EXPECT_EQ(Get<std::int64_t>("test/big"), 5000000000);
    // A text result of an error envelope is the envelope text, no popup.
    Body("test/envelope", Response::Envelope(500, "x"));
    EXPECT_EQ(Get<std::string>("test/envelope"), R"({"code":500,"message":"x"})");
    EXPECT_TRUE(Popups().empty());
}

TEST_F(RESTRequestTest, MaintenancePageAndMalformedBodyAreReported)
{
    Server().InjectFault("test/echo", Fault::MaintenancePage());
    EXPECT_FALSE(Get<Item>("test/echo").has_value());
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0].description, "Server is under maintenance.");
    EXPECT_EQ(Globals().at(0).code, 404);

    _popups.clear();
    Server().InjectFault("test/echo", Fault::Malformed());
    testing::ScopedRecording log;
    EXPECT_FALSE(Get<Item>("test/echo").has_value());
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_FALSE(Popups()[0].description.empty());
    EXPECT_EQ(log->Count(Logger::VerboseTypes::Error, "RestResult error (Item)"), 1);
    EXPECT_EQ(log->Count(Logger::VerboseTypes::Warning, "Text length: 31"), 1);
}

// ------------------------------------------------------- packed answers ---

TEST_F(RESTRequestTest, PackedAnswersAreUnpackedByTheirHeaders)
{
    const nlohmann::ordered_json body = {{"Id", 5}, {"Name", std::string(300, 'x') + "\xC3\xA9"}};
    for (const Compression compression : {Compression::Zlib, Compression::Lz4, Compression::ZlibAndLz4}) {
        Server().Route("GET", "test/packed", [body](const Request&) { return Response::Json(body); },
            RouteOptions{Access::Public, compression});
        testing::ScopedRecording log;
        const std::optional<Item> item = Get<Item>("test/packed");
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->Id, 5);
        EXPECT_EQ(item->Name, body["Name"].get<std::string>());
        const bool zlib = compression != Compression::Lz4;
        const bool lz4 = compression != Compression::Zlib;
        EXPECT_EQ(log->Count(Logger::VerboseTypes::Default, "[ZLIB ("), zlib ? 1 : 0);
        EXPECT_EQ(log->Count(Logger::VerboseTypes::Default, "[LZ4 ("), lz4 ? 1 : 0);
        // Decoded length in UTF-16 units: the "é" is one unit.
        EXPECT_EQ(log->Count(Logger::VerboseTypes::Default, fmt::format("decoded: {}", body.dump().size() - 1)), 1);
    }
    // Only the value "1" counts.
    Response plain = Response::Json(body);
    plain.Headers = {{"zlib", "true"}, {"lz4", "yes"}};
    Body("test/plain", plain);
    ASSERT_TRUE(Get<Item>("test/plain").has_value());
}

// ----------------------------------------------- worker time-out, refusal ---

TEST_F(RESTRequestTest, WorkerParsePastItsTimeOutCallsBackAndReportsOnce)
{
    // The worker gets 300 ms of real time; its popup hook holds it until the
    // test lets go, so the main thread parses the same body meanwhile.
    RESTBase::CustomThreadTimeoutHook = [] { return engine::TimeSpan::FromMilliseconds(300); };
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> insideWorker{0};
    const std::thread::id mainThread = std::this_thread::get_id();
    _host.showOkModal = [&, released](const std::string& title, const std::string& description, const std::string& ok,
                            RESTBase::Action action) {
        {
            std::lock_guard lock(_mutex);
            _popups.push_back({title, description, ok, std::move(action), std::this_thread::get_id()});
        }
        if (std::this_thread::get_id() != mainThread) {
            ++insideWorker;
            released.wait();
            --insideWorker;
        }
    };
    Body("test/envelope", Response::Envelope(500, "slow"));
    int calls = 0;
    RESTGet<Item> request("test/envelope", {}, [&](std::optional<Item> item) {
        ++calls;
        EXPECT_FALSE(item.has_value());
    });
    ASSERT_TRUE(StepUntil([&] { return !request.Wait(); }));
    release.set_value();
    ASSERT_TRUE(StepUntil([&] { return insideWorker.load() == 0; }));
    _engine->StepFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Globals().size(), 1u);
    EXPECT_EQ((std::vector<std::string>{"start", "end"}), _events);
}

TEST_F(RESTRequestTest, RefusedConnectionCallsBackWithNoneAfterOneRetry)
{
    RESTHelper::Settings().SetSession("refused-session-id");
    Server().SetRefuseConnections(true);
    engine::LogCapture capture;
    testing::ScopedRecording log;
    auto handler = std::make_shared<RequestFailHandler>();
    EXPECT_FALSE(Get<Item>("test/echo", {}, handler).has_value());
    EXPECT_EQ((std::vector<std::string>{"start", "callback", "end"}), _events);
    EXPECT_TRUE(Popups().empty()); // no popup, no global response on this path
    EXPECT_TRUE(Globals().empty());
    EXPECT_TRUE(capture.Contains(engine::LogType::Exception, "failed after 2 attempt(s)"));
    for (const engine::LogMessage& message : capture.messages()) {
        EXPECT_EQ(message.message.find("refused-session-id"), std::string::npos) << message.message;
    }
}

TEST_F(RESTRequestTest, RoutineResumesAfterCallbackAndEndHook)
{
    Body("test/item", Response::Json({{"Id", 11}}));
    bool resumed = false;
    auto routine = [&]() -> engine::Routine {
        RESTGet<Item> request("test/item", {}, [&](std::optional<Item> item) {
            _events.push_back(item ? "callback" : "none");
        });
        co_yield request;
        _events.push_back("resumed");
        resumed = true;
    };
    engine::Routines::StartFree(routine());
    ASSERT_TRUE(StepUntil([&] { return resumed; }));
    EXPECT_EQ((std::vector<std::string>{"start", "callback", "end", "resumed"}), _events);
}

// ------------------------------------------------------------- logging ---

TEST_F(RESTRequestTest, LoggedAnswersNeverHoldCredentials)
{
    RESTHelper::SetIsEditor(true);
    const devserver::SessionTicket ticket = Server().IssueSession(3);
    RESTHelper::Settings().SetSession(ticket.Session);
    RESTHelper::Settings().SetToken(ticket.Token);
    Body("test/signin", Response::Json({{"Id", 1}, {"session", "fresh-session-value"}, {"token", "fresh-token-value"}}));
    Body("test/bad", Response::Text(R"({"Id": "not a number", "token": "fresh-token-value"})"));
    testing::ScopedRecording log;
    engine::LogCapture capture;
    ASSERT_TRUE(Get<Item>("test/signin").has_value());
    EXPECT_FALSE(Get<Item>("test/bad").has_value());
    EXPECT_GE(log->Count(Logger::VerboseTypes::Default, R"("session":"***")"), 1);
    std::vector<std::string> lines;
    for (const auto& line : log->Lines()) {
        lines.push_back(line.text);
    }
    for (const auto& message : capture.messages()) {
        lines.push_back(message.message);
    }
    for (const std::string& line : lines) {
        for (const std::string& secret : {std::string("fresh-session-value"), std::string("fresh-token-value"), ticket.Session, ticket.Token}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

// ---------------------------------------------------------- server time ---

TEST_F(RESTRequestTest, FetchServerTimeGivesTheServerClock)
{
    const auto serverNow = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours(5)
        + std::chrono::minutes(6) + std::chrono::seconds(7) + std::chrono::milliseconds(890);
    Server().SetClock([serverNow] { return std::chrono::system_clock::time_point(serverNow); });
    RESTHelper::Settings().SetSession("S1");
    std::optional<engine::DateTime> result;
    int failures = 0;
    engine::Routines::StartFree(FetchServerTimeRoutine([&](engine::DateTime t) { result = t; }, [&] { ++failures; }));
    ASSERT_TRUE(StepUntil([&] { return result.has_value() || failures > 0; }));
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Year(), 2026);
    EXPECT_EQ(result->Month(), 3);
    EXPECT_EQ(result->Day(), 4);
    EXPECT_EQ(result->Hour(), 5);
    EXPECT_EQ(result->Millisecond(), 890);
    EXPECT_EQ(result->Kind(), engine::DateTimeKind::Utc);
    const Request request = Last();
    EXPECT_EQ(request.Path, "v2/game/time");
    EXPECT_EQ(request.Target.rfind("/v2/game/time?rnd=", 0), 0u);
    EXPECT_NE(request.Target.find("&ssid=S1"), std::string::npos); // one "?", then "&"
    EXPECT_EQ(request.Param("ssid"), "S1");
}

TEST_F(RESTRequestTest, FetchServerTimeFailureCallsOnlyOnFailed)
{
    struct Case {
        const char* name;
        std::function<void(devserver::DevServer&)> fault;
    };
    const Case cases[] = {
        {"envelope", [](devserver::DevServer& s) { s.InjectFault("v2/game/time", Fault::Envelope(500, "down")); }},
        {"malformed", [](devserver::DevServer& s) { s.InjectFault("v2/game/time", Fault::Malformed()); }},
        {"refused", [](devserver::DevServer& s) { s.SetRefuseConnections(true); }},
    };
    for (const Case& c : cases) {
        c.fault(Server());
        engine::LogCapture quiet;
        testing::ScopedRecording log;
        int results = 0;
        int failures = 0;
        engine::Routines::StartFree(FetchServerTimeRoutine([&](engine::DateTime) { ++results; }, [&] { ++failures; }));
        ASSERT_TRUE(StepUntil([&] { return results + failures > 0; })) << c.name;
        _engine->StepFrames(2);
        EXPECT_EQ(results, 0) << c.name;
        EXPECT_EQ(failures, 1) << c.name;
        Server().ClearFaults();
        Server().SetRefuseConnections(false);
    }
    // Either callback may be empty.
    Server().InjectFault("v2/game/time", Fault::Envelope(500, "down"));
    auto handle = engine::Routines::StartFree(FetchServerTimeRoutine({}, {}));
    ASSERT_TRUE(StepUntil([&] { return !handle.running(); }));
}

} // namespace
} // namespace VelkoCore
