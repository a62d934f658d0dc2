#include "platform/engine/Time.h"

#include <algorithm>
#include <chrono>
#include <ctime>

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
    std::int64_t frameCount = 0;
    double time = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
};

TimeState& State()
{
    static TimeState state;
    if (!state.clock) {
        state.clock = std::make_shared<SystemClock>();
        state.startup = state.lastFrame = state.clock->Now();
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

int Time::frameCount() { return static_cast<int>(State().frameCount); }
float Time::time() { return static_cast<float>(State().time); }
double Time::timeAsDouble() { return State().time; }
float Time::deltaTime() { return State().deltaTime; }
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
double Time::unscaledTimeAsDouble() { return State().unscaledTime; }
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = std::max(0.0f, scale); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble()
{
    TimeState& state = State();
    return state.clock->Now() - state.startup;
}

void Time::SetClock(std::shared_ptr<IClock> clock)
{
    TimeState& state = State();
    state.clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    state.startup = state.lastFrame = state.clock->Now();
}

IClock& Time::clock() { return *State().clock; }

namespace detail {

std::int64_t CurrentFrame() { return State().frameCount; }

std::shared_ptr<IClock> CurrentClock() { return State().clock; }

void TimeReset(std::shared_ptr<IClock> clock)
{
    TimeState& state = State();
    state = TimeState{};
    state.clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    state.startup = state.lastFrame = state.clock->Now();
}

void TimeBeginFrame()
{
    TimeState& state = State();
    const double now = state.clock->Now();
    const double delta = std::max(0.0, now - state.lastFrame);
    state.lastFrame = now;
    ++state.frameCount;
    state.unscaledDeltaTime = static_cast<float>(delta);
    state.unscaledTime += delta;
    state.deltaTime = static_cast<float>(delta * state.timeScale);
    state.time += delta * state.timeScale;
}

} // namespace detail

} // namespace engine
