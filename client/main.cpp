// valdrenn: the headless client.
//
// Boots the engine with the first scene (engine manager, boot loader and its
// managers), runs the start-up road against a game server and quits through
// the game manager's quit path when it is done. Without --server an embedded
// dev server is started on a free loopback port, its data in "devserver" in
// the user's data folder (beside the device store) unless --data-dir is
// given. On every road the client signs in as the device's guest through the
// server's "login_platform".
//
// With --frames N the client runs at most N fixed-step frames (1/60 s each,
// no waiting); otherwise frames run in real time. --timeout bounds a run in
// wall-clock seconds. --play ROAD[,ROAD...] plays those player roads after
// sign-in and the start of play, through the screens (--stage REGION-NODE is
// the road stage:REGION-NODE; --defeat surrenders the stage roads); such a
// run is unpaced (one fixed step per frame) and bounded in wall-clock time.
// The exit code is 0 when the start-up road and every road asked for
// finished, 2 for a road or stage that does not exist (nothing played or
// saved), 1 otherwise.
#include <csignal>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "client/ClientRun.h"
#include "platform/engine/Application.h"

namespace {
extern "C" void OnQuitSignal(int) { engine::Application::Quit(); }
} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Valdrenn headless client"};
    Valdrenn::ClientOptions options;
    app.add_option("--frames", options.frames, "Run at most this many fixed-step frames")->check(CLI::NonNegativeNumber);
    app.add_option("--timeout", options.timeoutSeconds, "Give up after this many wall-clock seconds")
        ->check(CLI::PositiveNumber);
    // A folder or a path to make one at: a file there is refused up front.
    app.add_option("--user-dir", options.userDir, "Folder of the device key-value store (default: $XDG_DATA_HOME/valdrenn)")
        ->check(CLI::ExistingDirectory | CLI::NonexistentPath);
    app.add_option("--server", options.serverUrl,
                   "Game server base URL (default: an embedded dev server)");
    app.add_option("--data-dir", options.dataDir, "Data folder of the embedded dev server (default: devserver in the user folder)")
        ->check(CLI::ExistingDirectory | CLI::NonexistentPath);
    std::string stage;
    app.add_option("--stage", stage, "Play this stage after sign-in, as REGION-NODE (e.g. 1-1): the road stage:REGION-NODE");
    std::string play;
    app.add_option("--play", play, "Play these roads after sign-in, as ROAD[,ROAD...] or all (see Roads below)");
    bool defeat = false;
    app.add_flag("--defeat", defeat, "Surrender the stage roads: the defeat road (needs --stage or --play)");
    std::string roads = "Roads (--play):\n";
    for (const std::string& line : Valdrenn::RoadHelp()) roads += "  " + line + "\n";
    app.footer(roads);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help is an answer; any other refusal of the command line is bad input.
        return app.exit(error) == 0 ? 0 : 2;
    }
    options.roadOptions.defeat = defeat;
    if (!play.empty() || !stage.empty()) {
        const std::string list = stage.empty() ? play : play.empty() ? "stage:" + stage : "stage:" + stage + "," + play;
        if (const std::string error = Valdrenn::ParseRoadList(list, options.roads); !error.empty()) {
            fmt::print(stderr, "valdrenn: {}\n", error);
            return 2;
        }
    }
    // Unpaced runs get a wall-clock limit fit for a whole road list unless
    // one was given.
    if (app.count("--timeout") == 0 && (!play.empty() || !stage.empty())) options.timeoutSeconds = 600.0;
    // --stage R-N is the road stage:R-N, played before the --play roads.
    if (defeat && options.roads.empty()) {
        fmt::print(stderr, "valdrenn: --defeat needs --stage or --play\n");
        return 2;
    }

    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);

    const Valdrenn::ClientResult result = Valdrenn::RunClient(options);
    if (!result.badInput.empty()) {
        fmt::print(stderr, "{}\n", result.SummaryLine());
        return 2;
    }
    fmt::print("{}\n", result.SummaryLine());
    return result.ok ? 0 : 1;
}
