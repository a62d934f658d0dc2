// Lock-free multi-producer multi-consumer queue (moodycamel underneath).
#pragma once

#include <concurrentqueue/concurrentqueue.h>

#include <cstddef>
#include <utility>

namespace engine::tasks {

// Items from one producer thread come out in the order that thread added
// them; items of different producers may interleave in any order. Never
// blocks; all members are thread-safe.
template <class T>
class ConcurrentQueue {
public:
    void Enqueue(T item) { queue_.enqueue(std::move(item)); }
    // False when the queue looked empty.
    bool TryDequeue(T& out) { return queue_.try_dequeue(out); }
    // Approximate while other threads add or take.
    std::size_t Count() const { return queue_.size_approx(); }
    bool IsEmpty() const { return queue_.size_approx() == 0; }
    // Removes everything currently visible; returns how many were dropped.
    std::size_t Clear() {
        std::size_t n = 0;
        T item;
        while (queue_.try_dequeue(item)) ++n;
        return n;
    }

private:
    moodycamel::ConcurrentQueue<T> queue_;
};

} // namespace engine::tasks
