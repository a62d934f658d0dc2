// valdrenn-devserver as a process: it listens where told, keeps its data
// folder, answers, and ends cleanly on SIGTERM.
#include "devserver/DevServer.h"
#include "devserver/routes/Routes.h"
#include "devserver/testing/ServerProcess.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Drives the executable with plain fork and exec instead of ServerProcess, so the start-up line,
// the database file and the exit status are seen directly. The steps depend on each other: the
// start-up line carries the port, the request needs that port, and the signal comes last because
// it ends the server.
TEST(DevServerExecutable, ServesUntilSigterm)
{
    // The process id keeps test runs that overlap out of each other's folder. Clearing it first
    // means the database found further down was made by this server and not left by an earlier run
    // with the same id.
    const auto dir = std::filesystem::temp_directory_path() / ("valdrenn-devserver-exe-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The server's standard output becomes the pipe's write end, which is how its start-up
        // line reaches the test. Both pipe descriptors can be closed after the copy, since
        // descriptor 1 stays open across exec.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // Port 0 asks for whichever port is free, so runs side by side do not collide. The number
        // is then known only from the start-up line.
        execl(VALDRENN_DEVSERVER_EXE, VALDRENN_DEVSERVER_EXE, "--port", "0", "--data-dir", dir.c_str(), nullptr);
        // Reached only when execl fails, as it does not return otherwise. _exit skips the exit
        // handlers and the buffered output that the child inherited from the test process, which
        // exit would run and print a second time.
        _exit(127);
    }
    // The parent has to give up its copy of the write end. With it open, a child that dies early
    // would leave the pipe with a writer, and fgets would wait for ever instead of reporting end
    // of file.
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char buffer[512] = {};
    // Blocks until the server prints a line or its end of the pipe closes, so no sleep is needed
    // before the first request.
    ASSERT_NE(fgets(buffer, sizeof buffer, lines), nullptr) << "no start-up line";
    std::cmatch match;
    ASSERT_TRUE(std::regex_search(buffer, match, std::regex(R"(listening on (http://127\.0\.0\.1:\d+))"))) << buffer;

    engine::net::HttpClient client;
    const auto r = client.Send(engine::net::HttpRequestInfo::Get(std::string(match[1]) + "/v2/game/time"));
    ASSERT_TRUE(r->WaitFor(20s));
    EXPECT_EQ(r->ResponseCode(), 200) << r->Error();
    EXPECT_TRUE(std::filesystem::exists(dir / "devserver.sqlite"));

    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False when the signal itself killed the process, so a server that merely dies of SIGTERM
    // fails here. It has to catch the signal and return 0.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Closed only after the child has ended: a server that still writes to a pipe without a reader
    // would be hit by SIGPIPE, and the exit status would be wrong. This also closes out[0], which
    // the stream took over.
    fclose(lines);
    std::filesystem::remove_all(dir);
}

using devserver::testing::ServerProcess;
using engine::net::HttpClient;
using engine::net::HttpRequest;
using engine::net::HttpRequestInfo;

