#include "platform/tasks/ThreadPool.h"

#include "platform/tasks/Task.h"
#include "platform/tasks/Thread.h"
#include "platform/tasks/TimerQueue.h"

#include <concurrentqueue/concurrentqueue.h>

#include <chrono>
#include <condition_variable>

#include <algorithm>
#include <fmt/format.h>
#include <mutex>

namespace engine::tasks {

namespace detail {

// One queued item: a task or a plain function. A task item that is destroyed
// without having run cancels its task, so dropped work never leaves a waiter
// hanging.
struct PoolItem {
    std::shared_ptr<TaskCore> task;
    std::function<void()> work;

    PoolItem() = default;
    PoolItem(PoolItem&&) noexcept = default;
    PoolItem& operator=(PoolItem&& other) noexcept {
        if (this != &other) {
            Drop();
            task = std::move(other.task);
            work = std::move(other.work);
        }
        return *this;
    }
    ~PoolItem() { Drop(); }
    bool IsWakeUp() const { return !task && !work; }
    void Drop() {
        if (task) std::exchange(task, nullptr)->TryCancelBeforeRun();
    }
};

// Lock-free item queue plus the idle protocol: after its last item a worker
// spins for a short while (at most MaxSpinners at once) so that a burst of
// small items is picked up without a kernel wake-up; then it sleeps on the
// condition variable. A post wakes a sleeper only when nobody spins.
struct PoolQueue {
    static constexpr int MaxSpinners = 2;
    static constexpr int SpinRounds = 20000;
    static constexpr std::chrono::milliseconds IdleRecheck{20};

    moodycamel::ConcurrentQueue<PoolItem> items;
    std::atomic<int> posting{0};
    std::atomic<int> spinning{0};
    std::mutex mutex;
    std::condition_variable wake;
    int sleepers = 0;
    int running = 0;  // workers that have not left their loop, under mutex
    std::condition_variable exited;

