// Time: the frame clock. The engine reads its clock once at the start of
// every frame; the values below stay fixed for the whole frame.
//  - unscaledDeltaTime: clock time since the previous frame (since the boot
//    for the first frame).
//  - deltaTime: unscaledDeltaTime x timeScale; time sums it (game time).
//  - unscaledTime sums unscaledDeltaTime; realtimeSinceStartup reads the
//    clock at the call, from the engine's boot.
//  - frameCount: 0 before the first frame, 1 during the first.
//  - fixedTime: game time of the last fixed step; each frame runs as many
//    fixed steps of fixedDeltaTime as fit into the game time that passed
//    (at most kMaxFixedStepsPerFrame, the rest is dropped).
// Tests install a ManualClock and advance it between frames; `make run` uses
// the steady system clock. Main thread only (the clock itself may be read
// from any thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

// A monotonic source of seconds.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now() const = 0;
};

// The boot-time monotonic clock (counts suspended time), in seconds since this
// clock was made.
class SystemClock final : public IClock {
public:
    SystemClock();
    double Now() const override;

private:
    std::int64_t _origin;
};

// A clock that moves only when told to. Thread-safe.
class ManualClock final : public IClock {
public:
    explicit ManualClock(double start = 0.0) : _now(start) {}
    double Now() const override { return _now.load(); }
    // Precondition: seconds >= 0 (the clock never runs back).
    void Advance(double seconds);
    void Set(double now);

private:
    std::atomic<double> _now;
};

inline constexpr int kMaxFixedStepsPerFrame = 50;

namespace detail {
// The values Time hands out many times a frame, kept by the frame steps
// (Time.cpp) and read in place.
struct FrameTimes {
    std::int64_t frameCount = 0;
    double time = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    bool inFixedStep = false;
};
inline FrameTimes frameTimes;
} // namespace detail

class Time {
public:
    static int frameCount() { return static_cast<int>(detail::frameTimes.frameCount); }
    static float time()
    {
        const detail::FrameTimes& t = detail::frameTimes;
        return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
    }
    static double timeAsDouble() { return detail::frameTimes.time; }
    static float deltaTime()
    {
        const detail::FrameTimes& t = detail::frameTimes;
        return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
    }
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float unscaledDeltaTime();
    static float timeScale();
    // Takes effect from the next frame's delta. Negative values count as 0.
    static void SetTimeScale(float scale);
    // Fixed step (physics and FixedUpdate), in game seconds; default 0.02.
    // Inside a fixed step deltaTime reads fixedDeltaTime and time reads
    // fixedTime. Values that are not finite and above 0.0001 are refused.
    static float fixedDeltaTime() { return detail::frameTimes.fixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime() { return static_cast<float>(detail::frameTimes.fixedTime); }
    static double fixedTimeAsDouble() { return detail::frameTimes.fixedTime; }
    static bool inFixedTimeStep() { return detail::frameTimes.inFixedStep; }
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();

    // The clock the engine reads; a null clock installs a SystemClock.
    // Installing a clock restarts realtimeSinceStartup at 0 from it.
    static void SetClock(std::shared_ptr<IClock> clock);
    static IClock& clock();
};

} // namespace engine
