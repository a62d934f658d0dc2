#include "client/StartupDriver.h"

#include "framework/Logger.h"
#include "framework/VelkoEngineManager.h"
#include "framework/VelkoTime.h"
#include "platform/engine/Application.h"
#include "platform/system/DeviceClock.h"

namespace Valdrenn {

engine::Routine RunStartup(StartupReport& report)
{
    bool fetched = false;
    engine::DateTime serverTime;
    co_await VelkoCore::VelkoEngineManager::FetchServerTime(
        [&](engine::DateTime time) {
            fetched = true;
            serverTime = time;
        },
        {});
    if (fetched) {
        VelkoTime::CalculateTimeDifference(serverTime);
        report.serverTimeFetched = true;
        const engine::TimeSpan offset = VelkoTime::CurrentServerTime() - engine::DeviceClock::UtcNow();
        report.serverOffsetSeconds = offset.TotalSeconds();
        VelkoCore::Logger::Game().Log(fmt::format("[Startup] Server time {}, offset {:.3f} s",
            serverTime.ToIsoString(), report.serverOffsetSeconds));
    } else {
        report.failure = "server time";
        VelkoCore::Logger::Game().LogError("[Startup] The server time could not be fetched.");
    }
    report.finished = true;
    engine::Application::Quit();
}

} // namespace Valdrenn
