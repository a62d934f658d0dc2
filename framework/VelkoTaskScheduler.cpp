/*
 * Moves queued tasks from any thread to the main thread. QueueTask fills a blocking queue, the
 * scheduler's own pump thread empties it, and each task taken is wrapped in a step that runs later
 * from the main dispatch queue. The disposed flag ends the pump and turns new tasks away, so
 * shutdown sets it before draining the queue and joining the thread. Two lists exist side by side:
 * one owns the schedulers, the other names those still in use, and retiring touches only the
 * second.
 */
#include "framework/VelkoTaskScheduler.h"

#include "framework/Logger.h"
#include "framework/VelkoEngine.h"
#include "platform/system/DeviceClock.h"
#include "platform/tasks/Thread.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace VelkoCore {

namespace {

// Holds unique_ptr so that a scheduler keeps its address when the vector grows; its pump thread
// and queued steps hold raw pointers to it.
std::vector<std::unique_ptr<VelkoTaskScheduler>>& Store()
{
    static std::vector<std::unique_ptr<VelkoTaskScheduler>> store;
    return store;
}

// A task handed to the main queue: runs once, or ends Canceled when the
// step is dropped without running (VelkoEngine::Exit drops the queue).
struct MainThreadStep {
    engine::tasks::Task<void> task;
    bool ran = false;
    ~MainThreadStep()
    {
        if (!ran && task.IsValid()) {
            task.Core()->TryCancelBeforeRun();
        }
    }
};

void CancelDropped(const engine::tasks::Task<void>& task)
{
    if (task.IsValid()) {
        task.Core()->TryCancelBeforeRun();
    }
}

} // namespace

std::vector<VelkoTaskScheduler*>& VelkoTaskScheduler::TaskSchedulers()
{
    static std::vector<VelkoTaskScheduler*> schedulers;
    return schedulers;
}

std::recursive_mutex& VelkoTaskScheduler::TaskSchedulersLock()
{
    static std::recursive_mutex lock;
    return lock;
}

VelkoTaskScheduler& VelkoTaskScheduler::Create(engine::tasks::CancellationToken token)
{
    // Also guards the store. The constructor takes this lock again on the same thread, which is
    // why the mutex is recursive.
    std::lock_guard lock(TaskSchedulersLock());
    Store().push_back(std::make_unique<VelkoTaskScheduler>(std::move(token)));
    return *Store().back();
}

VelkoTaskScheduler::VelkoTaskScheduler(engine::tasks::CancellationToken token) : _schedulerId(++_incrId)
{
    // The pump may run before the scheduler is listed; it needs only the id and the members, all
    // initialised by now.
    _thread = std::thread([this, token = std::move(token)] { PumpLoop(token); });
    std::lock_guard lock(TaskSchedulersLock());
    TaskSchedulers().push_back(this);
}

VelkoTaskScheduler::~VelkoTaskScheduler()
{
    _disposed.store(true);
    DropQueued();
    StopThread();
}

int VelkoTaskScheduler::QueueCount() const
{
    try {
        return static_cast<int>(_taskQueue.Count());
    } catch (...) {
        return 0;
    }
}

void VelkoTaskScheduler::QueueTask(const engine::tasks::Task<void>& task)
{
    if (_disposed.load()) {
        CancelDropped(task);
        return;
    }
    try {
        // Disposal can slip in between the flag check and this call; the exception then leads to
        // the same cancellation.
        _taskQueue.Add(task);
    } catch (const engine::tasks::ObjectDisposedException&) {
        CancelDropped(task);
    }
}

bool VelkoTaskScheduler::TryExecuteTaskInline(const engine::tasks::Task<void>& task, bool taskWasPreviouslyQueued)
{
    (void)taskWasPreviouslyQueued;
    if (std::this_thread::get_id() != _thread.get_id()) {
        return false;
    }
    DispatchToMainThread(task, false);
    return true;
}

