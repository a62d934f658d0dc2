#include "platform/engine/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "platform/engine/Debug.h"

#include "platform/engine/EngineState.h"

namespace engine {

namespace {
// Monotonic nanoseconds that keep counting while the device is suspended, so
// the frame clock cannot be mistaken for a jump of the device clock.
std::int64_t SteadyNanos()
{
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0) {
        return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct TimeState {
    std::shared_ptr<IClock> clock;
    double startup = 0.0;   // clock reading at the reset
    double lastFrame = 0.0; // clock reading at the last frame start
    double unscaledTime = 0.0;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    // frame count, game and fixed time, their deltas: detail::frameTimes
};

// The first reading of any kind starts the system clock.
[[gnu::noinline, gnu::cold]] void StartSystemClock(TimeState& state)
{
    state.clock = std::make_shared<SystemClock>();
    state.startup = state.lastFrame = state.clock->Now();
}

// Read many times a frame: the common path is the guard and one test.
inline TimeState& Timing()
{
    static TimeState state;
    if (!state.clock) [[unlikely]] {
        StartSystemClock(state);
    }
    return state;
}
} // namespace

SystemClock::SystemClock() : _origin(SteadyNanos()) {}

double SystemClock::Now() const { return static_cast<double>(SteadyNanos() - _origin) * 1e-9; }

void ManualClock::Advance(double seconds)
{
    if (seconds <= 0.0) {
        return;
    }
    double now = _now.load();
    while (!_now.compare_exchange_weak(now, now + seconds)) {
    }
}

void ManualClock::Set(double now) { _now.store(now); }

void Time::SetFixedDeltaTime(float seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0001f) {
        Debug::LogError(fmt::format("[Time] fixedDeltaTime {} refused: it must be a finite number of seconds above 0.0001.", seconds));
        return;
    }
    detail::frameTimes.fixedDeltaTime = seconds;
}
float Time::unscaledTime() { return static_cast<float>(Timing().unscaledTime); }
double Time::unscaledTimeAsDouble() { return Timing().unscaledTime; }
float Time::unscaledDeltaTime() { return Timing().unscaledDeltaTime; }
float Time::timeScale() { return Timing().timeScale; }
void Time::SetTimeScale(float scale) { Timing().timeScale = std::max(0.0f, scale); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble()
{
    TimeState& state = Timing();
    return state.clock->Now() - state.startup;
}

void Time::SetClock(std::shared_ptr<IClock> clock)
{
    TimeState& state = Timing();
    state.clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    state.startup = state.lastFrame = state.clock->Now();
}

IClock& Time::clock() { return *Timing().clock; }

namespace detail {

std::int64_t CurrentFrame() { return frameTimes.frameCount; }

std::shared_ptr<IClock> CurrentClock() { return Timing().clock; }

void TimeReset(std::shared_ptr<IClock> clock)
{
    TimeState& state = Timing();
    state = TimeState{};
    frameTimes = FrameTimes{};
    state.clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    state.startup = state.lastFrame = state.clock->Now();
}

void TimeBeginFrame()
{
    TimeState& state = Timing();
    const double now = state.clock->Now();
    const double delta = std::max(0.0, now - state.lastFrame);
    state.lastFrame = now;
    ++frameTimes.frameCount;
    state.unscaledDeltaTime = static_cast<float>(delta);
    state.unscaledTime += delta;
    frameTimes.deltaTime = static_cast<float>(delta * state.timeScale);
    frameTimes.time += delta * state.timeScale;
}

bool TimeBeginFixedStep(int stepsThisFrame)
{
    FrameTimes& state = frameTimes;
    const double step = state.fixedDeltaTime;
    // A small tolerance so that a frame of exactly n steps runs n steps.
    if (state.fixedTime + step > state.time + 1e-9) {
        state.inFixedStep = false;
        return false;
    }
    if (stepsThisFrame >= kMaxFixedStepsPerFrame) {
        // Too far behind (a long frame): drop the backlog instead of spiralling.
        state.fixedTime = state.time;
        state.inFixedStep = false;
        return false;
    }
    state.fixedTime += step;
    state.inFixedStep = true;
    return true;
}

void TimeEndFixedStep() { frameTimes.inFixedStep = false; }

} // namespace detail

} // namespace engine
