// The client and the stand-alone dev server as two processes: the client's
// start-up road against `--server URL` patches its design data from the
// server, signs in as the device's guest through "login_platform" and loads
// the player's tables; the account and its table outlive a restart of the
// server on the same data folder.
#include "client/ClientRun.h"
#include "devserver/Database.h"
#include "devserver/routes/Routes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/ServerProcess.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataDB.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <string>

namespace Valdrenn::testing {
namespace {

using namespace std::chrono_literals;
using devserver::testing::ServerProcess;
using engine::net::HttpRequestInfo;

// Fixture for tests in which the server is a child process while the client runs inside the test
// process through RunClient. Tests can therefore read the client's singletons, such as
// PlayerSaveData, straight after a run, but that state also stays behind until something clears
// it.
class TwoProcessTest : public ::testing::Test {
protected:
    // Runs before the folder members are destroyed, so the preferences no longer rest on a store
    // in the user folder when that folder goes, and the next test starts without this one's player
    // tables.
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
    }

    // Each call within one test uses the same user folder, so a second run acts as the same
    // device: it finds the device id and the design-data cache the first one left.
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
        // Port 0 lets the system choose a free port, so the address is known only from BaseUrl()
        // once the server has started, and a restarted server may have a different one.
        std::vector<std::string> arguments{"--port", "0", "--data-dir", dataDir.path().string()};
        if (devSessions)
            arguments.push_back("--dev-sessions");
        return arguments;
    }

    std::shared_ptr<engine::net::HttpRequest> Send(HttpRequestInfo info)
    {
        // Without retries one call is one request. A repeated sign-in could add a session row and
        // upset a test that counts them.
        info.Options.Retries = 0;
        auto request = http.Send(std::move(info));
        // A timeout is recorded without stopping the test, and the request is returned either way;
        // callers then check the response code.
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer from " << engine::net::RedactUrl(request->Url());
        return request;
    }

    // The device id the client keeps in its user folder.
    std::string DeviceId() const
    {
        std::ifstream in(userDir.path() / "device-id");
        std::string id;
        // A missing or empty file gives an empty id, which is why the guest test checks the length
        // before signing in with it.
        std::getline(in, id);
        return id;
    }

    // Signs in as the client's device does: its guest account.
    nlohmann::json GuestSignIn(const ServerProcess& server, const std::string& udid)
    {
        const auto answer = Send(HttpRequestInfo::PostForm(
            server.BaseUrl() + "/login_platform", {{"udid", udid}, {"login_type", "Guest"}, {"version", "10"}}));
        EXPECT_EQ(answer->ResponseCode(), 200) << answer->Body();
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of
        // throwing. Its is_object() is false, so callers test that before reading fields.
        return nlohmann::json::parse(answer->Body(), nullptr, false);
    }

    // Saves the player's user-data table through the device's guest sign-in,
    // as the client's save does.
    void SaveTable(const ServerProcess& server, const std::string& data, int version)
    {
        const nlohmann::json ticket = GuestSignIn(server, DeviceId());
        // A failed ASSERT leaves only this helper, not the calling test, and needs a function
        // returning void.
        ASSERT_TRUE(ticket.is_object());
        // The hash is taken over exactly the text sent as data, so the two must change together.
        // The ssid in the form and the bearer token in the header come from the same sign-in.
        auto save = HttpRequestInfo::PostForm(server.BaseUrl() + "/v2/user/dataV2",
            {{"data", data}, {"hash", devserver::routes::TableDigest(data)}, {"version", std::to_string(version)},
                {"ssid", ticket["session"].get<std::string>()}});
        save.Headers.emplace_back("Authorization", "Bearer " + ticket["token"].get<std::string>());
        const auto saved = Send(std::move(save));
        ASSERT_EQ(saved->ResponseCode(), 200) << saved->Body();
    }

    // Both folders belong to the fixture, not to a server object, so their content outlives any
    // server process started and stopped inside a test.
    engine::TemporaryFolder userDir;
    engine::TemporaryFolder dataDir;
    engine::net::HttpClient http;
};

TEST_F(TwoProcessTest, TheRoadRunsAgainstTheStandAloneServerAndTheTableSurvivesARestart)
{
    // Declared outside the block because the version must outlive the first server: the checks
    // after the restart compare against it.
    std::int32_t stored = 0;
    {
        ServerProcess server(VALDRENN_DEVSERVER_EXE, ServerArguments(false));
        ASSERT_TRUE(server.Started()) << server.StartLine();
        const ClientResult result = Run(server);
        EXPECT_TRUE(result.ok) << result.SummaryLine();
        EXPECT_EQ(result.report.kindsFromServer, 15) << "every kind patched from the server";
        EXPECT_TRUE(result.report.signedIn);
        EXPECT_TRUE(result.report.playerDataLoaded);
        EXPECT_NE(result.SummaryLine().find("--server, guest sign-in"), std::string::npos)
            << result.SummaryLine();
        EXPECT_NE(result.SummaryLine().find("signed in, 9 of 9 player tables loaded"), std::string::npos) << result.SummaryLine();

        // The run saved the player's tables before quitting: the next write
        // follows the version it left.
        ASSERT_TRUE(result.savesAtQuit.settled) << result.SummaryLine();
        ASSERT_NE(PlayerSaveData::Instance().UserData_(), nullptr);
        stored = PlayerSaveData::Instance().UserData_()->Version;
        EXPECT_GE(stored, 1) << "the start of play's changes reached the server";
        // The write takes the next version after the client's last save: if the run left version
        // 1, this sends version 2, and the restarted server must then give at least 2.
        SaveTable(server, R"({"Gold":25})", stored + 1);
        // The first process has to end before another one opens the same data folder.
        EXPECT_EQ(server.Stop(), 0);
    }

    ServerProcess restarted(VALDRENN_DEVSERVER_EXE, ServerArguments(false));
    ASSERT_TRUE(restarted.Started()) << restarted.StartLine();
    // The first run's tables are still in this process's memory. Dropping them means the values
    // checked below come from the second run's load.
    PlayerSaveData::DestroyInstance();
    const ClientResult again = Run(restarted);
    EXPECT_TRUE(again.ok) << again.SummaryLine();
    EXPECT_EQ(again.report.kindsFromServer, 0) << "the device cache already holds the served kinds";
    EXPECT_EQ(again.report.kindsFromCache, 15);
    ASSERT_TRUE(again.report.playerDataLoaded) << again.SummaryLine();
    UserDataDB* table = PlayerSaveData::Instance().UserData_();
    ASSERT_NE(table, nullptr);
    // At least, not equal, because the second run saves too and may raise the version further. The
    // gold of 25 below is what ties the table to the write made before the restart.
    EXPECT_GE(table->Version, stored + 1) << "the table written before the restart (and this run's saves on it)";
    EXPECT_EQ(table->GetData(true)->Gold, 25);
}

