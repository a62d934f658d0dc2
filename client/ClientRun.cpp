#include "client/ClientRun.h"

#include "app/modules/ServerLogVelkoGameModule.h"
#include "client/FirstScene.h"
#include "devserver/DevServer.h"
#include "devserver/routes/PatchRoutes.h"
#include "framework/RESTHelper.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/net/Url.h"

#include <fmt/format.h>

#include <memory>

namespace Valdrenn {

namespace {
// The dev server hands out sessions itself; the sign-in request does this
// against a real server.
std::function<std::optional<SignInTicket>()> DevServerSignIn(devserver::DevServer& server)
{
    return [&server]() -> std::optional<SignInTicket> {
        constexpr std::int64_t kUserId = 1;
        devserver::SessionTicket ticket = server.IssueSession(kUserId);
        return SignInTicket{ticket.Session, ticket.Token, static_cast<std::int32_t>(kUserId), "user"};
    };
}

// The server-log counts are read as the quit path starts, before the game
// manager and its modules go.
void ReadLogCounts(StartupReport& report)
{
    if (const ServerLogVelkoGameModule* log = ServerLogVelkoGameModule::Active()) {
        report.logUploads = log->UploadCount();
        report.logLinesUploaded = log->UploadedLineCount();
    }
}
} // namespace

std::string ClientResult::SummaryLine() const
{
    const std::string outcome = ok ? "start-up done"
        : fmt::format("start-up failed at {}", report.failure.empty() ? "time-out" : report.failure);
    return fmt::format(
        "valdrenn: {} against {}; {} game modules started; server time {} (offset {:+.3f} s); design data: {} kinds "
        "patched from the server, {} from the cache; {}; {} A/B tests applied; {} log lines uploaded in {} uploads; "
        "{} frames, {:.3f} s",
        outcome, server, report.modulesStarted, report.serverTimeFetched ? "fetched" : "not fetched",
        report.serverOffsetSeconds, report.kindsFromServer, report.kindsFromCache,
        !report.signedIn ? "not signed in" : report.playerDataLoaded ? "signed in, player data loaded" : "signed in", report.abTestsApplied, report.logLinesUploaded,
        report.logUploads, run.frames, run.realTime);
}

ClientResult RunClient(const ClientOptions& options)
{
    ClientResult result;
    if (!options.userDir.empty()) {
        engine::PlayerPrefs::Open(options.userDir);
    }

    std::unique_ptr<devserver::DevServer> embedded;
    std::unique_ptr<devserver::PatchRoutes> patchRoutes;
    devserver::DevServer* server = options.server;
    std::string serverUrl = options.serverUrl;
    if (server == nullptr && serverUrl.empty()) {
        devserver::DevServerOptions serverOptions;
        serverOptions.DataDir = options.dataDir;
        embedded = std::make_unique<devserver::DevServer>(serverOptions);
        patchRoutes = std::make_unique<devserver::PatchRoutes>(*embedded);
        server = embedded.get();
    }
    if (server != nullptr) {
        serverUrl = server->BaseUrl();
    }
    result.server = engine::net::RedactUrl(serverUrl);

    // The REST settings point at the server before the game manager exists
    // (the server clock is read first); its REST module sets the same.
    const GameServerAddress address = ParseGameServerAddress(serverUrl);
    VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
    settings.Protocol = address.Protocol;
    settings.BaseUrl = [host = address.BaseUrl] { return host; };

    StartupOptions startup;
    if (server != nullptr) {
        startup.SignIn = DevServerSignIn(*server);
    }

    RegisterFirstScene(address);
    engine::ApplicationOptions run;
    if (options.frames > 0) {
        run.fixedStep = 1.0 / 60.0;
        run.maxFrames = options.frames;
    } else {
        run.maxFrames = static_cast<std::int64_t>(options.timeoutSeconds * run.targetFrameRate);
    }
    engine::Application::Boot(run);

    engine::EventToken quitting = engine::Application::quitting().AddListener([&result] { ReadLogCounts(result.report); });
    if (auto* manager = VelkoCore::VelkoEngineManager::Instance()) {
        manager->StartCoroutine(RunStartup(result.report, startup));
    } else {
        result.report.failure = "engine manager";
    }
    result.run = engine::Application::Run(run);
    engine::Application::quitting().RemoveListener(quitting);
    result.frameworkStoppedByQuit = !StopFramework();

    // The session dies with the run.
    settings.SetSession({});
    settings.SetToken({});
    result.ok = result.report.finished && result.report.failure.empty();
    return result;
}

} // namespace Valdrenn
