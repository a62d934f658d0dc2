// valdrenn: the headless client.
//
// Boots the engine with the first scene (engine manager, boot loader and its
// managers), runs the start-up road against a game server and quits through
// the game manager's quit path when it is done. Without --server an embedded
// dev server is started on a free loopback port, its data in a temporary
// folder unless --data-dir is given. On every road the client signs in as
// the device's guest through the server's "login_platform".
//
// With --frames N the client runs at most N fixed-step frames (1/60 s each,
// no waiting); otherwise frames run in real time. --timeout bounds a run in
// wall-clock seconds. --stage REGION-NODE plays that stage after sign-in
// (entered from the stage-select screen, fought in automatic mode, claimed,
// saved, back at the hub); --defeat surrenders it instead. The exit code is
// 0 when the start-up road (and the stage road, when asked for) finished.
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
    app.add_option("--user-dir", options.userDir, "Folder of the device key-value store (default: $XDG_DATA_HOME/valdrenn)");
    app.add_option("--server", options.serverUrl,
                   "Game server base URL (default: an embedded dev server)");
    app.add_option("--data-dir", options.dataDir, "Data folder of the embedded dev server (default: a temporary folder)");
    std::string stage;
    app.add_option("--stage", stage, "Play this stage after sign-in, as REGION-NODE (e.g. 1-1)")
        ->check([](const std::string& text) {
            return Valdrenn::ParseStageName(text) ? std::string() : std::string("expected REGION-NODE, e.g. 1-1");
        });
    app.add_flag("--defeat", options.stage.defeat, "Surrender the stage: the defeat road (needs --stage)");
    CLI11_PARSE(app, argc, argv);
    if (!stage.empty()) {
        const auto parsed = Valdrenn::ParseStageName(stage);
        options.stage.play = true;
        options.stage.region = parsed->first;
        options.stage.node = parsed->second;
    } else if (options.stage.defeat) {
        fmt::print(stderr, "--defeat needs --stage\n");
        return 2;
    }

    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);

    const Valdrenn::ClientResult result = Valdrenn::RunClient(options);
    fmt::print("{}\n", result.SummaryLine());
    return result.ok ? 0 : 1;
}
