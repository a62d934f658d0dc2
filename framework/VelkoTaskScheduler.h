// VelkoTaskScheduler: a task scheduler that never runs a task on its own
// thread. Its pump thread ("VelkoTaskScheduler-{id}") takes queued tasks one
// by one and hands each to the main dispatch queue, so every step of a
// main-thread task (and every continuation of an await inside it) runs on
// the main thread during VelkoEngine::Update.
//
// At most EngineVelkoTask::MaxThreads schedulers are live; EngineVelkoTask
// picks one per task. Every scheduler ever made is kept (disposed ones
// included) until the process ends, because awaits inside tasks keep
// pointers to their scheduler.
//
// Tasks that will never run (queued when the scheduler is disposed, or
// handed to the main queue and dropped by VelkoEngine::Exit) end Canceled,
// so nothing waits on them forever.
//
// Threads: the list and its lock may be used from any thread; IsExecutingTask
// is written on the main thread.
#pragma once

#include "platform/tasks/BlockingCollection.h"
#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskScheduler.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace VelkoCore {

class VelkoTaskScheduler final : public engine::tasks::TaskScheduler {
public:
    // Whether an idle scheduler may retire itself (off).
    static inline std::atomic<bool> AllowCleanupSchedulers{false};
    // Idle seconds after which a scheduler may retire.
    static inline std::atomic<double> AutoCleanupTime{20.0};

    // Takes the next id, starts the pump thread with `token` and adds the
    // scheduler to TaskSchedulers.
    explicit VelkoTaskScheduler(engine::tasks::CancellationToken token);
    ~VelkoTaskScheduler() override;

    // Every live scheduler in creation order. Read or change it only while
    // holding TaskSchedulersLock().
    static std::vector<VelkoTaskScheduler*>& TaskSchedulers();
    static std::recursive_mutex& TaskSchedulersLock();
    // Makes a scheduler owned by the process-wide store (see above).
    static VelkoTaskScheduler& Create(engine::tasks::CancellationToken token);

    int SchedulerId() const { return _schedulerId; }
    bool IsExecutingTask() const { return _isExecutingTask.load(); }
    int QueueCount() const;
    bool IsDisposed() const { return _disposed.load(); }

    // Drops the queued tasks (they end Canceled), marks the scheduler
    // disposed and removes it from TaskSchedulers. The pump thread ends
    // within a millisecond. Idempotent; any thread.
    void Dispose();

    // At quit: logs "Cleaning up {0} task schedulers." through CORE (when
    // any exist), then disposes every scheduler from the last to the first,
    // stops its pump thread and empties the list. Ids keep counting up.
    static void Cleanup();

protected:
    // Unless disposed, queues the task for the pump (a disposed scheduler
    // cancels it instead).
    void QueueTask(const engine::tasks::Task<void>& task) override;
    // On this scheduler's pump thread: hands the task to the main queue and
    // returns true. Elsewhere: false (never run inline).
    bool TryExecuteTaskInline(const engine::tasks::Task<void>& task, bool taskWasPreviouslyQueued) override;

private:
    void PumpLoop(engine::tasks::CancellationToken token);
    void DispatchToMainThread(engine::tasks::Task<void> task, bool markExecuting);
    void DropQueued();
    void StopThread();

    static inline std::atomic<int> _incrId{0};

    int _schedulerId;
    engine::tasks::BlockingCollection<engine::tasks::Task<void>> _taskQueue;
    std::thread _thread;
    std::atomic<bool> _disposed{false};
    std::atomic<bool> _isExecutingTask{false};
    // Local-clock ticks after which the scheduler counts as idle; 0 = unset.
    std::atomic<std::int64_t> _inactiveTime{0};
};

} // namespace VelkoCore