// Gives each test a folder path of its own and a client. The tests start their servers themselves,
// because the flags are what they vary.
class DevServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep the tests apart, whether they run in one process
        // or in several at once. The folder is only cleared here, not created.
        dir = std::filesystem::temp_directory_path() /
              ("valdrenn-devserver-process-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    // Runs after the test body's locals are destroyed, so the ServerProcess object is gone before
    // its folder is removed.
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::shared_ptr<HttpRequest> Send(HttpRequestInfo info)
    {
        // Without retries the caller sees the first answer, also when that answer is an error the
        // test expects.
        info.Options.Retries = 0;
        auto request = client.Send(std::move(info));
        // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void.
        // After a timeout the request is still returned and the caller's own checks run on it.
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer from " << request->Url();
        return request;
    }
    std::shared_ptr<HttpRequest> AskSession(const ServerProcess& server)
    {
        return Send(HttpRequestInfo::PostForm(server.BaseUrl() + "/" + std::string(devserver::routes::kDevSessionPath),
                                              {{"user_id", "5"}}));
    }
    // The kinds "v2/game/patchInfoV2" lists for a client that has none.
    std::vector<std::string> ListedKinds(const ServerProcess& server)
    {
        // data: Base64 of "{}".
        const auto r = Send(HttpRequestInfo::Get(server.BaseUrl() + "/v2/game/patchInfoV2?data=e30="));
        EXPECT_EQ(r->ResponseCode(), 200) << r->Body();
        std::vector<std::string> kinds;
        const nlohmann::json listed = nlohmann::json::parse(r->Body(), nullptr, false);
        for (const auto& item : listed.items())
            kinds.push_back(item.key());
        return kinds;
    }

    std::filesystem::path dir;
    HttpClient client;
};

TEST_F(DevServerProcessTest, DevSessionsAreRefusedWithoutTheFlag)
{
    ServerProcess server(VALDRENN_DEVSERVER_EXE, {"--port", "0", "--data-dir", dir.string()});
    ASSERT_TRUE(server.Started()) << server.StartLine();
    EXPECT_NE(server.StartLine().find("dev sessions: off"), std::string::npos) << server.StartLine();
    // GET is tried as well as POST, so that a path registered for one method only would still
    // show.
    for (const char* method : {"GET", "POST"}) {
        SCOPED_TRACE(method);
        const std::string url = server.BaseUrl() + "/" + std::string(devserver::routes::kDevSessionPath);
        const auto r = std::string_view(method) == "GET" ? Send(HttpRequestInfo::Get(url)) : AskSession(server);
        EXPECT_EQ(r->ResponseCode(), 404) << r->Body();
        EXPECT_EQ(r->Body().find("token"), std::string::npos);
    }
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(DevServerProcessTest, ServesTheWholeRouteTableAndDevSessionsWhenAsked)
{
    ServerProcess server(VALDRENN_DEVSERVER_EXE, {"--port", "0", "--data-dir", dir.string(), "--dev-sessions"});
    ASSERT_TRUE(server.Started()) << server.StartLine();
    // Counts the kinds the server lists without --game-data. Adding or removing a built-in kind
    // means changing this number.
    EXPECT_EQ(ListedKinds(server).size(), 15u) << "the built-in design data";

    const auto r = AskSession(server);
    ASSERT_EQ(r->ResponseCode(), 200) << r->Body();
    const auto ticket = nlohmann::json::parse(r->Body());
    EXPECT_EQ(ticket["user_id"], 5);
    // The session opens the protected paths, as one from sign-in would.
    auto load = HttpRequestInfo::Get(server.BaseUrl() + "/v2/user/dataV2?ssid=" +
                                     engine::net::PercentEncode(ticket["ssid"].get<std::string>()));
    // The protected path is given both halves of the ticket: the session in the query,
    // percent-encoded, and the token in the header.
    load.Headers.emplace_back("Authorization", "Bearer " + ticket["token"].get<std::string>());
    const auto table = Send(load);
    EXPECT_EQ(table->ResponseCode(), 200) << table->Body();
    // The default of -1 tells an answer without a version from a real version 0, which is what a
    // player with nothing stored gets.
    EXPECT_EQ(nlohmann::json::parse(table->Body()).value("version", -1), 0);

    // Zero, a negative number, no number at all, and one too large for 32 bits. The expected
    // status is 400 and not 404, because with the flag the path exists and only the value is
    // refused.
    for (const char* bad : {"0", "-3", "x", "99999999999"}) {
        const auto refused = Send(HttpRequestInfo::PostForm(
            server.BaseUrl() + "/" + std::string(devserver::routes::kDevSessionPath), {{"user_id", bad}}));
        EXPECT_EQ(refused->ResponseCode(), 400) << bad;
    }
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(DevServerProcessTest, AnswersEveryPathAsTheInProcessServerDoes)
{
    ServerProcess process(VALDRENN_DEVSERVER_EXE, {"--port", "0", "--data-dir", dir.string()});
    ASSERT_TRUE(process.Started()) << process.StartLine();
    devserver::DevServer embedded;
    // Without credentials: a protected path answers 401 on both, a public one
    // its answer; a path registered on one side only shows as a 404.
    struct Case {
        engine::net::HttpMethod method;
        const char* path;
    } cases[] = {
        {engine::net::HttpMethod::Get, "v2/game/time"},
        {engine::net::HttpMethod::Get, "v2/game/patchInfoV2?data=e30="},
        {engine::net::HttpMethod::Get, "v2/game/patchV2?type=ShopUIData"},
        {engine::net::HttpMethod::Get, "v2/mt?test_group_id=1"},
        {engine::net::HttpMethod::Get, "v2/game/leaderboard_top3"},
        {engine::net::HttpMethod::Post, "api/v1/game/submit_log"},
        {engine::net::HttpMethod::Post, "v2/user/squad/update_progression"},
        {engine::net::HttpMethod::Get, "v2/user/dataV2"},
        {engine::net::HttpMethod::Post, "v2/user/dataV2"},
        {engine::net::HttpMethod::Post, "dev/session"},
    };
    // Both servers get the same request, and only the status codes are compared; the bodies are
    // there for the failure message. The form a=1 merely gives each POST some content.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = [&](const std::string& base) {
            const std::string url = base + "/" + c.path;
            return Send(c.method == engine::net::HttpMethod::Get ? HttpRequestInfo::Get(url)
                                                                 : HttpRequestInfo::PostForm(url, {{"a", "1"}}));
        };
        const auto alone = request(process.BaseUrl());
        const auto inProcess = request(embedded.BaseUrl());
        EXPECT_EQ(alone->ResponseCode(), inProcess->ResponseCode()) << alone->Body() << " / " << inProcess->Body();
        // This process runs without --dev-sessions, so 404 is its proper answer here. For this
        // path it is enough that both servers agree.
        if (std::string_view(c.path) != "dev/session") {
            EXPECT_NE(alone->ResponseCode(), 404) << alone->Body();
        }
    }
    EXPECT_EQ(process.Stop(), 0);
}

