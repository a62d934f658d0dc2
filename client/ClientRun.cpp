#include "client/ClientRun.h"

#include "app/modules/ServerLogVelkoGameModule.h"
#include "client/FirstScene.h"
#include "client/PendingSaves.h"
#include "client/roads/Roads.h"
#include "devserver/DevServer.h"
#include "online/SignalRVelkoGameModule.h"
#include "framework/Logger.h"
#include "framework/RESTHelper.h"
#include "framework/VelkoEngineManager.h"
#include "online/VelkoLoginHelper.h"
#include "online/ui/MainMenu.h"
#include "online/ui/UsernamePrompt.h"
#include "app/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "ui/menus/InputPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/PlayerSaveData.h"
#include "social/ChatChannels.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "playerdata/RequestChangelog.h"
#include "platform/net/Url.h"
#include "platform/services/DeviceFacts.h"
#include "webapi/Dto/User.h"
#include "ui/menus/ModalPopupMenu.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <cctype>
#include <cstdint>
#include <memory>

namespace Valdrenn {

namespace {
void TakeTicket(const HalvaneWebAPIShared::Dto::User& user, std::optional<SignInTicket>& out)
{
    out = SignInTicket{user.session.value_or(std::string()), user.Token.value_or(std::string()), user.id,
        user.role.value_or(std::string())};
}

// While the frames run unpaced, the hub connection and its watchdogs read
// the wall clock: the server answers in wall-clock time.
struct SocketClockInstall {
    SocketClockInstall()
    {
        const auto start = std::chrono::steady_clock::now();
        SignalRVelkoGameModule::SetSocketClock(
            [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); });
    }
    ~SocketClockInstall() { SignalRVelkoGameModule::SetSocketClock(nullptr); }
    SocketClockInstall(const SocketClockInstall&) = delete;
    SocketClockInstall& operator=(const SocketClockInstall&) = delete;
};

// How the title screen's sign-in ended.
struct SignInOutcome {
    bool handedOver = false;
    engine::EventSubscription login;
};

engine::WaitUntil SequenceEnded(std::shared_ptr<SignInOutcome> outcome)
{
    return engine::WaitUntil([outcome] { return outcome->handedOver || !VelkoLoginHelper::SignInRunning(); });
}

// The title screen's automatic sign-in started a provider whose answer is
// still out (Sign in with Apple answers on a later frame): its sequence has
// not started and its buttons are still hidden.
bool AutomaticSignInPending()
{
    UIManager* screens = UIManager::Instance();
    const MainMenu* title = screens != nullptr ? screens->FindInstantiatedMenu<MainMenu>() : nullptr;
    if (title == nullptr || !title->AutoLoginInProgress || VelkoLoginHelper::SignInRunning()) return false;
    const auto shown = [](const engine::Ref<engine::ui::Button>& button) {
        return button && button->gameObject()->activeSelf();
    };
    return !shown(title->GoogleLoginButton) && !shown(title->FacebookLoginButton) && !shown(title->GuestLoginButton);
}

// Waits while the automatic sign-in's provider has not answered, for at
// most `seconds` of real time.
// Seconds of wall clock: unpaced frames take none of their own, and these
// waits are for answers that come over sockets.
double WallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

engine::WaitUntil ProviderAnsweredOrTimedOut(double seconds)
{
    const double until = WallNow() + seconds;
    return engine::WaitUntil([until] { return !AutomaticSignInPending() || WallNow() >= until; });
}

void StartGuestSignIn(const std::shared_ptr<SignInOutcome>& outcome)
{
    outcome->login = VelkoLoginHelper::OnUserLogin().Subscribe([outcome] { outcome->handedOver = true; });
    // An automatic sign-in by the stored markers may run already; else the
    // guest button's flow (the headless client's player signs in as the
    // device's guest).
    if (!VelkoLoginHelper::SignInRunning()) MainMenu::TryLoginUsingMethod(LoginType::Guest);
    // Without the title screen the sequence starts on its own.
    if (!VelkoLoginHelper::SignInRunning()) {
        MainMenu::StartOnGameManager(VelkoLoginHelper::ProcessLoginPlatform(LoginType::Guest, std::nullopt, std::nullopt,
            engine::services::DeviceFacts::DeviceUniqueIdentifier(), {},
            [] { VelkoCore::Logger::Login().Log("Guest rejected"); }));
    }
}

// The name the headless player gives a nameless account: letters and
// digits, a letter first, unique per account.
std::string GeneratedName(std::int32_t userId) { return fmt::format("Valdrenn{}", userId); }

engine::Routine PromptForName(std::shared_ptr<HalvaneWebAPIShared::Dto::User> user, std::shared_ptr<bool> ended)
{
    engine::Routine prompt = UsernamePrompt::EnterYourUsernameCoroutine(
        "", "", "Welcome fellow <color=yellow>Valdrenn</color> member. What's your name?", std::move(user));
    co_yield std::move(prompt);
    *ended = true;
}

void TypeName(const std::string& name)
{
    UIManager* screens = UIManager::Instance();
    InputPopupMenu* popup = screens != nullptr ? screens->FindInstantiatedMenu<InputPopupMenu>() : nullptr;
    if (popup == nullptr || popup->Field() == nullptr) return;
    popup->Field()->SetText(name);
    popup->PressConfirm();
}

engine::WaitUntil NamedOrTimedOut(std::shared_ptr<bool> ended, double seconds)
{
    const double until = WallNow() + seconds;
    return engine::WaitUntil([ended, until] { return *ended || WallNow() >= until; });
}

// A new account has no name (or still the guest's): the player answers the
// user-name prompt, as the game's start asks, so the name reaches the server
// and the hub.
engine::Routine NameTheGuest()
{
    GameManager* manager = GameManager::Instance();
    const std::shared_ptr<HalvaneWebAPIShared::Dto::User> user = VelkoLoginHelper::SignedInUser();
    // A name left at the guest's counts as none: the game asks again.
    if (manager == nullptr || !user || (!manager->UserName().empty() && manager->UserName() != "Guest")) co_return;
    const auto ended = std::make_shared<bool>(false);
    manager->StartCoroutine(PromptForName(user, ended));
    co_yield nullptr;  // the popup opens
    const std::string name = GeneratedName(user->id);
    TypeName(name);
    auto named = NamedOrTimedOut(ended, 20.0);
    co_yield named;
    if (*ended) {
        VelkoCore::Logger::Login().Log(fmt::format("[Startup] The player chose the name {}", name));
    } else {
        VelkoCore::Logger::Login().LogWarning("[Startup] The user-name prompt was not answered.");
    }
}

struct RoadReports {
    // The roads to play, resolved against the design data before sign-in.
    std::vector<std::string> roads;
    std::vector<RoadOutcome> outcomes;
    std::string badInput;
    bool timedOut = false;
    std::shared_ptr<StartOfPlayReport> startOfPlay = std::make_shared<StartOfPlayReport>();
    std::shared_ptr<StageRunReport> stage = std::make_shared<StageRunReport>();
    std::shared_ptr<PendingSavesWait> saves = std::make_shared<PendingSavesWait>();
    bool startOfPlayRan = false;
    bool savesWaited = false;
};

// The asked roads and stage against the loaded design data, before anything
// reaches the server: the one-line error, or empty.
std::string CheckAgainstTheData(const ClientOptions& options, RoadReports& reports)
{
    if (options.stage.play) {
        const auto nodes = DesignStageNodes();
        if (std::find(nodes.begin(), nodes.end(), std::pair{options.stage.region, options.stage.node}) == nodes.end()) {
            return fmt::format("no stage {}-{} in the design data", options.stage.region, options.stage.node);
        }
    }
    reports.roads = options.roads;
    std::string error = ResolveRoads(reports.roads);
    if (!error.empty()) reports.roads.clear();
    return error;
}

engine::Routine GuestSignIn(ClientOptions options, std::shared_ptr<RoadReports> reports,
    std::shared_ptr<std::optional<SignInTicket>> out)
{
    reports->badInput = CheckAgainstTheData(options, *reports);
    if (!reports->badInput.empty()) {
        VelkoCore::Logger::Game().LogError("[Startup] " + reports->badInput + ": nothing is played or saved");
        co_return;
    }
    const auto outcome = std::make_shared<SignInOutcome>();
    // The guest button is not pressed over an automatic sign-in that waits
    // for its provider: the device's own account signs in.
    if (AutomaticSignInPending()) {
        auto answered = ProviderAnsweredOrTimedOut(20.0);
        co_yield answered;
    }
    StartGuestSignIn(outcome);
    auto ended = SequenceEnded(outcome);
    co_yield ended;
    outcome->login.reset();
    if (!outcome->handedOver) co_return;
    engine::Routine naming = NameTheGuest();
    co_yield std::move(naming);
    const auto& user = VelkoLoginHelper::SignedInUser();
    if (user) TakeTicket(*user, *out);
}


// Lists the tutorials that run before the road's first wait for the start
// of play begins (which then lists them itself): how long a new player's
// direct intro runs on, once the sign-in road has named the player, depends
// on when the server's answers come.
engine::Routine NoteEarlyTutorials(std::shared_ptr<RoadReports> reports)
{
    while (!reports->startOfPlayRan) {
        NoteRunningTutorial(*reports->startOfPlay);
        co_yield nullptr;
    }
}

// After sign-in: the start of play settles, the stage road when asked (and
// the hub's arrival after it), the caller's routine, then the wait for the
// pending saves before the road quits.
engine::Routine SignedInRoad(ClientOptions options, std::shared_ptr<RoadReports> reports)
{
    reports->startOfPlayRan = true;
    engine::Routine settle = SettleStartOfPlay(options.startOfPlaySeconds, reports->startOfPlay);
    co_yield std::move(settle);
    if (reports->startOfPlay->settled && options.stage.play) {
        engine::Routine stage = PlayStage(options.stage, reports->stage);
        co_yield std::move(stage);
        // Back at the hub, its arrival starts the tutorials that follow.
        engine::Routine hub = WaitForTheHub(options.startOfPlaySeconds);
        co_yield std::move(hub);
        engine::Routine arrival = SettleStartOfPlay(options.startOfPlaySeconds, reports->startOfPlay);
        co_yield std::move(arrival);
    }
    for (std::size_t i = 0; i < reports->roads.size(); ++i) {
        const std::string& name = reports->roads[i];
        if (!reports->startOfPlay->settled) break;
        const auto outcome = std::make_shared<RoadOutcome>();
        engine::Routine road = PlayRoad(name, options.roadOptions, outcome);
        co_yield std::move(road);
        reports->outcomes.push_back(*outcome);
        VelkoCore::Logger::Game().Log("[Road] " + outcome->Clause());
        // Back at the hub, as after the stage road: a level-up screen left
        // open is closed, and the tutorials the hub's arrival starts run
        // before the next road. After the last road the player quits: a
        // tutorial step left waiting is not taken, so no battle a tutorial
        // would enter races the quit.
        std::vector<std::string> levelUps;
        CloseLevelUpScreen(levelUps);
        engine::Routine hub = WaitForTheHub(options.startOfPlaySeconds);
        co_yield std::move(hub);
        if (i + 1 == reports->roads.size()) break;
        engine::Routine arrival = SettleStartOfPlay(options.startOfPlaySeconds, reports->startOfPlay);
        co_yield std::move(arrival);
    }
    if (options.afterLoad) {
        engine::Routine next = options.afterLoad();
        co_yield std::move(next);
    }
    reports->savesWaited = true;
    engine::Routine wait = WaitForPendingSaves(options.quitSaveWaitSeconds, reports->saves);
    co_yield std::move(wait);
}

// Every road signs in through the title screen's sign-in sequence: the
// device's guest account through "login_platform".
SignInRoutine LoginPlatformSignIn(const ClientOptions& options, std::shared_ptr<RoadReports> reports)
{
    return [options, reports](std::shared_ptr<std::optional<SignInTicket>> out) {
        return GuestSignIn(options, reports, std::move(out));
    };
}

// Seconds of wall clock since `start`.
double WallSeconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Unpaced frames take no wall-clock time of their own: the run's limit in
// wall-clock seconds ends it.
engine::Routine WallClockLimit(double seconds, std::shared_ptr<RoadReports> reports)
{
    const auto start = std::chrono::steady_clock::now();
    while (WallSeconds(start) < seconds) co_yield nullptr;
    reports->timedOut = true;
    VelkoCore::Logger::Game().LogWarning(fmt::format("[Startup] Stopped after {:g} s of wall-clock time", seconds));
    engine::Application::Quit();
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

namespace {
std::string RoadClauses(const std::vector<RoadOutcome>& roads)
{
    std::string clauses;
    for (const RoadOutcome& road : roads) clauses += "; " + road.Clause();
    return clauses;
}
}  // namespace

std::string ClientResult::SummaryLine() const
{
    if (!badInput.empty()) return "valdrenn: " + badInput;
    const std::string outcome = report.finished && report.failure.empty() ? "start-up done"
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
        report.logUploads, run.frames, run.realTime)
        + (startOfPlayRan ? "; " + startOfPlay.Summary() : std::string())
        + (stage.played ? "; " + stage.Summary(stageOptions) : std::string())
        + RoadClauses(roads)
        + (timedOut ? "; stopped by the wall-clock limit" : "")
        + (savesWaited && !savesAtQuit.settled ? "; saves left at quit: " + savesAtQuit.left.Describe() : std::string());
}

ClientResult RunClient(const ClientOptions& options)
{
    ClientResult result;
    // A run starts as a fresh launch does: no player tables or pending-change
    // journal kept in memory from an earlier run in this process (the
    // journal is read again from this run's device store). Tables held over
    // would be delivered again at sign-in, with their versions, to whatever
    // account and server this run signs in to.
    PlayerSaveData::DestroyInstance();
    RequestChangelog::CachedChangelogs().clear();
    // Nor level-ups queued by a run that ended before it showed them: the
    // first tutorial would wait for them behind its input block.
    RewardMenuScreen::ResetLevelUpQueue();
    // Nor chat lines an earlier run's hub delivered.
    ChatChannels::ResetForTests();
    if (!options.userDir.empty()) {
        engine::PlayerPrefs::Open(options.userDir);
    }

    std::unique_ptr<devserver::DevServer> embedded;
    devserver::DevServer* server = options.server;
    std::string serverUrl = options.serverUrl;
    if (server == nullptr && serverUrl.empty()) {
        devserver::DevServerOptions serverOptions;
        // The server's state lives beside the device store, so the device's
        // account and its progress are still there on the next run.
        serverOptions.DataDir = !options.dataDir.empty() ? std::filesystem::path(options.dataDir)
            : std::filesystem::path(options.userDir.empty() ? engine::Application::persistentDataPath() : options.userDir)
                / "devserver";
        serverOptions.ArenaRivals = true;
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
    const auto reports = std::make_shared<RoadReports>();
    result.stageOptions = options.stage;
    startup.AfterLoad = [options, reports] { return SignedInRoad(options, reports); };
    startup.SignIn = LoginPlatformSignIn(options, reports);
    const std::string roadServer = server == nullptr ? "--server" : embedded ? "embedded dev server" : "in-process dev server";

    RegisterFirstScene(address);
    engine::ApplicationOptions run;
    const bool unpaced = options.frames > 0 || options.stage.play || !options.roads.empty();
    std::optional<SocketClockInstall> socketClock;
    if (unpaced) {
        run.fixedStep = 1.0 / 60.0;
        run.maxFrames = options.frames;
        socketClock.emplace();
    } else {
        run.maxFrames = static_cast<std::int64_t>(options.timeoutSeconds * run.targetFrameRate);
    }
    engine::Application::Boot(run);

    const int popupsBefore = ModalPopupMenu::ShownCount();
    engine::EventToken quitting =
        engine::Application::quitting().AddListener([&result, popupsBefore] { ReadLogCounts(result.report, popupsBefore); });
    if (auto* manager = VelkoCore::VelkoEngineManager::Instance()) {
        manager->StartCoroutine(RunStartup(result.report, startup));
        manager->StartCoroutine(NoteEarlyTutorials(reports));
        if (unpaced && options.timeoutSeconds > 0) manager->StartCoroutine(WallClockLimit(options.timeoutSeconds, reports));
    } else {
        result.report.failure = "engine manager";
    }
    result.run = engine::Application::Run(run);
    engine::Application::quitting().RemoveListener(quitting);
    result.frameworkStoppedByQuit = !StopFramework();

    // The session dies with the run.
    settings.SetSession({});
    settings.SetToken({});
    // Without the server's clock the server never answered.
    const char* notSignedIn = result.report.serverTimeFetched ? ", not signed in"
                                                               : ", not signed in (the server could not be reached)";
    result.road = roadServer + (result.report.signedIn ? ", guest sign-in" : notSignedIn);
    result.stage = *reports->stage;
    result.startOfPlayRan = reports->startOfPlayRan;
    result.startOfPlay = *reports->startOfPlay;
    result.savesWaited = reports->savesWaited;
    result.savesAtQuit = *reports->saves;
    result.roads = reports->outcomes;
    result.badInput = reports->badInput;
    result.timedOut = reports->timedOut;
    // A road asked for but never reached counts as not played.
    // (Before sign-in the list is still the one asked for.)
    const std::vector<std::string>& asked =
        reports->roads.empty() && reports->badInput.empty() ? options.roads : reports->roads;
    for (std::size_t i = result.roads.size(); i < asked.size(); ++i) {
        RoadOutcome missed;
        missed.name = asked[i];
        missed.failure = "the run ended before it";
        result.roads.push_back(missed);
    }
    const bool roadsOk = std::all_of(result.roads.begin(), result.roads.end(), [](const RoadOutcome& road) { return road.Ok(); });
    result.ok = result.badInput.empty() && !result.timedOut && result.report.finished && result.report.failure.empty()
        && (!result.startOfPlayRan || result.startOfPlay.settled)
        && (!options.stage.play || (result.stage.played && result.stage.failure.empty())) && roadsOk;
    return result;
}

} // namespace Valdrenn
