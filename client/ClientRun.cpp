#include "client/ClientRun.h"

#include "app/modules/ServerLogVelkoGameModule.h"
#include "client/FirstScene.h"
#include "devserver/DevServer.h"
#include "devserver/routes/Routes.h"
#include "framework/Logger.h"
#include "framework/RESTHelper.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "platform/serializer/JsonParse.h"
#include "ui/menus/ModalPopupMenu.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>

namespace Valdrenn {

namespace {
constexpr std::int64_t kDevUserId = 1;

engine::Routine Ended()
{
    co_return;
}

engine::Routine IssueDirectly(devserver::DevServer& server, const std::shared_ptr<std::optional<SignInTicket>>& out)
{
    const devserver::SessionTicket ticket = server.IssueSession(kDevUserId);
    *out = SignInTicket{ticket.Session, ticket.Token, static_cast<std::int32_t>(kDevUserId), "user"};
    return Ended();
}

// An in-process dev server hands out the session itself; the sign-in
// request will do this against a real server.
SignInRoutine DevServerSignIn(devserver::DevServer& server)
{
    return [&server](std::shared_ptr<std::optional<SignInTicket>> out) { return IssueDirectly(server, std::move(out)); };
}

std::shared_ptr<engine::net::HttpRequest> RequestDevSession(const std::string& baseUrl)
{
    engine::net::HttpRequestInfo info = engine::net::HttpRequestInfo::PostForm(
        baseUrl + "/" + std::string(devserver::routes::kDevSessionPath), {{"user_id", std::to_string(kDevUserId)}});
    info.Options.Retries = 0;
    return engine::net::HttpClient::Shared().Send(std::move(info));
}

engine::WaitUntil Answered(std::shared_ptr<engine::net::HttpRequest> request)
{
    return engine::WaitUntil([request] { return request->IsDone(); });
}

// How the development-session question ended, for the summary.
enum class DevSessionOutcome { NotAsked, Unreachable, Refused, Malformed, Issued };

// The ticket of the dev-session answer; none (logged) when the server
// could not be reached, refused or answered something else. The
// credentials are never logged.
std::optional<SignInTicket> DevSessionOf(const engine::net::HttpRequest& request, DevSessionOutcome& outcome)
{
    if (request.ResponseCode() == 0) {
        // No HTTP answer at all: refused connection, time-out, name lookup.
        outcome = DevSessionOutcome::Unreachable;
        VelkoCore::Logger::Game().LogWarning(fmt::format(
            "[Startup] The server could not be reached for a development session ({}); going on without a player.",
            request.Error()));
        return std::nullopt;
    }
    if (request.Result() != engine::net::HttpResult::Success || request.ResponseCode() != 200) {
        outcome = DevSessionOutcome::Refused;
        VelkoCore::Logger::Game().LogWarning(fmt::format(
            "[Startup] The server offers no development session (HTTP {}); start valdrenn-devserver with "
            "--dev-sessions to sign in. Going on without a player.",
            request.ResponseCode()));
        return std::nullopt;
    }
    nlohmann::json body;  // stays null when malformed or nested past the serializer's limit
    try {
        body = engine::serializer::ParseJsonText<nlohmann::json>(request.Body());
    } catch (const engine::serializer::SerializerError&) {
    }
    if (!body.is_object() || !body.contains("ssid") || !body["ssid"].is_string() || !body.contains("token")
        || !body["token"].is_string() || !body.contains("user_id") || !body["user_id"].is_number_integer()
        || body["user_id"].get<std::int64_t>() <= 0 || body["user_id"].get<std::int64_t>() > INT32_MAX) {
        outcome = DevSessionOutcome::Malformed;
        VelkoCore::Logger::Game().LogWarning("[Startup] The development session answer is malformed; going on without a player.");
        return std::nullopt;
    }
    outcome = DevSessionOutcome::Issued;
    return SignInTicket{body["ssid"].get<std::string>(), body["token"].get<std::string>(),
        body["user_id"].get<std::int32_t>(), body.value("role", std::string("user"))};
}

// Kept out of the routine's body (g++ 12 and temporaries in coroutines).
void ReadDevSession(const engine::net::HttpRequest& request, std::optional<SignInTicket>& out, DevSessionOutcome& outcome)
{
    out = DevSessionOf(request, outcome);
}

engine::Routine AskDevSession(std::string baseUrl, std::shared_ptr<std::optional<SignInTicket>> out,
    std::shared_ptr<DevSessionOutcome> outcome)
{
    const std::shared_ptr<engine::net::HttpRequest> request = RequestDevSession(baseUrl);
    auto answered = Answered(request);
    co_yield answered;
    ReadDevSession(*request, *out, *outcome);
}

// A stand-alone local server's development session path, when it serves
// one. Only a loopback server is asked: a remote game server never gets a
// request for a session it did not issue.
SignInRoutine DevSessionSignIn(std::string baseUrl, std::shared_ptr<DevSessionOutcome> outcome)
{
    return [baseUrl = std::move(baseUrl), outcome = std::move(outcome)](std::shared_ptr<std::optional<SignInTicket>> out) {
        return AskDevSession(baseUrl, std::move(out), outcome);
    };
}

// The summary's road for a loopback --server run.
std::string DevSessionRoad(const StartupReport& report, DevSessionOutcome outcome)
{
    if (report.signedIn)
        return "--server, development session of the server";
    switch (outcome) {
    case DevSessionOutcome::Refused:
        return "--server, not signed in (the server offers no development session)";
    case DevSessionOutcome::Malformed:
        return "--server, not signed in (the development session answer was malformed)";
    case DevSessionOutcome::NotAsked:
        // The road stopped before sign-in; without the server's clock the
        // server never answered.
        if (!report.serverTimeFetched)
            return "--server, not signed in (the server could not be reached)";
        return "--server, not signed in (start-up stopped before sign-in)";
    case DevSessionOutcome::Issued:
        return "--server, not signed in (the issued session was not accepted)";
    case DevSessionOutcome::Unreachable:
        break;
    }
    return "--server, not signed in (the server could not be reached)";
}

// The server-log counts are read as the quit path starts, before the game
// manager and its modules go.
void ReadLogCounts(StartupReport& report, int popupsBefore)
{
    report.popupsShown = ModalPopupMenu::ShownCount() - popupsBefore;
    report.popupsWaiting = static_cast<int>(ModalPopupMenu::PopupQueueDatas().size());
    if (const ServerLogVelkoGameModule* log = ServerLogVelkoGameModule::Active()) {
        report.logUploads = log->UploadCount();
        report.logLinesUploaded = log->UploadedLineCount();
    }
}
} // namespace

bool IsLoopbackHost(std::string_view host)
{
    host = host.substr(0, host.find_first_of("/?#"));
    if (const auto at = host.rfind('@'); at != std::string_view::npos)
        host.remove_prefix(at + 1);
    if (host.starts_with('[')) {
        const auto end = host.find(']');
        return end != std::string_view::npos && host.substr(1, end - 1) == "::1";
    }
    host = host.substr(0, host.rfind(':'));
    std::string name(host);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "localhost" || name.ends_with(".localhost"))
        return true;
    // A dotted IPv4 address in 127.0.0.0/8: four decimal parts up to 255.
    int parts = 0;
    int first = -1;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t dot = std::min(name.find('.', start), name.size());
        const std::string_view part = std::string_view(name).substr(start, dot - start);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        const int value = std::stoi(std::string(part));
        if (value > 255)
            return false;
        if (parts++ == 0)
            first = value;
        start = dot + 1;
    }
    return parts == 4 && first == 127;
}