    void Push(PoolItem item) {
        items.enqueue(std::move(item));
        // A spinning worker takes this item; wake a sleeper only for the part
        // of a burst that the spinners cannot take at once.
        int spinners = spinning.load(std::memory_order_seq_cst);
        if (spinners > 0 && items.size_approx() <= static_cast<std::size_t>(spinners)) return;
        WakeOne();
    }
    void WakeOne() {
        std::lock_guard lock(mutex);
        if (sleepers > 0) wake.notify_one();
    }
    // Called by a worker that just took an item: more items waiting means
    // more workers are needed.
    void WakeForBacklog() {
        if (items.size_approx() > 0) WakeOne();
    }
    void WakeAll() {
        std::lock_guard lock(mutex);
        wake.notify_all();
    }
};

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace detail

namespace {

thread_local const ThreadPool* currentPool = nullptr;

class PoolScheduler final : public TaskScheduler {
public:
    explicit PoolScheduler(ThreadPool& pool) : pool_(pool) {}
    int MaximumConcurrencyLevel() const override { return pool_.ThreadCount(); }

protected:
    void QueueTask(const Task<void>& task) override { pool_.PostTask(task.Core()); }
    bool TryExecuteTaskInline(const Task<void>& task, bool) override {
        return !pool_.IsShuttingDown() && TryExecuteTask(task);
    }

private:
    ThreadPool& pool_;
};

} // namespace

ThreadPool::ThreadPool(std::string name, int threadCount)
    : name_(std::move(name)), queue_(std::make_unique<detail::PoolQueue>()) {
    scheduler_ = std::make_unique<PoolScheduler>(*this);
    threadCount = std::max(1, threadCount);
    queue_->running = threadCount;
    threads_.reserve(static_cast<std::size_t>(threadCount));
    for (int i = 0; i < threadCount; ++i) threads_.emplace_back([this, i] { WorkerLoop(i + 1); });
}

ThreadPool::~ThreadPool() {
    Shutdown();
    // A worker that called Shutdown itself was left running; join it now.
    for (auto& t : threads_) {
        if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
    }
    // Items posted by work that was still running during Shutdown.
    detail::PoolItem item;
    while (queue_->items.try_dequeue(item)) item.Drop();
}

bool ThreadPool::Post(std::function<void()> work) {
    if (!work) return false;
    queue_->posting.fetch_add(1, std::memory_order_acq_rel);
    if (IsShuttingDown()) {
        queue_->posting.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }
    detail::PoolItem item;
    item.work = std::move(work);
    queue_->Push(std::move(item));
    queue_->posting.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}

void ThreadPool::PostTask(std::shared_ptr<detail::TaskCore> task) {
    if (!task) return;
    queue_->posting.fetch_add(1, std::memory_order_acq_rel);
    if (IsShuttingDown()) {
        queue_->posting.fetch_sub(1, std::memory_order_acq_rel);
        task->TryCancelBeforeRun();
        return;
    }
    detail::PoolItem item;
    item.task = std::move(task);
    queue_->Push(std::move(item));
    queue_->posting.fetch_sub(1, std::memory_order_acq_rel);
}

void ThreadPool::Shutdown() { Stop(std::nullopt); }

bool ThreadPool::Shutdown(std::chrono::milliseconds timeout) { return Stop(timeout); }

bool ThreadPool::Stop(std::optional<std::chrono::milliseconds> timeout) {
    if (stopping_.exchange(true, std::memory_order_acq_rel)) return joined_.load(std::memory_order_acquire);
    // Posts that saw the pool open finish enqueuing before the drain below.
    while (queue_->posting.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    queue_->WakeAll();
    bool all = true;
    if (timeout) {
        const bool self = OwnsCurrentThread();
        std::unique_lock lock(queue_->mutex);
        all = queue_->exited.wait_for(lock, *timeout, [&] { return queue_->running <= (self ? 1 : 0); });
    }
    for (auto& t : threads_) {
        if (!t.joinable() || t.get_id() == std::this_thread::get_id()) continue;
        if (all)
            t.join();
        else
            t.detach();
    }
    joined_.store(all, std::memory_order_release);
    detail::PoolItem item;
    while (queue_->items.try_dequeue(item)) item.Drop();
    return all;
}

std::size_t ThreadPool::PendingCount() const { return queue_->items.size_approx(); }

bool ThreadPool::OwnsCurrentThread() const { return currentPool == this; }

void ThreadPool::WorkerLoop(int index) {
    SetCurrentThreadName(fmt::format("{}-{}", name_, index));
    currentPool = this;
    detail::PoolQueue& q = *queue_;
    struct ExitSignal {
        detail::PoolQueue& q;
        ~ExitSignal() {
            std::lock_guard lock(q.mutex);
            --q.running;
            q.exited.notify_all();
        }
    } exitSignal{q};
    detail::PoolItem item;
    while (!IsShuttingDown()) {
        if (!q.items.try_dequeue(item)) {
            bool found = false;
            if (q.spinning.fetch_add(1, std::memory_order_seq_cst) < detail::PoolQueue::MaxSpinners) {
                for (int i = 0; i < detail::PoolQueue::SpinRounds && !IsShuttingDown(); ++i) {
                    if (q.items.try_dequeue(item)) {
                        found = true;
                        break;
                    }
                    detail::CpuRelax();
                }
            }
            q.spinning.fetch_sub(1, std::memory_order_seq_cst);
            if (!found) {
                std::unique_lock lock(q.mutex);
                ++q.sleepers;
                // The wait re-checks the queue now and then, so an item whose
                // wake-up was missed under load waits at most that long
                // instead of until the next post.
                while (!IsShuttingDown() && !(found = q.items.try_dequeue(item))) q.wake.wait_for(lock, detail::PoolQueue::IdleRecheck);
                --q.sleepers;
                if (!found) break;
            }
        }
        if (IsShuttingDown()) {
            item.Drop();
            break;
        }
        q.WakeForBacklog();
        if (item.task) {
            auto task = std::move(item.task);
            task->TryRunNow(scheduler_.get());
        } else if (item.work) {
            auto work = std::move(item.work);
            item.work = nullptr;
            try {
                work();
            } catch (...) {
                // Posted work owns its errors; nothing may escape a worker.
            }
        }
    }
    currentPool = nullptr;
}

namespace detail {
TaskScheduler* CurrentPoolScheduler() {
    return currentPool ? &const_cast<ThreadPool*>(currentPool)->Scheduler() : nullptr;
}
} // namespace detail

namespace {

struct DefaultRuntime {
    std::once_flag once;
    std::unique_ptr<ThreadPool> pool;
    // The timer is created first so that it outlives this object at exit.
    DefaultRuntime() { detail::TimerQueue::Initialize(); }
    ~DefaultRuntime() { Stop(std::chrono::seconds(2)); }
    void Stop(std::chrono::milliseconds timeout) {
        detail::TimerQueue::Shutdown();
        // A worker still busy after the timeout keeps using the pool: keep it alive.
        if (pool && !pool->Shutdown(timeout)) (void)pool.release();
    }
};

DefaultRuntime& Runtime() {
    static DefaultRuntime runtime;
    return runtime;
}

} // namespace

ThreadPool& ThreadPool::Default() {
    auto& rt = Runtime();
    std::call_once(rt.once, [&rt] {
        int n = static_cast<int>(std::thread::hardware_concurrency());
        rt.pool = std::make_unique<ThreadPool>("ThreadPool", std::max(2, n));
    });
    return *rt.pool;
}

void ThreadPool::ShutdownDefault(std::chrono::milliseconds timeout) {
    Default();
    Runtime().Stop(timeout);
}

} // namespace engine::tasks
