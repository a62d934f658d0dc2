#include "client/StartupDriver.h"

#include "app/GameDataManager.h"
#include "framework/Logger.h"
#include "framework/VelkoEngineManager.h"
#include "framework/VelkoTime.h"
#include "platform/engine/Application.h"
#include "platform/system/DeviceClock.h"

namespace Valdrenn {

namespace {
struct PatchState {
    bool done = false;
    bool failed = false;
};

// Built outside the routine: g++ 12 mishandles callback temporaries made
// inside coroutine bodies.
void StartPatch(GameDataManager& data, const std::shared_ptr<PatchState>& state)
{
    data.DownloadPatch(true, [state] { state->done = state->failed = true; }, [state] { state->done = true; });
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

engine::WaitUntil PatchFinished(std::shared_ptr<PatchState> state)
{
    return engine::WaitUntil([state] { return state->done || GameDataManager::RuntimeInstance() == nullptr; });
}
} // namespace

engine::Routine RunStartup(StartupReport& report)
{
    const auto time = std::make_shared<TimeState>();
    engine::Routine fetch = FetchTime(time);
    co_yield std::move(fetch);
    const engine::DateTime serverTime = time->serverTime;
    if (time->fetched) {
        VelkoTime::CalculateTimeDifference(serverTime);
        report.serverTimeFetched = true;
        const engine::TimeSpan offset = VelkoTime::CurrentServerTime() - engine::DeviceClock::UtcNow();
        report.serverOffsetSeconds = offset.TotalSeconds();
        VelkoCore::Logger::Game().Log(fmt::format("[Startup] Server time {}, offset {:.3f} s",
            serverTime.ToIsoString(), report.serverOffsetSeconds));
    } else {
        report.failure = "server time";
        VelkoCore::Logger::Game().LogError("[Startup] The server time could not be fetched.");
        report.finished = true;
        engine::Application::Quit();
        co_return;
    }

    // "Fetching patch data...": the design-data patch, then its loaded event.
    GameDataManager* data = GameDataManager::RuntimeInstance();
    if (data == nullptr) {
        report.failure = "design data";
    } else {
        const auto state = std::make_shared<PatchState>();
        StartPatch(*data, state);
        auto finished = PatchFinished(state);
        co_yield finished;
        if (const GameDataManager* after = GameDataManager::RuntimeInstance()) {
            report.kindsFromServer = after->LastPatchSummary().FromServer;
            report.kindsFromCache = after->LastPatchSummary().FromCache;
        }
        if (state->failed || !state->done) {
            report.failure = "design-data patch";
        }
    }
    report.finished = true;
    engine::Application::Quit();
}

} // namespace Valdrenn
