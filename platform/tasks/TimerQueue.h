// One process-wide timer thread for delays and timed cancellations.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine::tasks::detail {

// Callbacks run on the timer thread ("TaskTimer") with fired = true at their
// deadline, or on the thread of Shutdown() with fired = false when dropped.
// Callbacks must be short and must not throw. Thread-safe.
class TimerQueue {
public:
    using Callback = std::function<void(bool fired)>;
    using Clock = std::chrono::steady_clock;

    // Returns an id for Cancel; 0 after Shutdown (the callback then runs at
    // once with fired = false).
    static std::uint64_t Schedule(Clock::time_point deadline, Callback callback);
    // Removes a pending timer without running it; false when it already ran
    // or is unknown.
    static bool Cancel(std::uint64_t id);
    // Creates the timer (its thread starts with the first timer).
    static void Initialize();
    // Stops the timer thread and drops pending timers. Idempotent.
    static void Shutdown();
};

} // namespace engine::tasks::detail