std::string ClientResult::SummaryLine() const
{
    const std::string outcome = ok ? "start-up done"
        : fmt::format("start-up failed at {}", report.failure.empty() ? "time-out" : report.failure);
    return fmt::format(
        "valdrenn: {} against {} ({}); {} game modules started; {}; {} popups shown ({} waiting); server time {} "
        "(offset {:+.3f} s); design data: {} kinds "
        "patched from the server, {} from the cache; {}; {} A/B tests applied; {} log lines uploaded in {} uploads; "
        "{} frames, {:.3f} s",
        outcome, server, road, report.modulesStarted, report.screensLoaded ? "title screen shown" : "no screens",
        report.popupsShown, report.popupsWaiting, report.serverTimeFetched ? "fetched" : "not fetched",
        report.serverOffsetSeconds, report.kindsFromServer, report.kindsFromCache,
        !report.signedIn ? std::string("not signed in") : report.playerDataLoaded
            ? fmt::format("signed in, {} of {} player tables loaded", report.playerTablesLoaded, report.playerTables)
            : std::string("signed in"), report.abTestsApplied, report.logLinesUploaded,
        report.logUploads, run.frames, run.realTime);
}

ClientResult RunClient(const ClientOptions& options)
{
    ClientResult result;
    if (!options.userDir.empty()) {
        engine::PlayerPrefs::Open(options.userDir);
    }

    std::unique_ptr<devserver::DevServer> embedded;
    devserver::DevServer* server = options.server;
    std::string serverUrl = options.serverUrl;
    if (server == nullptr && serverUrl.empty()) {
        devserver::DevServerOptions serverOptions;
        serverOptions.DataDir = options.dataDir;
        embedded = std::make_unique<devserver::DevServer>(serverOptions);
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
    startup.AfterLoad = options.afterLoad;
    bool askedDevSession = false;
    const auto devSession = std::make_shared<DevSessionOutcome>(DevSessionOutcome::NotAsked);
    if (server != nullptr) {
        startup.SignIn = DevServerSignIn(*server);
        result.road = embedded ? "embedded dev server, session issued directly"
                               : "in-process dev server, session issued directly";
    } else if (IsLoopbackHost(address.BaseUrl)) {
        startup.SignIn = DevSessionSignIn(address.Protocol + address.BaseUrl, devSession);
        askedDevSession = true;
    } else {
        result.road = "--server, not signed in (development sessions are asked only of a loopback server)";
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

    const int popupsBefore = ModalPopupMenu::ShownCount();
    engine::EventToken quitting =
        engine::Application::quitting().AddListener([&result, popupsBefore] { ReadLogCounts(result.report, popupsBefore); });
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
    if (askedDevSession) {
        result.road = DevSessionRoad(result.report, *devSession);
    }
    result.ok = result.report.finished && result.report.failure.empty();
    return result;
}

} // namespace Valdrenn
