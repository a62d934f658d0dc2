// The whole road as two processes: the stand-alone dev server and the
// `valdrenn --server URL --stage 1-1` executable, each started by the test
// on a free port with temporary folders. A guest plays the first story stage
// of the built-in design data to victory (or surrenders it); then the test
// signs in again with the client's device id and reads what the server kept:
// the same account, the stage level, the battle statistics, the rewards, no
// clear secret in the database and no pending change left on the device.
#include "devserver/Database.h"
#include "devserver/testing/ServerProcess.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "playerdata/RequestChangelog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Valdrenn::testing {
namespace {

using namespace std::chrono_literals;
using devserver::testing::ServerProcess;
using engine::net::HttpRequestInfo;
using Json = nlohmann::json;

// What a finished client process left: its exit code (-1 when it did not
// exit on its own in time) and everything it printed on stdout.
struct ClientExit {
    int code = -1;
    std::string output;

    // The run's summary: the last line starting with "valdrenn: ".
    std::string SummaryLine() const
    {
        const std::size_t at = output.rfind("valdrenn: ");
        return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
    }
};

// Runs the client executable to its end, reading its stdout; a client still
// running after `budget` is killed (only the child started here).
ClientExit RunClientProcess(const std::vector<std::string>& arguments, std::chrono::seconds budget)
{
    std::vector<std::string> words{VALDRENN_CLIENT_EXE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    ClientExit exit;
    int out[2];
    if (pipe(out) != 0) return exit;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return exit;
    }
    const auto until = std::chrono::steady_clock::now() + budget;
    bool timedOut = false;
    char buffer[4096];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd ready{out[0], POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t read = ::read(out[0], buffer, sizeof buffer);
        if (read <= 0) break;
        exit.output.append(buffer, static_cast<std::size_t>(read));
    }
    close(out[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    exit.code = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exit;
}

class TwoProcessStageTest : public ::testing::Test {
protected:
    void TearDown() override { engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory()); }

    ClientExit PlayStage(const ServerProcess& server, bool defeat)
    {
        // Fixed-step frames run without waiting; the frame budget covers the
        // battle and the frames spent waiting for the other process.
        std::vector<std::string> arguments{"--server", server.BaseUrl(), "--user-dir", userDir.path().string(),
            "--frames", "4000000", "--stage", "1-1"};
        if (defeat) arguments.push_back("--defeat");
        return RunClientProcess(arguments, 240s);
    }

    std::shared_ptr<engine::net::HttpRequest> Send(HttpRequestInfo info)
    {
        info.Options.Retries = 0;
        auto request = http.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer from " << engine::net::RedactUrl(request->Url());
        return request;
    }

    std::string DeviceId() const
    {
        std::ifstream in(userDir.path() / "device-id");
        std::string id;
        std::getline(in, id);
        return id;
    }

    // Signs in as the client's device does: its guest account.
    Json GuestSignIn(const ServerProcess& server)
    {
        const auto answer = Send(HttpRequestInfo::PostForm(
            server.BaseUrl() + "/login_platform", {{"udid", DeviceId()}, {"login_type", "Guest"}, {"version", "10"}}));
        EXPECT_EQ(answer->ResponseCode(), 200) << answer->Body();
        return Json::parse(answer->Body(), nullptr, false);
    }

    // The content the server keeps of one of the player's tables, read with
    // the ticket of a sign-in.
    Json ReadTable(const ServerProcess& server, const Json& ticket, const std::string& path)
    {
        auto info = HttpRequestInfo::Get(engine::net::AppendQuery(
            server.BaseUrl() + "/" + path, {{"ssid", ticket.value("session", std::string())}}));
        info.Headers.emplace_back("Authorization", "Bearer " + ticket.value("token", std::string()));
        const auto answer = Send(std::move(info));
        EXPECT_EQ(answer->ResponseCode(), 200) << path << ": " << answer->Body();
        const Json row = Json::parse(answer->Body(), nullptr, false);
        if (!row.is_object() || !row.contains("data") || !row["data"].is_string()) return Json::object();
        return Json::parse(row["data"].get<std::string>(), nullptr, false);
    }

    // The journal entries the client left on the device for the player.
    std::size_t JournalEntries(std::int32_t userId) const
    {
        engine::KeyValueStore store(userDir.path());
        EXPECT_TRUE(store.isOpen());
        const std::string key = RequestChangelog::StoreKey(userId);
        return store.HasKey(key) ? RequestChangelog::Decode(store.GetString(key)).size() : 0;
    }

    // Neither the database nor its write-ahead log holds these in the clear.
    void ExpectNotInTheClear(const std::vector<std::string>& secrets) const
    {
        for (const char* file : {"devserver.sqlite", "devserver.sqlite-wal"}) {
            std::ifstream in(dataDir.path() / file, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            for (const std::string& secret : secrets) {
                ASSERT_FALSE(secret.empty());
                EXPECT_EQ(bytes.find(secret), std::string::npos) << file;
            }
        }
    }

    engine::TemporaryFolder userDir;
    engine::TemporaryFolder dataDir;
    engine::net::HttpClient http;
};

TEST_F(TwoProcessStageTest, AGuestWinsTheFirstStoryStageAndTheServerKeepsWhatItGranted)
{
    ServerProcess server(VALDRENN_DEVSERVER_EXE, {"--port", "0", "--data-dir", dataDir.path().string()});
    ASSERT_TRUE(server.Started()) << server.StartLine();
    const ClientExit client = PlayStage(server, false);
    const std::string summary = client.SummaryLine();
    ASSERT_EQ(client.code, 0) << summary << "\n" << client.output.substr(client.output.size() > 4000 ? client.output.size() - 4000 : 0);
    EXPECT_NE(summary.find("--server, guest sign-in"), std::string::npos) << summary;
    EXPECT_NE(summary.find("stage 1-1 victory"), std::string::npos) << summary;
    EXPECT_NE(summary.find("stage level 1 -> 2; back at the hub"), std::string::npos) << summary;
    EXPECT_NE(summary.find("; 0 journal entries left"), std::string::npos) << summary;

    const Json ticket = GuestSignIn(server);
    ASSERT_TRUE(ticket.is_object());
    const std::int32_t userId = ticket.value("id", 0);
    ASSERT_GT(userId, 0);
    EXPECT_EQ(ticket.value("guest_id", std::string()), DeviceId()) << "the client's device account";
    EXPECT_EQ(ticket.value("name", std::string()), "Valdrenn" + std::to_string(userId));

    const Json user = ReadTable(server, ticket, "v2/user/dataV2");
    EXPECT_EQ(user.value("CurrentStageLevel", -1), 2) << "the node's level";
    EXPECT_GE(user.value("Gold", 0), 100) << "the stage's completion reward";
    EXPECT_GT(user.value("xp", 0), 0) << "the stage's experience";
    // The battle statistics.
    EXPECT_GE(user.value("st_zk", 0), 3) << "a wave of three zombies: " << user.dump();
    EXPECT_GT(user.value("st_sf", 0), 0) << "shots fired";
    EXPECT_GT(user.value("st_ct", 0.0), 0.0) << "combat time";
    EXPECT_GT(user.value("st_dd", 0.0), 0.0) << "damage dealt";
    // A new story level clears the per-level victory and defeat counts.
    EXPECT_EQ(user.value("anas", Json::object()), Json::parse(R"({"d":{},"v":{}})"));
    EXPECT_EQ(JournalEntries(userId), 0u) << "no pending change left on the device";

    const std::string token = ticket["token"], session = ticket["session"];
    EXPECT_EQ(server.Stop(), 0);
    ExpectNotInTheClear({token, session});
    devserver::Database db(dataDir.path() / "devserver.sqlite");
    EXPECT_EQ(devserver::AsInt(db.Query("SELECT COUNT(*) FROM \"user\" WHERE guest_id IS NOT NULL").front()[0]), 1)
        << "one account besides the server's arena rivals";
}

TEST_F(TwoProcessStageTest, ASurrenderedStageSavesTheDefeatAndGrantsNothing)
{
    ServerProcess server(VALDRENN_DEVSERVER_EXE, {"--port", "0", "--data-dir", dataDir.path().string()});
    ASSERT_TRUE(server.Started()) << server.StartLine();
    const ClientExit client = PlayStage(server, true);
    const std::string summary = client.SummaryLine();
    ASSERT_EQ(client.code, 0) << summary << "\n" << client.output.substr(client.output.size() > 4000 ? client.output.size() - 4000 : 0);
    EXPECT_NE(summary.find("stage 1-1 defeat: +0 gold, +0 xp, stage level 1 -> 1; back at the hub"), std::string::npos)
        << summary;

    const Json ticket = GuestSignIn(server);
    ASSERT_TRUE(ticket.is_object());
    const std::int32_t userId = ticket.value("id", 0);
    ASSERT_GT(userId, 0);
    const Json user = ReadTable(server, ticket, "v2/user/dataV2");
    EXPECT_EQ(user.value("CurrentStageLevel", -1), 1) << "the stage level is unchanged: " << user.dump();
    EXPECT_EQ(user.value("Gold", 0), 0) << "nothing granted";
    EXPECT_EQ(user.value("xp", -1), 0);
    EXPECT_EQ(user.value("anas", Json::object()), Json::parse(R"({"d":{"2":1},"v":{}})"))
        << "one defeat saved at the stage's level: " << user.dump();
    EXPECT_EQ(JournalEntries(userId), 0u);
    const std::string token = ticket["token"], ssid = ticket["session"];
    EXPECT_EQ(server.Stop(), 0);
    ExpectNotInTheClear({token, ssid});
}

// `valdrenn --play` as its own process: the retry road loses the first
// story stage, retries it from the game-over screen and wins; then a road
// list naming a node the design data does not have stops with status 2 and
// changes nothing on the server.
TEST_F(TwoProcessStageTest, ThePlayedRoadsReachTheServerAndABadRoadListChangesNothing)
{
    ServerProcess server(VALDRENN_DEVSERVER_EXE, {"--port", "0", "--data-dir", dataDir.path().string()});
    ASSERT_TRUE(server.Started()) << server.StartLine();
    const auto started = std::chrono::steady_clock::now();
    const ClientExit client = RunClientProcess(
        {"--server", server.BaseUrl(), "--user-dir", userDir.path().string(), "--play", "retry"}, 120s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string summary = client.SummaryLine();
    ASSERT_EQ(client.code, 0) << summary << "\n" << client.output.substr(client.output.size() > 4000 ? client.output.size() - 4000 : 0);
    EXPECT_NE(summary.find("; retry: stage 1-1 lost, retried from the game-over screen, then victory"), std::string::npos)
        << summary;
    EXPECT_LT(seconds, 60.0) << "unpaced frames: the road takes seconds, not the battle's game time";

    const Json ticket = GuestSignIn(server);
    ASSERT_TRUE(ticket.is_object());
    const Json user = ReadTable(server, ticket, "v2/user/dataV2");
    EXPECT_EQ(user.value("CurrentStageLevel", -1), 2) << "the retried stage was won: " << user.dump();
    EXPECT_GE(user.value("Gold", 0), 100);

    const ClientExit bad = RunClientProcess(
        {"--server", server.BaseUrl(), "--user-dir", userDir.path().string(), "--play", "retry,stage:9-9"}, 60s);
    EXPECT_EQ(bad.code, 2) << bad.output.substr(bad.output.size() > 2000 ? bad.output.size() - 2000 : 0);
    const Json again = GuestSignIn(server);
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(ReadTable(server, again, "v2/user/dataV2").value("Gold", -1), user.value("Gold", 0)) << "nothing played";
    const ClientExit unknown = RunClientProcess({"--play", "bogus"}, 30s);
    EXPECT_EQ(unknown.code, 2);
    // A file where a folder belongs is refused before anything runs.
    const std::filesystem::path file = userDir.path() / "not-a-folder";
    std::ofstream(file) << "x";
    for (const char* option : {"--user-dir", "--data-dir"}) {
        const ClientExit refused = RunClientProcess({option, file.string(), "--play", "retry"}, 30s);
        EXPECT_EQ(refused.code, 2) << option << ": " << refused.output;
    }
    EXPECT_EQ(server.Stop(), 0);
    devserver::Database db(dataDir.path() / "devserver.sqlite");
    EXPECT_EQ(devserver::AsInt(db.Query("SELECT COUNT(*) FROM \"user\" WHERE guest_id IS NOT NULL").front()[0]), 1)
        << "one account besides the server's arena rivals";
}

}  // namespace
}  // namespace Valdrenn::testing