void VelkoTaskScheduler::DispatchToMainThread(engine::tasks::Task<void> task, bool markExecuting)
{
    // Copies of the lambda share one step, so its destructor fires only when the last copy is
    // gone.
    auto step = std::make_shared<MainThreadStep>();
    step->task = std::move(task);
    VelkoEngine::SimpleDispatch([this, step, markExecuting] {
        // Set before the task runs, so that a throw below can't make the step count as dropped.
        step->ran = true;
        if (markExecuting) {
            _isExecutingTask.store(true);
        }
        try {
            if (TryExecuteTask(step->task)) {
                // Each executed task pushes the idle deadline forward: with 20.0 it lies 20
                // seconds after this run.
                const auto idleTicks = static_cast<std::int64_t>(AutoCleanupTime.load() * engine::TimeSpan::TicksPerSecond);
                _inactiveTime.store(engine::DeviceClock::Now().Ticks() + idleTicks);
            }
        } catch (...) {
            Logger::Core().LogException(std::current_exception());
        }
        if (markExecuting) {
            _isExecutingTask.store(false);
        }
    });
}

void VelkoTaskScheduler::PumpLoop(engine::tasks::CancellationToken token)
{
    engine::tasks::SetCurrentThreadName(fmt::format("VelkoTaskScheduler-{0}", _schedulerId));
    try {
        while (!_disposed.load()) {
            engine::tasks::Task<void> task;
            bool taken = false;
            try {
                // The short timeout brings the loop back to the disposed flag about every
                // millisecond when no work arrives.
                taken = _taskQueue.TryTake(task, std::chrono::milliseconds(1), token);
            } catch (const engine::tasks::ObjectDisposedException&) {
                break;
            } catch (const engine::tasks::OperationCanceledException&) {
                // The shared token was cancelled at quit; disposal follows.
                // Wait for it quietly instead of logging every poll.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            } catch (...) {
                Logger::Core().LogException(std::current_exception());
                continue;
            }
            if (taken) {
                DispatchToMainThread(std::move(task), true);
                continue;
            }
            const std::int64_t inactive = _inactiveTime.load();
            // A deadline of 0 means no task has run yet, so a fresh scheduler is not retired.
            if (AllowCleanupSchedulers.load() && !_isExecutingTask.load() && inactive != 0
                && engine::DeviceClock::Now().Ticks() > inactive) {
                // Runs on the pump thread itself and therefore doesn't join; the destructor does
                // that later.
                Dispose();
                break;
            }
        }
    } catch (...) {
        Logger::Core().LogException(std::current_exception());
    }
}

void VelkoTaskScheduler::DropQueued()
{
    std::vector<engine::tasks::Task<void>> dropped;
    try {
        engine::tasks::Task<void> task;
        // Tasks are collected before the queue is disposed and cancelled only afterwards. On a
        // repeated call the disposed queue may throw here, which simply leaves nothing to cancel.
        while (_taskQueue.TryTake(task)) {
            dropped.push_back(std::move(task));
        }
    } catch (const engine::tasks::ObjectDisposedException&) {
    }
    _taskQueue.Dispose();
    for (const engine::tasks::Task<void>& task : dropped) {
        CancelDropped(task);
    }
}

void VelkoTaskScheduler::StopThread()
{
    if (!_thread.joinable()) {
        return;
    }
    // A thread can't join itself, so it is detached in that case.
    if (_thread.get_id() == std::this_thread::get_id()) {
        _thread.detach();
    } else {
        _thread.join();
    }
}

void VelkoTaskScheduler::Dispose()
{
    _disposed.store(true);
    DropQueued();
    std::lock_guard lock(TaskSchedulersLock());
    auto& list = TaskSchedulers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void VelkoTaskScheduler::Cleanup()
{
    std::vector<VelkoTaskScheduler*> schedulers;
    {
        std::lock_guard lock(TaskSchedulersLock());
        // Emptying the list in one step leaves a pump that retires meanwhile with nothing to
        // erase. The pointers taken stay valid because the store still owns the schedulers made by
        // Create.
        schedulers.swap(TaskSchedulers());
        if (!schedulers.empty()) {
            Logger::Core().LogInfo(fmt::format("Cleaning up {0} task schedulers.", schedulers.size()));
        }
    }
    // Outside the lock: an idle pump retiring itself takes it too.
    for (auto it = schedulers.rbegin(); it != schedulers.rend(); ++it) {
        // Caught per scheduler, so that one failure doesn't keep the rest from being stopped.
        try {
            (*it)->_disposed.store(true);
            (*it)->DropQueued();
            (*it)->StopThread();
        } catch (...) {
            Logger::Core().LogException(std::current_exception());
        }
    }
}

} // namespace VelkoCore