TEST_F(TwoProcessTest, AGuestSignsInAndTheSameDeviceFindsTheSameAccountWithNoSecretLeftInTheClear)
{
    ServerProcess server(VALDRENN_DEVSERVER_EXE, ServerArguments(false));
    ASSERT_TRUE(server.Started()) << server.StartLine();
    // Capturing starts before the run so that the log check at the end covers the client's
    // sign-in.
    engine::LogCapture capture;
    const ClientResult result = Run(server);
    EXPECT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_EQ(result.report.kindsFromServer, 15);
    ASSERT_TRUE(result.report.signedIn) << "no development session is needed" << result.SummaryLine();
    EXPECT_NE(result.SummaryLine().find("--server, guest sign-in"), std::string::npos) << result.SummaryLine();
    EXPECT_NE(result.SummaryLine().find("signed in, 9 of 9 player tables loaded"), std::string::npos) << result.SummaryLine();

    // Signing in again from the same device gives the client's account.
    const std::string udid = DeviceId();
    ASSERT_EQ(udid.size(), 32u) << "the device id kept in the user folder";
    const nlohmann::json again = GuestSignIn(server, udid);
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["id"].get<int>(), result.report.userId);
    EXPECT_EQ(again["guest_id"], udid);
    EXPECT_EQ(again["name"], "Valdrenn" + std::to_string(result.report.userId))
        << "the nameless guest answered the user-name prompt with a generated name";
    // The added letter makes a different device id. This sign-in also opens a session, which the
    // count below includes.
    EXPECT_NE(GuestSignIn(server, udid + "x")["id"].get<int>(), result.report.userId) << "another device, another account";
    const std::string token = again["token"], session = again["session"];
    // Stopping first means the files are no longer being written while their bytes are read.
    EXPECT_EQ(server.Stop(), 0);

    // Neither the database nor its log holds the session or token in the clear.
    for (const char* file : {"devserver.sqlite", "devserver.sqlite-wal"}) {
        // SQLite normally removes the write-ahead log when the last connection closes. An absent
        // log reads as empty bytes, and both searches then find nothing.
        std::ifstream in(dataDir.path() / file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(bytes.find(token), std::string::npos) << file;
        EXPECT_EQ(bytes.find(session), std::string::npos) << file;
    }
    {
        // Opened only after the raw bytes were read, so that this connection cannot alter the
        // files beforehand.
        devserver::Database db(dataDir.path() / "devserver.sqlite");
        // The three are the client's own sign-in, the repeat with the same device id and the one
        // with the changed id. Another sign-in added to this test changes the number.
        EXPECT_EQ(devserver::AsInt(db.Query("SELECT COUNT(*) FROM sessions").front()[0]), 3) << "hashes of three sign-ins";
    }

    // The client left no pending-change journal entries on the device (its
    // saves went through the journal before quitting).
    engine::KeyValueStore store(userDir.path());
    ASSERT_TRUE(store.isOpen());
    const std::string journal = RequestChangelog::StoreKey(result.report.userId);
    // A missing key and a stored but empty journal both count as zero entries.
    EXPECT_EQ(store.HasKey(journal) ? RequestChangelog::Decode(store.GetString(journal)).size() : 0u, 0u);
    EXPECT_TRUE(store.HasKey("LoginGuest")) << "the guest marker";
    for (const engine::LogMessage& line : capture.messages())
        EXPECT_EQ(line.message.find("Bearer"), std::string::npos) << line.message;
}

TEST_F(TwoProcessTest, AnUnreachableServerIsNamedAsSuchNotAsAMissingFlag)
{
    std::string url;
    {
        ServerProcess server(VALDRENN_DEVSERVER_EXE, ServerArguments(true));
        ASSERT_TRUE(server.Started()) << server.StartLine();
        // Taken from a server that really ran, then was stopped: the address is well formed, but
        // its process no longer answers there.
        url = server.BaseUrl();
        EXPECT_EQ(server.Stop(), 0);
    }
    // Filled in by hand because Run() needs a ServerProcess, and the one above is already gone.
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
    // The absence checks matter as much as the message: neither the summary nor a warning may
    // point the user to development sessions when the connection itself failed.
    EXPECT_EQ(result.SummaryLine().find("development session"), std::string::npos) << result.SummaryLine();
    EXPECT_FALSE(capture.Contains(engine::LogType::Warning, "--dev-sessions"));
}

TEST(LoopbackHost, OnlyAHostOnThisMachineCounts)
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
