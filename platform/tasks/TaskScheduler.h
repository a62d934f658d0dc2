// The base of every scheduler that tasks can be started on.
#pragma once

#include <climits>

namespace engine::tasks {

template <class T>
class Task;

namespace detail {
struct SchedulerAccess;
}

// A scheduler receives tasks through QueueTask and later runs each one with
// TryExecuteTask on a thread of its choice. While a task runs through
// TryExecuteTask, Current() on that thread is this scheduler, so awaits inside
// the task resume through the same scheduler.
//
// A scheduler must outlive the tasks queued on it, or drop them (a dropped
// task stays waiting to run).
class TaskScheduler {
public:
    TaskScheduler();
    virtual ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Unique per scheduler, 1, 2, 3, ... in creation order.
    int Id() const { return id_; }
    virtual int MaximumConcurrencyLevel() const { return INT_MAX; }

    // The process thread pool's scheduler.
    static TaskScheduler& Default();
    // The scheduler of the task running on this thread, else Default().
    static TaskScheduler& Current();

    // The calling thread's resume context, like a synchronization context: a
    // co_await on this thread outside any task (or inside a default-pool
    // task) resumes through this scheduler. nullptr (the default) resumes on
    // the thread that completes the awaited task. The main thread sets its
    // main-thread scheduler here. The scheduler must outlive its use.
    static void SetThreadContext(TaskScheduler* scheduler);
    static TaskScheduler* ThreadContext();

protected:
    // Takes a task that is waiting to run. May be called from any thread.
    // An exception thrown here faults the task.
    virtual void QueueTask(const Task<void>& task) = 0;
    // Asked to run `task` right now on the calling thread (a continuation that
    // asked to run synchronously, or a wait on the default scheduler). Return
    // true only when the task was run (normally through TryExecuteTask);
    // false makes the caller queue it instead.
    virtual bool TryExecuteTaskInline(const Task<void>& task, bool taskWasPreviouslyQueued) = 0;
    // Asked to take back a queued task; the default refuses.
    virtual bool TryDequeue(const Task<void>& task);

    // Runs `task` on the calling thread when it has not started, finished or
    // been cancelled; false otherwise. Exceptions of the task's body end up in
    // the task, never here.
    bool TryExecuteTask(const Task<void>& task);

private:
    friend struct detail::SchedulerAccess;
    int id_;
};

} // namespace engine::tasks
