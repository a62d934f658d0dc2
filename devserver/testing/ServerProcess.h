// Test helper: the valdrenn-devserver executable as a child process. The
// constructor starts it with the given arguments and reads its start-up line
// for the address; Stop() (or destruction) ends it with SIGTERM, Kill() with
// SIGKILL. Both signal only the child this object started.
//
//   devserver::testing::ServerProcess server(VALDRENN_DEVSERVER_EXE, {"--port", "0", "--dev-sessions"});
//   ASSERT_TRUE(server.Started()) << server.StartLine();
//   ... server.BaseUrl() ...
//   EXPECT_EQ(server.Stop(), 0);
#pragma once

#include <chrono>
#include <csignal>
#include <poll.h>
#include <cstdio>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace devserver::testing {

class ServerProcess {
public:
    ServerProcess(const std::string& executable, const std::vector<std::string>& arguments)
    {
        // Everything the child needs is built before fork: between fork and
        // exec only async-signal-safe calls are allowed.
        std::vector<std::string> words{executable};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        int out[2];
        if (pipe(out) != 0)
            return;
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        if (_pid < 0) {
            close(out[0]);
            return;
        }
        _lines = fdopen(out[0], "r");
        char buffer[1024] = {};
        if (_lines && fgets(buffer, sizeof buffer, _lines))
            _startLine = buffer;
        std::smatch match;
        if (std::regex_search(_startLine, match, std::regex(R"(listening on (http://127\.0\.0\.1:(\d+)))"))) {
            _baseUrl = match[1];
            _port = static_cast<std::uint16_t>(std::stoi(match[2]));
        }
    }

    ~ServerProcess()
    {
        Stop();
        if (_lines)
            fclose(_lines);
    }

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Started() const { return !_baseUrl.empty(); }
    // The first line the server printed (empty when none came).
    const std::string& StartLine() const { return _startLine; }
    // "http://127.0.0.1:<port>"; empty when it did not start.
    const std::string& BaseUrl() const { return _baseUrl; }
    std::uint16_t Port() const { return _port; }

    // Sends SIGTERM and waits: the exit code, or -1 when the process was not
    // running or did not exit normally.
    int Stop()
    {
        if (_pid <= 0)
            return -1;
        kill(_pid, SIGTERM);
        int status = 0;
        const pid_t ended = waitpid(_pid, &status, 0);
        _pid = -1;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Ends the process at once (SIGKILL: no shutdown of its own) and reaps
    // it; false when it was not running.
    bool Kill()
    {
        if (_pid <= 0)
            return false;
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        return true;
    }

    // The next line the server prints on stdout, waiting at most `timeout`;
    // empty when none came.
    std::string ReadLine(std::chrono::milliseconds timeout)
    {
        if (!_lines)
            return {};
        pollfd ready{fileno(_lines), POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0)
            return {};
        char buffer[1024] = {};
        if (!fgets(buffer, sizeof buffer, _lines))
            return {};
        return buffer;
    }

private:
    pid_t _pid = -1;
    FILE* _lines = nullptr;
    std::string _startLine;
    std::string _baseUrl;
    std::uint16_t _port = 0;
};

} // namespace devserver::testing
