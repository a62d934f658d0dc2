// valdrenn: the headless client.
//
// Boots the engine with the first scene (engine manager, boot loader and its
// managers), runs the start-up road against a game server and quits when it
// is done. Without --server an embedded dev server is started on a free
// loopback port, its data in a temporary folder unless --data-dir is given.
//
// With --frames N the client runs at most N fixed-step frames (1/60 s each,
// no waiting); otherwise frames run in real time. --timeout bounds a run in
// wall-clock seconds. The exit code is 0 when the start-up road finished.
#include <csignal>
#include <memory>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "client/FirstScene.h"
#include "client/StartupDriver.h"
#include "devserver/DevServer.h"
#include "devserver/routes/PatchRoutes.h"
#include "framework/RESTHelper.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/net/Url.h"

namespace {
extern "C" void OnQuitSignal(int) { engine::Application::Quit(); }

// Points the REST settings at "scheme://host[:port]".
void UseServer(const std::string& url)
{
    auto& settings = VelkoCore::RESTHelper::Settings();
    const auto scheme = url.find("://");
    settings.Protocol = scheme == std::string::npos ? "https://" : url.substr(0, scheme + 3);
    std::string host = scheme == std::string::npos ? url : url.substr(scheme + 3);
    while (!host.empty() && host.back() == '/') host.pop_back();
    settings.BaseUrl = [host] { return host; };
}
} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Valdrenn headless client"};
    std::int64_t frames = 0;
    double timeoutSeconds = 60.0;
    std::string userDir;
    std::string serverUrl;
    std::string dataDir;
    app.add_option("--frames", frames, "Run at most this many fixed-step frames")->check(CLI::NonNegativeNumber);
    app.add_option("--timeout", timeoutSeconds, "Give up after this many wall-clock seconds")->check(CLI::PositiveNumber);
    app.add_option("--user-dir", userDir, "Folder of the device key-value store (default: $XDG_DATA_HOME/valdrenn)");
    app.add_option("--server", serverUrl, "Game server base URL (default: an embedded dev server)");
    app.add_option("--data-dir", dataDir, "Data folder of the embedded dev server (default: a temporary folder)");
    CLI11_PARSE(app, argc, argv);

    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);

    if (!userDir.empty()) {
        engine::PlayerPrefs::Open(userDir);
    }

    std::unique_ptr<devserver::DevServer> embedded;
    std::unique_ptr<devserver::PatchRoutes> patchRoutes;
    if (serverUrl.empty()) {
        devserver::DevServerOptions serverOptions;
        serverOptions.DataDir = dataDir;
        embedded = std::make_unique<devserver::DevServer>(serverOptions);
        patchRoutes = std::make_unique<devserver::PatchRoutes>(*embedded);
        serverUrl = embedded->BaseUrl();
    }
    UseServer(serverUrl);

    Valdrenn::RegisterFirstScene();

    engine::ApplicationOptions options;
    if (frames > 0) {
        options.fixedStep = 1.0 / 60.0;
        options.maxFrames = frames;
    } else {
        options.maxFrames = static_cast<std::int64_t>(timeoutSeconds * options.targetFrameRate);
    }
    engine::Application::Boot(options);

    Valdrenn::StartupReport report;
    if (auto* manager = VelkoCore::VelkoEngineManager::Instance()) {
        manager->StartCoroutine(Valdrenn::RunStartup(report));
    } else {
        report.failure = "engine manager";
    }
    const engine::RunSummary summary = engine::Application::Run(options);
    Valdrenn::StopFramework();

    const bool ok = report.finished && report.failure.empty();
    fmt::print("valdrenn: {} against {}; server time {} (offset {:+.3f} s); design data: {} kinds from the server, "
               "{} from the cache; {} frames, {:.3f} s wall time\n",
        ok ? "start-up done" : fmt::format("start-up failed at {}", report.failure.empty() ? "time-out" : report.failure),
        engine::net::RedactUrl(serverUrl), report.serverTimeFetched ? "fetched" : "not fetched",
        report.serverOffsetSeconds, report.kindsFromServer, report.kindsFromCache, summary.frames, summary.realTime);
    return ok ? 0 : 1;
}
