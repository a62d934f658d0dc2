// The server-synchronised clock: every reset, expiry and event window reads
// VelkoTime::CurrentServerTime(), never the device clock.
//
// The clock keeps the offset between the server's time and the device's UTC
// time measured at the last synchronisation, and at every reading checks the
// device clock against the engine's unscaled frame clock, which the player
// cannot set. A jump of the device clock is compensated at once; a large one
// (at least 2.5 x the time scale, in seconds) also fetches the server time
// again through the installed fetch hook.
//
// The frame clock is the engine's unscaled time, sampled once per frame, so
// all readings within a frame agree and tests drive it frame by frame. It
// must count time the device spends suspended: a clock that stops during a
// suspension makes the suspension look like the device clock moving forward,
// and server time then lags by that much until the re-fetch answers.
//
// Main thread only: the correction reads the engine's frame clock and time
// scale and starts the fetch on the engine manager. Nothing is locked.
#pragma once

#include <functional>
#include <memory>

#include "platform/system/DateTime.h"
#include "platform/system/TimeSpan.h"

// Base of the clock implementations: the device clock alone.
class VelkoTimeInternal
{
public:
    virtual ~VelkoTimeInternal() = default;

    // The device's current UTC time.
    virtual engine::DateTime CurrentServerTime();
    // Does nothing.
    virtual void CalculateTimeDifference(engine::DateTime fetchedServerTime);
};

// The clock the game uses: device UTC time plus the measured server offset,
// corrected for jumps of the device clock.
class VelkoTimeInternalEngine : public VelkoTimeInternal
{
public:
    VelkoTimeInternalEngine();
    ~VelkoTimeInternalEngine() override;

    // Runs UpdateLocalTime(), then returns device UTC now + TimeDifference() +
    // InitLocalClockTotalDiff() seconds, kind Utc.
    engine::DateTime CurrentServerTime() override;

    // Synchronises with `fetchedServerTime` (the server's UTC time; its ticks
    // are taken whatever its kind): the offset to the device clock now, the
    // engine's unscaled time as the frame-clock reference, every drift 0.
    // The request's travel time is not allowed for.
    void CalculateTimeDifference(engine::DateTime fetchedServerTime) override;

    // The correction step run by every reading: measures the drift between
    // the device clock and the frame clock since the last synchronisation and
    // compensates a change of at least 0.1 s between two readings. Does
    // nothing while the engine is not playing or before a synchronisation
    // made after the first frame.
    void UpdateLocalTime();

    // Server time minus device UTC time at the last synchronisation.
    engine::TimeSpan TimeDifference() const { return timeDifference_; }
    // Drift (seconds) measured by the last update.
    float LastClockDiff() const { return lastClockDiff_; }
    void SetLastClockDiff(float value) { lastClockDiff_ = value; }
    // Drift (seconds) accumulated since the first update after a
    // synchronisation; bookkeeping only.
    float LocalClockTotalDiff() const { return localClockTotalDiff_; }
    void SetLocalClockTotalDiff(float value) { localClockTotalDiff_ = value; }
    // Correction (seconds) added to every reading: 0 right after a
    // synchronisation, then the first measured drift minus every compensated
    // jump.
    float InitLocalClockTotalDiff() const { return initLocalClockTotalDiff_; }
    void SetInitLocalClockTotalDiff(float value) { initLocalClockTotalDiff_ = value; }
    // Device UTC time at the last synchronisation.
    engine::DateTime LastUserLocalTime() const { return lastUserLocalTime_; }
    void SetLastUserLocalTime(engine::DateTime value) { lastUserLocalTime_ = value; }
    // Engine unscaled time at the last synchronisation; 0 keeps the
    // correction off.
    float LastSyncedGameTime() const { return lastSyncedGameTime_; }
    void SetLastSyncedGameTime(float value) { lastSyncedGameTime_ = value; }

private:
    void StartServerTimeFetch();

    engine::TimeSpan timeDifference_;
    float lastClockDiff_ = 0.0f;
    float localClockTotalDiff_ = 0.0f;
    float initLocalClockTotalDiff_ = 0.0f;
    engine::DateTime lastUserLocalTime_;
    float lastSyncedGameTime_ = 0.0f;
    // Lets a fetch that answers after this clock is gone do nothing.
    std::shared_ptr<VelkoTimeInternalEngine*> self_;
};

// The one clock of the game, forwarding to a VelkoTimeInternalEngine created
// on first use and never replaced.
class VelkoTime
{
public:
    // Server time now, kind Utc; the device's UTC time before the first
    // synchronisation.
    static engine::DateTime CurrentServerTime();
    // Synchronises with the "server_time" of a server answer (the sign-in
    // answer, or a re-fetch started by the clock itself).
    static void CalculateTimeDifference(engine::DateTime fetchedServerTime);

    static VelkoTimeInternal& instance();

    // Starts a server-time fetch; calls onResult with the server's UTC time
    // or onFailed, later, on the main thread. Either callback may be empty.
    using FetchServerTimeHook =
        std::function<void(std::function<void(engine::DateTime)> onResult, std::function<void()> onFailed)>;

    // Installed by the engine manager (it runs its FetchServerTime routine on
    // its own object). Without a hook a large jump is compensated but no
    // fetch is made. An empty function removes the hook.
    static void SetFetchServerTimeHook(FetchServerTimeHook hook);
    static const FetchServerTimeHook& GetFetchServerTimeHook();
};
