// REST requests against the real dev server on loopback, continued: the
// maintenance page and malformed bodies, packed answers, worker parsing with
// its time-out, refused connections, routines and the server-time fetch.

#include "framework/tests/RESTRequestFixture.h"

namespace VelkoCore {
namespace {

using namespace resttest;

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

// Short answers are read on the HTTP worker as they arrive and long ones on
// the thread pool: values, reports and log lines are the same either way.
TEST_F(RESTRequestTest, ShortAndLongAnswersReadAlike)
{
    for (const std::size_t padding : {std::size_t{0}, std::size_t{64 * 1024}}) {
        SCOPED_TRACE(padding);
        const std::string name = "item" + std::string(padding, 'x');
        Body("test/item", Response::Json({{"Id", 7}, {"Name", name}}));
        const std::optional<Item> item = Get<Item>("test/item");
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->Id, 7);
        EXPECT_EQ(item->Name, name);
        EXPECT_TRUE(Popups().empty());

        Body("test/envelope", Response::Envelope(500, "boom" + std::string(padding, 'y'), 500));
        EXPECT_FALSE(Get<Item>("test/envelope").has_value());
        EXPECT_EQ(Popups().size(), 1u);
        _popups.clear();
        _globals.clear();

        Body("test/broken", Response::Text("{\"Id\": 1, \"Name\": \"" + std::string(padding, 'z'), 200, "application/json"));
        testing::ScopedRecording log;
        EXPECT_FALSE(Get<Item>("test/broken").has_value());
        EXPECT_EQ(Popups().size(), 1u);
        EXPECT_EQ(log->Count(Logger::VerboseTypes::Error, "RestResult error (Item)"), 1);
        _popups.clear();
        _globals.clear();
    }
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
