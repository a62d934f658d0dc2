#include "client/StartupDriver.h"

#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/MultivariateTesting.h"
#include "framework/Logger.h"
#include "framework/RESTHelper.h"
#include "framework/VelkoEngineManager.h"
#include "framework/VelkoTime.h"
#include "platform/engine/Application.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/engine/Time.h"
#include "ui/menus/UIManager.h"


namespace Valdrenn {

// The callbacks and wait objects below are built in plain functions: g++ 12
// mishandles temporaries with destructors made inside coroutine bodies.
namespace {
struct Flag {
    bool done = false;
    bool failed = false;
};

engine::WaitUntil Until(std::shared_ptr<Flag> flag)
{
    return engine::WaitUntil([flag] { return flag->done; });
}

void WhenCatalogReady(AddressablesManager& assets, const std::shared_ptr<Flag>& flag)
{
    assets.OnInitialized([flag](bool) { flag->done = true; });
}

void StartPatch(GameDataManager& data, const std::shared_ptr<Flag>& flag)
{
    data.DownloadPatch(true, [flag] { flag->done = flag->failed = true; }, [flag] { flag->done = true; });
}

// The menu manager's first loading pass, for at most `seconds` of game time.
engine::WaitUntil ScreensLoaded(float seconds)
{
    const float until = engine::Time::time() + seconds;
    return engine::WaitUntil([until] {
        const UIManager* screens = UIManager::Instance();
        return screens == nullptr || screens->MenuLoaded() || engine::Time::time() >= until;
    });
}

engine::WaitUntil PatchFinished(std::shared_ptr<Flag> flag)
{
    return engine::WaitUntil([flag] { return flag->done || GameDataManager::RuntimeInstance() == nullptr; });
}

struct TimeState {
    bool fetched = false;
    engine::DateTime serverTime;
};

engine::Routine FetchTime(const std::shared_ptr<TimeState>& state)
{
    return VelkoCore::VelkoEngineManager::FetchServerTime(
        [state](engine::DateTime time) {
            state->fetched = true;
            state->serverTime = time;
        },
        {});
}

// Read after the first frame, when the game manager has initialised and
// started its modules.
void CountModules(StartupReport& report)
{
    if (const GameManager* manager = GameManager::Instance()) {
        report.modulesStarted = static_cast<int>(manager->GameModules().size());
    }
}

engine::Routine NoSignIn()
{
    co_return;
}

engine::Routine SignIn(const StartupOptions& options, const std::shared_ptr<std::optional<SignInTicket>>& out)
{
    return options.SignIn ? options.SignIn(out) : NoSignIn();
}

bool ApplySignIn(const std::optional<SignInTicket>& ticket)
{
    GameManager* manager = GameManager::Instance();
    if (!ticket || manager == nullptr) {
        return false;
    }
    VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
    settings.SetSession(ticket->Session);
    settings.SetToken(ticket->Token);
    manager->SetUser(UserIdentity{ticket->UserId, ticket->Role});
    manager->TimeSinceLogin().emplace().Restart();
    return true;
}

void Fail(StartupReport& report, const std::string& step, const std::string& message)
{
    if (report.failure.empty()) {
        report.failure = step;
    }
    VelkoCore::Logger::Game().LogError("[Startup] " + message);
}

// Quits on the next frame: its update first runs the work handed to the main
// thread so far (a failed request's error popup among it), which a quit in
// this frame would drop.
engine::Routine Finish(StartupReport& report)
{
    report.finished = true;
    co_yield nullptr;
    engine::Application::Quit();
}
} // namespace

// The title screen's sign-in sequence (patch, content, login, the player's
// tables, A/B tests, hand-over) through the given sign-in step, then what
// it left: the patch summary, the session and the tables.
engine::Routine SignInRoad(StartupReport& report, const StartupOptions& options)
{
    const int abBefore = MultivariateTesting::AppliedCount();
    const auto ticket = std::make_shared<std::optional<SignInTicket>>();
    engine::Routine signIn = SignIn(options, ticket);
    co_yield std::move(signIn);
    if (const GameDataManager* data = GameDataManager::RuntimeInstance()) {
        report.kindsFromServer = data->LastPatchSummary().FromServer;
        report.kindsFromCache = data->LastPatchSummary().FromCache;
    }
    report.signedIn = ApplySignIn(*ticket);
    report.userId = report.signedIn ? (*ticket)->UserId : 0;
    if (!report.signedIn) {
        Fail(report, "sign-in", "The sign-in did not reach a loaded player.");
        co_return;
    }
    report.playerDataLoaded = PlayerSaveData::Instance().DataLoaded();
    for (const RequestHelperBase* helper : PlayerSaveData::Instance().RequestHelpers()) {
        ++report.playerTables;
        report.playerTablesLoaded += helper->HasContent() ? 1 : 0;
    }
    report.abTestsApplied = MultivariateTesting::AppliedCount() - abBefore;
    if (!report.playerDataLoaded) {
        Fail(report, "player data", "The player's data could not be loaded.");
    }
}

engine::Routine RunStartup(StartupReport& report, const StartupOptions& options)
{
    // The managers start on the first frame.
    co_yield nullptr;
    CountModules(report);

    if (AddressablesManager* assets = AddressablesManager::Instance()) {
        const auto catalog = std::make_shared<Flag>();
        WhenCatalogReady(*assets, catalog);
        auto ready = Until(catalog);
        co_yield ready;
        report.catalogReady = true;
        // The title screen (and with it the popup screen) comes up from the
        // local catalog.
        auto screens = ScreensLoaded(10.0f);
        co_yield screens;
        report.screensLoaded = UIManager::Instance() != nullptr && UIManager::Instance()->MenuLoaded();
        if (!report.screensLoaded) {
            VelkoCore::Logger::Game().LogWarning("[Startup] The screens did not load; popups wait in their queue.");
        }
    } else {
        Fail(report, "content catalog", "There is no asset manager.");
    }

    // "Connecting to server...": the server clock.
    const auto time = std::make_shared<TimeState>();
    engine::Routine fetch = FetchTime(time);
    co_yield std::move(fetch);
    if (!time->fetched) {
        Fail(report, "server time", "The server time could not be fetched.");
        engine::Routine finish = Finish(report);
        co_yield std::move(finish);
        co_return;
    }
    const engine::DateTime serverTime = time->serverTime;
    VelkoTime::CalculateTimeDifference(serverTime);
    report.serverTimeFetched = true;
    report.serverOffsetSeconds = (VelkoTime::CurrentServerTime() - engine::DeviceClock::UtcNow()).TotalSeconds();
    VelkoCore::Logger::Game().Log(fmt::format(
        "[Startup] Server time {}, offset {:.3f} s", serverTime.ToIsoString(), report.serverOffsetSeconds));

    if (options.SignIn) {
        engine::Routine signIn = SignInRoad(report, options);
        co_yield std::move(signIn);
        if (!report.signedIn || !report.playerDataLoaded) {
            engine::Routine finish = Finish(report);
            co_yield std::move(finish);
            co_return;
        }
        if (options.AfterLoad) {
            engine::Routine after = options.AfterLoad();
            co_yield std::move(after);
        }
        engine::Routine finish = Finish(report);
        co_yield std::move(finish);
        co_return;
    }

    // Without a sign-in: the design-data patch and its loaded event.
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        const auto patch = std::make_shared<Flag>();
        StartPatch(*data, patch);
        auto finished = PatchFinished(patch);
        co_yield finished;
        if (const GameDataManager* after = GameDataManager::RuntimeInstance()) {
            report.kindsFromServer = after->LastPatchSummary().FromServer;
            report.kindsFromCache = after->LastPatchSummary().FromCache;
        }
        if (patch->failed || !patch->done) {
            Fail(report, "design-data patch", "The design-data patch failed.");
        }
    } else {
        Fail(report, "design data", "There is no design-data manager.");
    }

    VelkoCore::Logger::Game().Log("[Startup] No sign-in: the steps that need a player are skipped.");
    engine::Routine finish = Finish(report);
    co_yield std::move(finish);
}

} // namespace Valdrenn
