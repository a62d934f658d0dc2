/*
 * Runs one-shot callbacks at steady-clock deadlines on a single background thread. The static
 * functions forward to one shared TimerThread, which keeps each pending timer in two maps: by
 * deadline for the loop and by id for cancelling. Both maps change together under one mutex, while
 * callbacks run with it released, so a callback may itself schedule or cancel timers. Shutdown is
 * final: a timer scheduled afterwards is refused at once.
 */
#include "platform/tasks/TimerQueue.h"

#include "platform/tasks/Thread.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::tasks::detail {

namespace {

class TimerThread {
public:
    ~TimerThread() { Shutdown(); }

    std::uint64_t Schedule(TimerQueue::Clock::time_point deadline, TimerQueue::Callback callback) {
        {
            std::lock_guard lock(mutex_);
            if (!stopped_) {
                if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
                std::uint64_t id = nextId_++;
                // The id is part of the key, so timers with equal deadlines do not collide and
                // fire in the order scheduled: ids 4 and 5 due at the same instant both fit, and 4
                // runs first.
                byDeadline_.emplace(std::make_pair(deadline, id), std::move(callback));
                ids_.emplace(id, deadline);
                changed_.notify_one();
                return id;
            }
        }
        callback(false);
        return 0;
    }

    // False also covers a timer whose callback the loop has already taken out, which may still be
    // running; this does not wait for it.
    bool Cancel(std::uint64_t id) {
        TimerQueue::Callback dropped;  // destroyed outside the lock
        std::lock_guard lock(mutex_);
        auto it = ids_.find(id);
        if (it == ids_.end()) return false;
        auto entry = byDeadline_.find(std::make_pair(it->second, id));
        dropped = std::move(entry->second);
        byDeadline_.erase(entry);
        ids_.erase(it);
        return true;
    }

    void Shutdown() {
        std::map<std::pair<TimerQueue::Clock::time_point, std::uint64_t>, TimerQueue::Callback> pending;
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
            stopped_ = true;
            pending.swap(byDeadline_);
            ids_.clear();
            thread = std::move(thread_);
            changed_.notify_all();
        }
        if (thread.joinable()) {
            // A callback that shuts the queue down runs on the timer thread, which cannot join
            // itself; detached, it leaves Loop at the next stopped_ check.
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach();
            else
                thread.join();
        }
        for (auto& [key, callback] : pending) callback(false);
    }

private:
    void Loop() {
        SetCurrentThreadName("TaskTimer");
        std::unique_lock lock(mutex_);
        while (!stopped_) {
            if (byDeadline_.empty()) {
                changed_.wait(lock);
                continue;
            }
            // Looked up afresh after each wake-up, since an earlier timer may have arrived or this
            // one may have been cancelled.
            auto first = byDeadline_.begin();
            auto deadline = first->first.first;
            if (TimerQueue::Clock::now() < deadline) {
                changed_.wait_until(lock, deadline);
                continue;
            }
            auto callback = std::move(first->second);
            // Must come before the next erase, which frees the node this id is read from.
            ids_.erase(first->first.second);
            byDeadline_.erase(first);
            lock.unlock();
            callback(true);
            // Destroys the captured state while unlocked, as its destructors may call back into
            // the queue.
            callback = nullptr;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::pair<TimerQueue::Clock::time_point, std::uint64_t>, TimerQueue::Callback> byDeadline_;
    std::map<std::uint64_t, TimerQueue::Clock::time_point> ids_;
    std::uint64_t nextId_ = 1;
    bool stopped_ = false;
    std::thread thread_;
};

TimerThread& Instance() {
    static TimerThread instance;
    return instance;
}

} // namespace

std::uint64_t TimerQueue::Schedule(Clock::time_point deadline, Callback callback) {
    return Instance().Schedule(deadline, std::move(callback));
}

bool TimerQueue::Cancel(std::uint64_t id) { return id != 0 && Instance().Cancel(id); }

void TimerQueue::Initialize() { (void)Instance(); }

void TimerQueue::Shutdown() { Instance().Shutdown(); }

} // namespace engine::tasks::detail
