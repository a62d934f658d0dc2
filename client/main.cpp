// valdrenn: the headless client. Boots the engine, runs frames and quits.
//
// With --frames N it runs N fixed-step frames (1/60 s each, no waiting).
// Without it, frames run in real time until something asks the client to
// quit (Application::Quit, SIGINT or SIGTERM). While nothing is scheduled at
// all (no routine, no pending start or destruction) the client quits after
// a few idle frames instead of idling for ever.
#include <csignal>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"

namespace {
constexpr int kIdleFramesBeforeQuit = 3;

extern "C" void OnQuitSignal(int) { engine::Application::Quit(); }
} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Valdrenn headless client"};
    std::int64_t frames = 0;
    std::string userDir;
    app.add_option("--frames", frames, "Run this many fixed-step frames, then quit")->check(CLI::NonNegativeNumber);
    app.add_option("--user-dir", userDir, "Folder of the device key-value store (default: $XDG_DATA_HOME/valdrenn)");
    CLI11_PARSE(app, argc, argv);

    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);

    if (!userDir.empty()) {
        engine::PlayerPrefs::Open(userDir);
    }

    // The composition root: the first scene. Its managers join it as their
    // subsystems land.
    engine::SceneManager::RegisterScene("Boot", [](engine::Scene) {});
    engine::SceneManager::SetFirstScene("Boot");

    engine::ApplicationOptions options;
    if (frames > 0) {
        options.fixedStep = 1.0 / 60.0;
        options.maxFrames = frames;
    } else {
        options.quitAfterIdleFrames = kIdleFramesBeforeQuit;
    }
    const engine::RunSummary summary = engine::Application::Run(options);

    const char* reason = summary.quitRequested ? "quit requested"
                         : summary.idleQuit    ? "nothing scheduled"
                                               : "frame limit reached";
    fmt::print("valdrenn: {} frames, {:.3f} s game time, {:.3f} s wall time ({})\n", summary.frames, summary.gameTime,
        summary.realTime, reason);
    return 0;
}
