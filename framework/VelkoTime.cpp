#include "framework/VelkoTime.h"

#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/system/DeviceClock.h"

namespace
{

// A change of the measured drift below this between two readings is frame
// jitter, not a move of the device clock.
constexpr float kSmallestJump = 0.1f;
// A compensated jump of at least this many seconds per unit of time scale
// re-synchronises with the server.
constexpr float kFetchJumpPerTimeScale = 2.5f;

VelkoTime::FetchServerTimeHook& FetchHook()
{
    static VelkoTime::FetchServerTimeHook hook;
    return hook;
}

} // namespace

// ---------------------------------------------------------------- VelkoTimeInternal

engine::DateTime VelkoTimeInternal::CurrentServerTime()
{
    return engine::DeviceClock::UtcNow();
}

void VelkoTimeInternal::CalculateTimeDifference(engine::DateTime)
{
}

// ---------------------------------------------------------------- VelkoTimeInternalEngine

VelkoTimeInternalEngine::VelkoTimeInternalEngine() : self_(std::make_shared<VelkoTimeInternalEngine*>(this))
{
}

VelkoTimeInternalEngine::~VelkoTimeInternalEngine() = default;

engine::DateTime VelkoTimeInternalEngine::CurrentServerTime()
{
    UpdateLocalTime();
    const engine::DateTime now = engine::DeviceClock::UtcNow() + timeDifference_;
    return engine::DateTime::SpecifyKind(now.AddSeconds(initLocalClockTotalDiff_), engine::DateTimeKind::Utc);
}

void VelkoTimeInternalEngine::CalculateTimeDifference(engine::DateTime fetchedServerTime)
{
    timeDifference_ = engine::TimeSpan(fetchedServerTime.Ticks() - engine::DeviceClock::UtcNow().Ticks());
    lastUserLocalTime_ = engine::DeviceClock::UtcNow();
    lastSyncedGameTime_ = engine::Time::unscaledTime();
    initLocalClockTotalDiff_ = 0.0f;
    localClockTotalDiff_ = 0.0f;
    lastClockDiff_ = 0.0f;
}

void VelkoTimeInternalEngine::UpdateLocalTime()
{
    if (!engine::Application::isPlaying())
        return;
    if (!(lastSyncedGameTime_ > 0.0f))
        return;

    // What the device clock would show had nobody moved it, by the frame clock.
    const float sinceSync = engine::Time::unscaledTime() - lastSyncedGameTime_;
    const engine::DateTime expected = lastUserLocalTime_.AddSeconds(sinceSync);
    const double drift = (expected - engine::DeviceClock::UtcNow()).TotalSeconds();
    const float driftF = static_cast<float>(drift);

    if (initLocalClockTotalDiff_ == 0.0f)
    {
        // First reading after a synchronisation: its drift is the reference.
        initLocalClockTotalDiff_ = driftF;
        localClockTotalDiff_ = driftF;
        lastClockDiff_ = driftF;
    }

    const float previous = lastClockDiff_;
    lastClockDiff_ = driftF;
    localClockTotalDiff_ = lastClockDiff_ - initLocalClockTotalDiff_;

    // The device clock moved forward by X seconds: jump = +X.
    const float jump = previous - driftF;
    if (std::fabs(jump) < kSmallestJump)
        return;

    initLocalClockTotalDiff_ -= jump;
    localClockTotalDiff_ = jump + localClockTotalDiff_;

    if (std::fabs(jump) >= kFetchJumpPerTimeScale * engine::Time::timeScale())
        StartServerTimeFetch();
}

void VelkoTimeInternalEngine::StartServerTimeFetch()
{
    // A copy: the hook may replace itself while it runs.
    const VelkoTime::FetchServerTimeHook hook = VelkoTime::GetFetchServerTimeHook();
    if (!hook)
        return;

    std::weak_ptr<VelkoTimeInternalEngine*> weak = self_;
    hook(
        [weak](engine::DateTime serverTime) {
            if (const auto self = weak.lock())
                (*self)->CalculateTimeDifference(serverTime);
        },
        [] { engine::Debug::Log("Failed to fetch server time"); });
}

// ---------------------------------------------------------------- VelkoTime

VelkoTimeInternal& VelkoTime::instance()
{
    static VelkoTimeInternalEngine clock;
    return clock;
}

engine::DateTime VelkoTime::CurrentServerTime()
{
    return instance().CurrentServerTime();
}

void VelkoTime::CalculateTimeDifference(engine::DateTime fetchedServerTime)
{
    instance().CalculateTimeDifference(fetchedServerTime);
}

void VelkoTime::SetFetchServerTimeHook(FetchServerTimeHook hook)
{
    FetchHook() = std::move(hook);
}

const VelkoTime::FetchServerTimeHook& VelkoTime::GetFetchServerTimeHook()
{
    return FetchHook();
}
