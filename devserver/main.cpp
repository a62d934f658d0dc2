// valdrenn-devserver: the local game server, run on its own until SIGINT or
// SIGTERM. It serves the same route table as the server the client embeds.
#include "devserver/DevServer.h"
#include "devserver/routes/Routes.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <exception>

// Checks the design data, starts the server and waits for a stop signal. Returns 0 after a stop by
// signal, and 1 when there is no design data or an exception arrives.
int main(int argc, char** argv)
{
    CLI::App app{"Local game server for the Valdrenn client"};
    int port = 0;
    std::string dataDir;
    std::string gameData;
    bool devSessions = false;
    bool withholdSaveAnswers = false;
    bool noArenaRivals = false;
    app.add_option("--port", port, "Loopback port (0 picks a free one)")->check(CLI::Range(0, 65535));
    app.add_option("--data-dir", dataDir, "Folder for the server's database, kept across restarts (default: a temporary folder)");
    app.add_option("--game-data", gameData, "Folder of the design-data JSON to serve (default: the built-in data/gamedata)")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--dev-sessions", devSessions,
                 "Serve the development session path (POST dev/session): anyone who reaches the port can sign in");
    app.add_flag("--withhold-save-answers", withholdSaveAnswers,
                 "Test use: print \"committed <path> version <n>\" after each table save and close the connection "
                 "without the answer, as a server that dies after its commit");
    app.add_flag("--no-arena-rivals", noArenaRivals,
                 "Seed no arena rivals (accounts the arena lists before other players have a defence)");
    // Returns from main on a bad option, and also after printing the help, before any signal is
    // blocked or the server is created.
    CLI11_PARSE(app, argc, argv);

    // Block the stop signals before any thread starts, so that only sigwait
    // below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, so this must come before the
    // server is constructed.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        // A server without design data would answer every patch with
        // nothing to install: refuse to start instead.
        const std::filesystem::path kinds = devserver::routes::GameDataFolder(gameData);
        std::error_code ec;
        // With `ec`, a folder that cannot be opened gives the end iterator instead of throwing, so
        // it is reported below like a folder without JSON files. Only the extension is looked at,
        // not the content.
        const bool any = std::any_of(std::filesystem::directory_iterator(kinds, ec), std::filesystem::directory_iterator(),
                                     [](const auto& entry) { return entry.path().extension() == ".json"; });
        if (!any) {
            fmt::print(stderr, "valdrenn-devserver: no design data (<kind>.json files) in {}; pass --game-data DIR\n",
                       kinds.string());
            return 1;
        }
        devserver::DevServerOptions options;
        // The range check on --port keeps the value within 0 to 65535, so the cast loses nothing.
        options.Port = static_cast<std::uint16_t>(port);
        options.DataDir = dataDir;
        // Passed on as given; the hub resolves it through the same GameDataFolder call as the
        // check above.
        options.GameDataDir = gameData;
        options.DevSessions = devSessions;
        options.WithholdSaveAnswers = withholdSaveAnswers;
        options.ArenaRivals = !noArenaRivals;
        options.LogRequests = true;
        devserver::DevServer server(options);
        fmt::print("valdrenn-devserver listening on {} (data: {}; design data: {}; dev sessions: {})\n",
                   server.BaseUrl(), server.DataDir().string(), gameData.empty() ? "built-in" : gameData,
                   devSessions ? "on" : "off");
        // Output to a pipe or file is buffered, and sigwait blocks next; without the flush, a
        // process waiting for this line to learn the chosen port might not see it.
        std::fflush(stdout);
        int received = 0;
        // A signal that came during startup is still pending, as it was blocked, and is taken here
        // at once.
        sigwait(&signals, &received);
        fmt::print("valdrenn-devserver stopping ({})\n", received == SIGINT ? "SIGINT" : "SIGTERM");
        server.Stop();
    } catch (const std::exception& e) {
        fmt::print(stderr, "valdrenn-devserver: {}\n", e.what());
        return 1;
    }
    return 0;
}
