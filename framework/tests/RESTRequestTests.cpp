// REST requests against the real dev server on loopback: URL and query
// forms, headers per method, envelopes and body kinds (the failure paths are
// in RESTRequestFailureTests.cpp). Frames run on the engine's manual clock;
// loops only poll frames until the network answer has arrived.

#include "framework/VelkoEngine.h"
#include "framework/VelkoEngineManager.h"
#include "framework/VelkoTime.h"
#include "platform/engine/GameObject.h"
#include "framework/tests/RESTRequestFixture.h"

namespace VelkoCore {
namespace {

using namespace resttest;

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

TEST_F(RESTRequestTest, SessionsAfterAnEngineManagerHasGoneStillComplete)
{
    // Each session: engine with or without the engine manager, one request
    // answered by the server. The manager's hooks go with its session.
    Body("test/item", Response::Json({{"Id", 12}}));
    const std::shared_ptr<LogTarget> previousTarget = Logger::LogTarget();
    for (const bool withManager : {true, false, true, false}) {
        SCOPED_TRACE(withManager ? "with the engine manager" : "without the engine manager");
        _engine.reset();
        _engine = std::make_unique<engine::ScopedEngine>(false);
        if (withManager) {
            VelkoEngineManager::RegisterBeforeFirstSceneLoad();
        }
        _engine->Boot();
        ASSERT_EQ(VelkoEngineManager::Instance() != nullptr, withManager);
        EXPECT_EQ(static_cast<bool>(RESTBase::CustomStartCoroutineHook), withManager);
        const std::optional<Item> item = Get<Item>("test/item");
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->Id, 12);
        if (withManager) {
            VelkoEngine::Exit();
        }
        _engine.reset();
        EXPECT_FALSE(RESTBase::CustomStartCoroutineHook);
        EXPECT_FALSE(RESTBase::CustomStartRequestHook);
        EXPECT_FALSE(RESTBase::CustomEndRequestHook);
        EXPECT_FALSE(RESTBase::CustomUseThreadsForRequestsHook);
        EXPECT_FALSE(RESTBase::CustomThreadTimeoutHook);
        EXPECT_FALSE(VelkoTime::GetFetchServerTimeHook());
        Logger::SetLogTarget(previousTarget);
    }
    _engine = std::make_unique<engine::ScopedEngine>();
}

TEST_F(RESTRequestTest, DestroyingTheEngineManagerRemovesItsHooks)
{
    _engine.reset();
    _engine = std::make_unique<engine::ScopedEngine>(false);
    VelkoEngineManager::RegisterBeforeFirstSceneLoad();
    _engine->Boot();
    VelkoEngineManager* manager = VelkoEngineManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(RESTBase::CustomStartCoroutineHook);
    engine::Object::Destroy(manager->gameObject());
    _engine->Step();
    EXPECT_FALSE(RESTBase::CustomStartCoroutineHook);
    EXPECT_FALSE(RESTBase::CustomUseThreadsForRequestsHook);

    Body("test/item", Response::Json({{"Id", 13}}));
    const std::optional<Item> item = Get<Item>("test/item");
    ASSERT_TRUE(item.has_value()) << "the request runs without the destroyed manager";
    EXPECT_EQ(item->Id, 13);
    VelkoEngine::Exit();
}


} // namespace
} // namespace VelkoCore
