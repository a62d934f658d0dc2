// valdrenn-devserver as a process: it listens where told, keeps its data
// folder, answers, and ends cleanly on SIGTERM.
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST(DevServerExecutable, ServesUntilSigterm)
{
    const auto dir = std::filesystem::temp_directory_path() / ("valdrenn-devserver-exe-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(VALDRENN_DEVSERVER_EXE, VALDRENN_DEVSERVER_EXE, "--port", "0", "--data-dir", dir.c_str(), nullptr);
        _exit(127);
    }
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char buffer[512] = {};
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
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fclose(lines);
    std::filesystem::remove_all(dir);
}

} // namespace
