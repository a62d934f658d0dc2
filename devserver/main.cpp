// valdrenn-devserver: the local game server, run on its own until SIGINT or
// SIGTERM.
#include "devserver/DevServer.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <csignal>
#include <exception>

int main(int argc, char** argv)
{
    CLI::App app{"Local game server for the Valdrenn client"};
    int port = 0;
    std::string dataDir;
    app.add_option("--port", port, "Loopback port (0 picks a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--data-dir", dataDir, "Folder for the server's database (default: a temporary folder)");
    CLI11_PARSE(app, argc, argv);

    // Block the stop signals before any thread starts, so that only sigwait
    // below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        devserver::DevServerOptions options;
        options.Port = static_cast<std::uint16_t>(port);
        options.DataDir = dataDir;
        options.LogRequests = true;
        devserver::DevServer server(options);
        fmt::print("valdrenn-devserver listening on {} (data: {})\n", server.BaseUrl(), server.DataDir().string());
        std::fflush(stdout);
        int received = 0;
        sigwait(&signals, &received);
        fmt::print("valdrenn-devserver stopping ({})\n", received == SIGINT ? "SIGINT" : "SIGTERM");
        server.Stop();
    } catch (const std::exception& e) {
        fmt::print(stderr, "valdrenn-devserver: {}\n", e.what());
        return 1;
    }
    return 0;
}
