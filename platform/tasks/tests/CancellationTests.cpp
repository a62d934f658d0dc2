/*
 * Checks what cancelling a source does to its tokens, registered callbacks and linked sources,
 * first on one thread and then with several threads competing. Most tests register lambdas that
 * record into captured locals, cancel the source and compare the record. Registrations are kept in
 * named variables because a callback stays registered only as long as its registration object.
 */
#include "platform/tasks/CancellationToken.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine::tasks {
namespace {

TEST(CancellationToken, NoneAndFixedTokens) {
    // A default token has no source that could cancel it, so registering on it is allowed but
    // never runs the callback.
    CancellationToken none;
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    bool ran = false;
    auto reg = none.Register([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
    EXPECT_TRUE(CancellationToken(true).IsCancellationRequested());
    EXPECT_THROW(CancellationToken(true).ThrowIfCancellationRequested(), OperationCanceledException);
    EXPECT_TRUE(CancellationToken::None() == none);
}

TEST(CancellationToken, CallbacksRunOnceNewestFirst) {
    CancellationTokenSource cts;
    std::string order;
    auto a = cts.Token().Register([&] { order += "a"; });
    auto b = cts.Token().Register([&] { order += "b"; });
    auto c = cts.Token().Register([&] { order += "c"; });
    // Disposed before the cancel, so newest first gives "ca" instead of "cba". The second Cancel
    // adds nothing.
    b.Dispose();
    cts.Cancel();
    cts.Cancel();
    EXPECT_EQ(order, "ca");
    EXPECT_TRUE(cts.Token().IsCancellationRequested());
    // Registering on a cancelled token runs the callback at once.
    auto late = cts.Token().Register([&] { order += "late"; });
    EXPECT_EQ(order, "calate");
    try {
        cts.Token().ThrowIfCancellationRequested();
        FAIL() << "expected a throw";
    } catch (const OperationCanceledException& e) {
        // The exception carries the token it came from, so a catcher can tell whose cancellation
        // it was.
        EXPECT_TRUE(e.CancellationToken() == cts.Token());
    }
}

TEST(CancellationToken, RegistrationEndsWithItsScope) {
    CancellationTokenSource cts;
    int runs = 0;
    { auto reg = cts.Token().Register([&] { ++runs; }); }
    auto kept = cts.Token().Register([&] { ++runs; });
    // Moving hands the registration over: the callback stays registered once, and the one that
    // ended with its block adds nothing, so runs is 1.
    auto moved = std::move(kept);
    cts.Cancel();
    EXPECT_EQ(runs, 1);
}

TEST(CancellationToken, ThrowingCallbacksDoNotStopTheOthers) {
    CancellationTokenSource one;
    int runs = 0;
    auto a = one.Token().Register([&] { ++runs; });
    // Registered last and so called first; runs still reaches 1, which shows that the older
    // callback is called after the throw. A lone exception leaves Cancel with its own type, while
    // two arrive together in an AggregateException.
    auto b = one.Token().Register([] { throw std::runtime_error("first"); });
    EXPECT_THROW(one.Cancel(), std::runtime_error);
    EXPECT_EQ(runs, 1);

    CancellationTokenSource two;
    auto c = two.Token().Register([] { throw std::runtime_error("x"); });
    auto d = two.Token().Register([] { throw std::logic_error("y"); });
    try {
        two.Cancel();
        FAIL() << "expected AggregateException";
    } catch (const AggregateException& e) {
        EXPECT_EQ(e.InnerExceptions().size(), 2u);
        EXPECT_EQ(e.Flatten().size(), 2u);
    }
}

TEST(CancellationToken, LinkedSourceFollowsAnyParent) {
    CancellationTokenSource a, b;
    auto linked = CancellationTokenSource::CreateLinkedTokenSource(a.Token(), b.Token());
    bool ran = false;
    auto reg = linked.Token().Register([&] { ran = true; });
    EXPECT_FALSE(linked.IsCancellationRequested());
    b.Cancel();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(linked.IsCancellationRequested());
    EXPECT_FALSE(a.IsCancellationRequested());

    auto already = CancellationTokenSource::CreateLinkedTokenSource({b.Token()});
    EXPECT_TRUE(already.IsCancellationRequested());

    CancellationTokenSource parent;
    // An empty token is accepted among the parents. Dispose cuts the link, so the parent's cancel
    // no longer arrives, yet the source can still be cancelled directly.
    auto detached = CancellationTokenSource::CreateLinkedTokenSource({parent.Token(), CancellationToken()});
    detached.Dispose();
    parent.Cancel();
    EXPECT_FALSE(detached.IsCancellationRequested());
    detached.Cancel();
    EXPECT_TRUE(detached.IsCancellationRequested());
}

// Dispose must not return while the callback runs on another thread, or the caller could free
// state the callback still uses.
TEST(CancellationToken, DisposeWaitsForARunningCallback) {
    CancellationTokenSource cts;
    std::atomic<bool> entered{false}, release{false}, finished{false};
    auto reg = std::make_unique<CancellationTokenRegistration>(cts.Token().Register([&] {
        entered = true;
        while (!release) std::this_thread::yield();
        finished = true;
    }));
    std::thread canceller([&] { cts.Cancel(); });
    while (!entered) std::this_thread::yield();
    std::thread disposer([&] {
        reg->Dispose();
        EXPECT_TRUE(finished.load());
    });
    // Dispose may begin before or after this store; in both cases finished has to be true once it
    // returns.
    release = true;
    disposer.join();
    canceller.join();
}

TEST(CancellationToken, ConcurrentRegisterAndCancelRunEveryCallbackOnce) {
    for (int round = 0; round < 20; ++round) {
        CancellationTokenSource cts;
        std::atomic<int> runs{0};
        std::vector<CancellationTokenRegistration> regs(200);
        std::thread registrar([&] {
            // A callback registered before the cancel is run by Cancel, a later one by Register
            // itself. Both ways count once, so the total is 200 wherever the cancel falls.
            for (auto& r : regs) r = cts.Token().Register([&] { ++runs; });
        });
        std::thread canceller([&] { cts.Cancel(); });
        registrar.join();
        canceller.join();
        EXPECT_EQ(runs.load(), 200);
    }
}

} // namespace
} // namespace engine::tasks
