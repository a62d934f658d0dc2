// A fixed set of named worker threads running posted work and tasks.
#pragma once

#include "platform/tasks/TaskScheduler.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine::tasks {

namespace detail {
class TaskCore;
struct PoolQueue;
}

// Workers are named "{name}-{i}" (i from 1). Work runs in no particular order
// across producers (each producer's items start in the order posted).
//
// Shutdown: stops taking new work, lets each worker finish the item it is
// running, joins every worker and drops what is still queued; dropped tasks
// end Canceled (their continuations run on the shutting-down thread).
// Work that blocks forever blocks Shutdown() too; Shutdown(timeout) gives up.
//
// Idle workers spin for a short while (at most two at a time) before they
// sleep, so that bursts of small items start without a kernel wake-up; an
// idle pool costs no CPU after that.
class ThreadPool {
public:
    ThreadPool(std::string name, int threadCount);
    ~ThreadPool();  // Shutdown()
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues `work`; false (work dropped) once shutdown has begun. An
    // exception escaping `work` is caught and discarded.
    bool Post(std::function<void()> work);
    // Queues a task that is waiting to run; once shutdown has begun it is cancelled.
    void PostTask(std::shared_ptr<detail::TaskCore> task);

    // Idempotent. From one of this pool's own workers it signals the others,
    // joins them, and leaves the calling worker to end after its item.
    void Shutdown();
    // As Shutdown, but waits at most `timeout` for running work. Returns false
    // when some worker was still busy: those threads are detached and keep
    // using the pool, which must then never be destroyed (the default pool
    // is kept alive for the rest of the process in that case).
    bool Shutdown(std::chrono::milliseconds timeout);
    bool IsShuttingDown() const { return stopping_.load(std::memory_order_acquire); }

    int ThreadCount() const { return static_cast<int>(threads_.size()); }
    const std::string& Name() const { return name_; }
    std::size_t PendingCount() const;
    // True on a worker thread of this pool.
    bool OwnsCurrentThread() const;

    // Runs tasks on this pool; lives as long as the pool.
    TaskScheduler& Scheduler() { return *scheduler_; }

    // The process pool behind TaskScheduler::Default(): named "ThreadPool",
    // max(2, hardware threads) workers, created on first use and shut down at
    // process exit or by ShutdownDefault().
    static ThreadPool& Default();
    // Shuts down the timer thread and the process pool, giving running work
    // up to `timeout` (work blocked on the main thread cannot hang the exit).
    // Later use of the default scheduler cancels the work instead of running it.
    static void ShutdownDefault(std::chrono::milliseconds timeout = std::chrono::seconds(2));

private:
    void WorkerLoop(int index);

    std::string name_;
    std::unique_ptr<detail::PoolQueue> queue_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stopping_{false};
    bool Stop(std::optional<std::chrono::milliseconds> timeout);

    std::atomic<bool> joined_{false};
    std::unique_ptr<TaskScheduler> scheduler_;
};

} // namespace engine::tasks
