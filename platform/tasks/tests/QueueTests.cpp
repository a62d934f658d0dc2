/*
 * Checks the order in which items leave the two queues and how a take ends when no item will come:
 * by cancellation, completion or disposal. Tests with a taker thread act without waiting for it to
 * block, so their expectations must hold whichever side gets there first.
 */
#include "platform/tasks/BlockingCollection.h"
#include "platform/tasks/ConcurrentQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace engine::tasks {
namespace {

TEST(BlockingCollection, FifoAcrossProducers) {
    BlockingCollection<int> q;
    for (int i = 0; i < 5; ++i) q.Add(i);
    EXPECT_EQ(q.Count(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(q.Take(), i);
    int out = -1;
    EXPECT_FALSE(q.TryTake(out));
    EXPECT_FALSE(q.TryTake(out, std::chrono::milliseconds(0)));
}

TEST(BlockingCollection, TakeWithTokenStopsOnCancel) {
    BlockingCollection<std::string> q;
    CancellationTokenSource before;
    before.Cancel();
    q.Add("kept");
    // A cancelled token wins even over an item that is ready, and the item stays in the queue.
    EXPECT_THROW(q.Take(before.Token()), OperationCanceledException);
    EXPECT_EQ(q.Count(), 1u);

    BlockingCollection<std::string> empty;
    CancellationTokenSource later;
    std::thread taker([&] { EXPECT_THROW(empty.Take(later.Token()), OperationCanceledException); });
    later.Cancel();
    taker.join();
}

TEST(BlockingCollection, BlockedTakerGetsTheItem) {
    BlockingCollection<int> q;
    std::atomic<int> got{0};
    std::thread taker([&] { got = q.Take(); });
    q.Add(42);
    taker.join();
    EXPECT_EQ(got, 42);
}

TEST(BlockingCollection, CompleteAddingDrainsThenEnds) {
    BlockingCollection<int> q;
    q.Add(1);
    q.CompleteAdding();
    EXPECT_FALSE(q.TryAdd(2));
    EXPECT_THROW(q.Add(2), std::logic_error);
    // Completed means closed for adding and also empty, so this turns true only after the last
    // item is taken.
    EXPECT_FALSE(q.IsCompleted());
    EXPECT_EQ(q.Take(), 1);
    EXPECT_TRUE(q.IsCompleted());
    EXPECT_THROW(q.Take(), std::logic_error);
    int out;
    // On a completed queue the timed form reports false where Take throws.
    EXPECT_FALSE(q.TryTake(out, std::chrono::milliseconds(1)));
}

TEST(BlockingCollection, DisposeWakesTakersAndRefusesUse) {
    BlockingCollection<int> q;
    std::thread taker([&] { EXPECT_THROW(q.Take(), ObjectDisposedException); });
    q.Dispose();
    taker.join();
    EXPECT_THROW(q.Add(1), ObjectDisposedException);
    EXPECT_TRUE(q.IsDisposed());
}

TEST(ConcurrentQueue, KeepsEachProducersOrder) {
    ConcurrentQueue<std::pair<int, int>> q;
    constexpr int perProducer = 2000;
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i) q.Enqueue({p, i});
        });
    }
    for (auto& t : producers) t.join();
    // Producers may interleave freely, so next[p] tracks the number expected from producer p
    // alone. All producers are joined by now, so a failed dequeue means the queue is empty, after
    // 4 * 2000 = 8000 items.
    std::vector<int> next(4, 0);
    std::pair<int, int> item;
    int total = 0;
    while (q.TryDequeue(item)) {
        EXPECT_EQ(item.second, next[static_cast<std::size_t>(item.first)]++);
        ++total;
    }
    EXPECT_EQ(total, 4 * perProducer);
    EXPECT_TRUE(q.IsEmpty());
    q.Enqueue({0, 0});
    EXPECT_EQ(q.Clear(), 1u);
}

} // namespace
} // namespace engine::tasks
