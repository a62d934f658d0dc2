// A scheduler for tests that holds queued tasks until the test runs them,
// as a main-thread scheduler does with its frame pump.
#pragma once

#include "platform/tasks/Task.h"

#include <deque>
#include <mutex>
#include <stdexcept>

namespace engine::tasks::testing {

class ManualScheduler final : public TaskScheduler {
public:
    // Runs queued tasks (also those queued while running) until none is left.
    int RunAll() {
        int ran = 0;
        for (;;) {
            Task<void> next;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return ran;
                next = queue_.front();
                queue_.pop_front();
            }
            if (TryExecuteTask(next)) ++ran;
        }
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }
    bool failQueue = false;
    bool allowInline = false;

protected:
    void QueueTask(const Task<void>& task) override {
        if (failQueue) throw std::runtime_error("queue refused");
        std::lock_guard lock(mutex_);
        queue_.push_back(task);
    }
    bool TryExecuteTaskInline(const Task<void>& task, bool) override { return allowInline && TryExecuteTask(task); }

private:
    mutable std::mutex mutex_;
    std::deque<Task<void>> queue_;
};

} // namespace engine::tasks::testing