TEST_F(DevServerProcessTest, ServesTheDesignDataOfAnotherFolder)
{
    std::filesystem::create_directories(dir / "design");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the server starts and reads it.
    std::ofstream(dir / "design" / "ShopUIData.json") << R"({"X":1})";
    ServerProcess server(VALDRENN_DEVSERVER_EXE,
                         {"--port", "0", "--data-dir", (dir / "state").string(), "--game-data", (dir / "design").string()});
    ASSERT_TRUE(server.Started()) << server.StartLine();
    // Comparing the whole list shows that the given folder replaces the built-in data: a mixture
    // would list further kinds.
    EXPECT_EQ(ListedKinds(server), std::vector<std::string>{"ShopUIData"});
    EXPECT_EQ(server.Stop(), 0);

    std::filesystem::create_directories(dir / "empty");
    std::filesystem::create_directories(dir / "broken");
    std::ofstream(dir / "broken" / "ShopUIData.json") << R"({"X":)";
    // "nowhere" is never created, "empty" exists without files, and "broken" holds JSON that stops
    // after the colon.
    for (const char* folder : {"nowhere", "empty", "broken"}) {
        SCOPED_TRACE(folder);
        ServerProcess refused(VALDRENN_DEVSERVER_EXE, {"--port", "0", "--game-data", (dir / folder).string()});
        EXPECT_FALSE(refused.Started()) << "a folder without usable design data is refused";
        EXPECT_NE(refused.Stop(), 0);
    }
}

} // namespace
