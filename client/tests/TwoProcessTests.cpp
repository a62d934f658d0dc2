// The client and the stand-alone dev server as two processes: the client's
// start-up road against `--server URL` patches its design data from the
// server, signs in through the development session and loads the player's
// table; the table outlives a restart of the server on the same data folder.
#include "client/ClientRun.h"
#include "devserver/routes/Routes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/ServerProcess.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace Valdrenn::testing {
namespace {

using namespace std::chrono_literals;
using devserver::testing::ServerProcess;
using engine::net::HttpRequestInfo;

class TwoProcessTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
    }

    ClientResult Run(const ServerProcess& server)
    {
        ClientOptions options;
        // Fixed-step frames run without waiting, a few microseconds each, while
        // the answers come from another process: a budget of about ten seconds
        // of frames. The road quits as soon as it is done.
        options.frames = 2'000'000;
        options.userDir = userDir.path().string();
        options.serverUrl = server.BaseUrl();
        return RunClient(options);
    }

    std::vector<std::string> ServerArguments(bool devSessions) const
    {
        std::vector<std::string> arguments{"--port", "0", "--data-dir", dataDir.path().string()};
        if (devSessions)
            arguments.push_back("--dev-sessions");
        return arguments;
    }

    std::shared_ptr<engine::net::HttpRequest> Send(HttpRequestInfo info)
    {
        info.Options.Retries = 0;
        auto request = http.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer from " << engine::net::RedactUrl(request->Url());
        return request;
    }

    // Saves the player's user-data table through a development session, as
    // the client's save does.
    void SaveTable(const ServerProcess& server, const std::string& data, int version)
    {
        const auto session = Send(HttpRequestInfo::PostForm(
            server.BaseUrl() + "/" + std::string(devserver::routes::kDevSessionPath), {{"user_id", "1"}}));
        ASSERT_EQ(session->ResponseCode(), 200) << session->Body();
        const auto ticket = nlohmann::json::parse(session->Body());
        auto save = HttpRequestInfo::PostForm(server.BaseUrl() + "/v2/user/dataV2",
            {{"data", data}, {"hash", devserver::routes::TableDigest(data)}, {"version", std::to_string(version)},
                {"ssid", ticket["ssid"].get<std::string>()}});
        save.Headers.emplace_back("Authorization", "Bearer " + ticket["token"].get<std::string>());
        const auto saved = Send(std::move(save));
        ASSERT_EQ(saved->ResponseCode(), 200) << saved->Body();
    }

    engine::TemporaryFolder userDir;
    engine::TemporaryFolder dataDir;
    engine::net::HttpClient http;
};

TEST_F(TwoProcessTest, TheRoadRunsAgainstTheStandAloneServerAndTheTableSurvivesARestart)
{
    {
        ServerProcess server(VALDRENN_DEVSERVER_EXE, ServerArguments(true));
        ASSERT_TRUE(server.Started()) << server.StartLine();
        const ClientResult result = Run(server);
        EXPECT_TRUE(result.ok) << result.SummaryLine();
        EXPECT_EQ(result.report.kindsFromServer, 15) << "every kind patched from the server";
        EXPECT_TRUE(result.report.signedIn);
        EXPECT_TRUE(result.report.playerDataLoaded);
        EXPECT_NE(result.SummaryLine().find("--server, development session of the server"), std::string::npos)
            << result.SummaryLine();
        EXPECT_NE(result.SummaryLine().find("signed in, 9 of 9 player tables loaded"), std::string::npos) << result.SummaryLine();

        SaveTable(server, R"({"Gold":25})", 1);
        EXPECT_EQ(server.Stop(), 0);
    }

    ServerProcess restarted(VALDRENN_DEVSERVER_EXE, ServerArguments(true));
    ASSERT_TRUE(restarted.Started()) << restarted.StartLine();
    PlayerSaveData::DestroyInstance();
    const ClientResult again = Run(restarted);
    EXPECT_TRUE(again.ok) << again.SummaryLine();
    EXPECT_EQ(again.report.kindsFromServer, 0) << "the device cache already holds the served kinds";
    EXPECT_EQ(again.report.kindsFromCache, 15);
    ASSERT_TRUE(again.report.playerDataLoaded) << again.SummaryLine();
    UserDataDB* table = PlayerSaveData::Instance().UserData_();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Version, 1) << "the table written before the restart";
    EXPECT_EQ(table->GetData(true)->Gold, 25);
}

TEST_F(TwoProcessTest, WithoutDevSessionsTheRoadStopsAfterThePatchAndSaysSo)
{
    ServerProcess server(VALDRENN_DEVSERVER_EXE, ServerArguments(false));
    ASSERT_TRUE(server.Started()) << server.StartLine();
    engine::LogCapture capture;
    const ClientResult result = Run(server);
    EXPECT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_EQ(result.report.kindsFromServer, 15);
    EXPECT_FALSE(result.report.signedIn);
    EXPECT_NE(result.SummaryLine().find("not signed in (the server offers no development session)"), std::string::npos)
        << result.SummaryLine();
    EXPECT_TRUE(capture.Contains(engine::LogType::Warning, "start valdrenn-devserver with --dev-sessions"));
}

TEST_F(TwoProcessTest, AnUnreachableServerIsNamedAsSuchNotAsAMissingFlag)
{
    std::string url;
    {
        ServerProcess server(VALDRENN_DEVSERVER_EXE, ServerArguments(true));
        ASSERT_TRUE(server.Started()) << server.StartLine();
        url = server.BaseUrl();
        EXPECT_EQ(server.Stop(), 0);
    }
    ClientOptions options;
    options.frames = 2'000'000;
    options.userDir = userDir.path().string();
    options.serverUrl = url;
    engine::LogCapture capture;
    const ClientResult result = RunClient(options);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.report.signedIn);
    EXPECT_NE(result.SummaryLine().find("not signed in (the server could not be reached)"), std::string::npos)
        << result.SummaryLine();
    EXPECT_EQ(result.SummaryLine().find("development session"), std::string::npos) << result.SummaryLine();
    EXPECT_FALSE(capture.Contains(engine::LogType::Warning, "--dev-sessions"));
}

TEST(DevSessionRoad, OnlyAServerOnThisMachineIsAsked)
{
    struct Case {
        const char* host;
        bool loopback;
    } cases[] = {
        {"127.0.0.1:8080", true}, {"127.1.2.3", true}, {"localhost:1", true}, {"LocalHost", true},
        {"cfg.localhost:9", true}, {"[::1]:8080", true}, {"127.0.0.1:8080/base", true},
        {"127.0.0.1.example.com", false}, {"127.0.0.256", false}, {"128.0.0.1", false}, {"10.0.0.1:80", false},
        {"localhost.example.com", false}, {"example.com", false}, {"[::2]:80", false}, {"", false},
        {"127.0.0.1@example.com", false}, {"user@127.0.0.1:80", true}, {"127.0.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLoopbackHost(c.host), c.loopback) << c.host;
}

} // namespace
} // namespace Valdrenn::testing
