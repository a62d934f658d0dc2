// WaitForThreadedTask: a wait object for routines that runs an action on the
// thread pool (or as a main-thread task) and waits for it, up to a time-out.
//
//   WaitForThreadedTask wait([&] { parsed = Parse(body); }, engine::TimeSpan::FromSeconds(5));
//   co_yield wait;
//   if (wait.IsTimedOut() || wait.CurrentException()) { ... }
//
// A timed-out wait does not stop the work: the action keeps running and its
// later effects still happen, so it must only touch state that outlives it.
// The wait itself may be destroyed while the work runs.
//
// Threads: construct and poll on the main thread; the action runs on a pool
// thread (or, with useEngineVelkoTask, on the main thread in a later drain).
// CurrentException is stored before the wait is marked done, so a routine
// that sees the wait ended also sees the exception.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/system/TimeSpan.h"

#include <exception>
#include <functional>
#include <memory>

namespace VelkoCore {

// The state shared with the work (kept alive by it).
class ThreadedWaitState;

class WaitForThreadedTaskBase : public engine::CustomYieldInstruction {
public:
    // True while the work has not run, its task has not finished and the
    // time-out has not passed. Main thread, once per frame.
    bool keepWaiting() override;
    // Time since construction has reached the time-out.
    bool IsTimedOut() const;
    // The exception the action threw (or the one thrown while starting it).
    std::exception_ptr CurrentException() const;
    void SetCurrentException(std::exception_ptr exception);

protected:
    WaitForThreadedTaskBase(std::function<void()> subTask, engine::TimeSpan timeout, bool useEngineVelkoTask);
    ~WaitForThreadedTaskBase() override;

private:
    std::shared_ptr<ThreadedWaitState> _state;
};

// T is not used by any member; `WaitForThreadedTask<>` (or plain
// `WaitForThreadedTask` with deduction) is the usual form.
template <class T = int>
class WaitForThreadedTask : public WaitForThreadedTaskBase {
public:
    WaitForThreadedTask(std::function<void()> subTask, engine::TimeSpan timeout, bool useEngineVelkoTask = false)
        : WaitForThreadedTaskBase(std::move(subTask), timeout, useEngineVelkoTask)
    {
    }
};

} // namespace VelkoCore
