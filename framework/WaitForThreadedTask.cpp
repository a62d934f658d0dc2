/*
 * Starts an action as a task and lets a routine poll for its end. The constructor, the task body
 * and the polling methods meet in one shared state object: the body clears its flag, and
 * keepWaiting() reads it. A failure to start the task is logged and stored like a failure of the
 * action, so a routine sees both in the same way.
 */
#include "framework/WaitForThreadedTask.h"

#include "framework/EngineVelkoTask.h"
#include "framework/Logger.h"
#include "framework/VelkoTask.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace VelkoCore {

class ThreadedWaitState {
public:
    std::atomic<bool> wait{true};
    engine::tasks::Task<int> task;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    engine::TimeSpan timeout;

    std::exception_ptr Exception() const
    {
        std::lock_guard lock(_mutex);
        return _exception;
    }
    void SetException(std::exception_ptr exception)
    {
        std::lock_guard lock(_mutex);
        _exception = std::move(exception);
    }

private:
    // Needed because the worker and the polling thread may touch the pointer at once; mutable so
    // that the const reader can lock.
    mutable std::mutex _mutex;
    std::exception_ptr _exception;
};

WaitForThreadedTaskBase::WaitForThreadedTaskBase(std::function<void()> subTask, engine::TimeSpan timeout,
    bool useEngineVelkoTask)
    : _state(std::make_shared<ThreadedWaitState>())
{
    _state->timeout = timeout;
    std::shared_ptr<ThreadedWaitState> state = _state;
    // Captures the shared state by value instead of `this`, which may be gone when the body runs.
    auto body = [state, subTask = std::move(subTask)]() -> int {
        if (subTask) {
            try {
                subTask();
            } catch (...) {
                Logger::Game().LogException(std::current_exception());
                state->SetException(std::current_exception());
            }
        }
        // The release store pairs with the acquire load in keepWaiting(). An empty action also
        // gets here, so it ends the wait without an error.
        state->wait.store(false, std::memory_order_release);
        return 0;
    };
    try {
        if (useEngineVelkoTask) {
            _state->task = EngineVelkoTask::StartNewTask(std::move(body), engine::tasks::TaskCreationOptions::PreferFairness);
        } else {
            _state->task = VelkoTask::StartNewTask(std::move(body), engine::tasks::TaskCreationOptions::PreferFairness);
        }
    } catch (...) {
        Logger::Game().LogException(std::current_exception());
        _state->SetException(std::current_exception());
        _state->wait.store(false, std::memory_order_release);
    }
    if (!_state->task.IsValid()) {
        _state->wait.store(false, std::memory_order_release);
    }
}

WaitForThreadedTaskBase::~WaitForThreadedTaskBase() = default;

bool WaitForThreadedTaskBase::keepWaiting()
{
    return _state->wait.load(std::memory_order_acquire) && _state->task.IsValid() && !_state->task.IsCompleted()
        && !IsTimedOut();
}

bool WaitForThreadedTaskBase::IsTimedOut() const
{
    const auto elapsed = std::chrono::steady_clock::now() - _state->started;
    // A tick is 100 ns, so 5 s is 5,000,000,000 ns or 50,000,000 ticks. A zero time-out has passed
    // at the first poll.
    const auto elapsedTicks = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
    return elapsedTicks >= _state->timeout.Ticks();
}

std::exception_ptr WaitForThreadedTaskBase::CurrentException() const { return _state->Exception(); }

void WaitForThreadedTaskBase::SetCurrentException(std::exception_ptr exception)
{
    _state->SetException(std::move(exception));
}

} // namespace VelkoCore
