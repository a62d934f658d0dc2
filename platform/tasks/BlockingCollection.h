// A thread-safe FIFO queue whose takers block until an item arrives, the
// adding side is completed, the wait is cancelled, or the queue is disposed.
#pragma once

#include "platform/tasks/CancellationToken.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace engine::tasks {

// Thrown by operations on a disposed BlockingCollection.
class ObjectDisposedException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Strict FIFO across all producers. Unbounded. All members are thread-safe.
template <class T>
class BlockingCollection {
public:
    BlockingCollection() = default;
    BlockingCollection(const BlockingCollection&) = delete;
    BlockingCollection& operator=(const BlockingCollection&) = delete;
    ~BlockingCollection() { Dispose(); }

    // Throws std::logic_error after CompleteAdding, ObjectDisposedException after Dispose.
    void Add(T item) {
        if (!TryAdd(std::move(item))) throw std::logic_error("BlockingCollection: adding was completed");
    }
    // False after CompleteAdding; throws ObjectDisposedException after Dispose.
    bool TryAdd(T item) {
        {
            std::lock_guard lock(mutex_);
            ThrowIfDisposed();
            if (addingCompleted_) return false;
            items_.push_back(std::move(item));
        }
        changed_.notify_one();
        return true;
    }

    // Blocks for the oldest item. Throws OperationCanceledException when
    // `token` is cancelled first (at once when it already is),
    // std::logic_error when adding is completed and nothing is left, and
    // ObjectDisposedException when the queue is or becomes disposed.
    T Take(const CancellationToken& token = {}) {
        std::optional<T> item;
        if (!TakeUntil(item, std::nullopt, token))
            throw std::logic_error("BlockingCollection: adding was completed and the collection is empty");
        return std::move(*item);
    }
    // Non-blocking; false when empty.
    bool TryTake(T& out) {
        std::lock_guard lock(mutex_);
        ThrowIfDisposed();
        if (items_.empty()) return false;
        out = std::move(items_.front());
        items_.pop_front();
        return true;
    }
    // Waits up to `timeout`; false on time-out or when completed and empty.
    // Cancellation and disposal throw as in Take.
    bool TryTake(T& out, std::chrono::milliseconds timeout, const CancellationToken& token = {}) {
        std::optional<T> item;
        if (!TakeUntil(item, std::chrono::steady_clock::now() + timeout, token)) return false;
        out = std::move(*item);
        return true;
    }

    // No more items will be added; blocked takers finish once the queue is empty.
    void CompleteAdding() {
        {
            std::lock_guard lock(mutex_);
            addingCompleted_ = true;
        }
        changed_.notify_all();
    }
    bool IsAddingCompleted() const {
        std::lock_guard lock(mutex_);
        return addingCompleted_;
    }
    bool IsCompleted() const {
        std::lock_guard lock(mutex_);
        return addingCompleted_ && items_.empty();
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    // Drops the items and wakes every taker with ObjectDisposedException.
    // Idempotent.
    void Dispose() {
        std::deque<T> dropped;
        {
            std::lock_guard lock(mutex_);
            if (disposed_) return;
            disposed_ = true;
            dropped.swap(items_);
        }
        changed_.notify_all();
    }
    bool IsDisposed() const {
        std::lock_guard lock(mutex_);
        return disposed_;
    }

private:
    void ThrowIfDisposed() const {
        if (disposed_) throw ObjectDisposedException("BlockingCollection: used after Dispose");
    }

    bool TakeUntil(std::optional<T>& out, std::optional<std::chrono::steady_clock::time_point> deadline,
                   const CancellationToken& token) {
        token.ThrowIfCancellationRequested();
        CancellationTokenRegistration reg;
        if (token.CanBeCanceled()) {
            reg = token.Register([this] {
                // Take the lock so that a taker between its check and its wait sees the wake-up.
                { std::lock_guard lock(mutex_); }
                changed_.notify_all();
            });
        }
        std::unique_lock lock(mutex_);
        for (;;) {
            ThrowIfDisposed();
            if (!items_.empty()) {
                out.emplace(std::move(items_.front()));
                items_.pop_front();
                return true;
            }
            if (addingCompleted_) return false;
            if (token.IsCancellationRequested()) {
                lock.unlock();
                token.ThrowIfCancellationRequested();
            }
            if (deadline) {
                if (changed_.wait_until(lock, *deadline) == std::cv_status::timeout && items_.empty() && !disposed_)
                    return false;
            } else {
                changed_.wait(lock);
            }
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<T> items_;
    bool addingCompleted_ = false;
    bool disposed_ = false;
};

} // namespace engine::tasks
