/*
 * Checks the life of a task from start to result, fault or cancellation, then continuations,
 * coroutines, combinators, delays and the thread pool. Where intermediate states matter, a
 * ManualScheduler holds queued tasks until RunAll runs them on the test thread, so a status can be
 * read without a race. A TaskCompletionSource stands for work whose end the test chooses. The pool
 * tests use real workers and line them up with atomic flags.
 */
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/Thread.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/tasks/tests/ManualScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace engine::tasks {
namespace {

using testing::ManualScheduler;

TEST(Task, RunOnPoolReturnsResultOnNamedThread) {
    auto t = tasks::Run([] { return CurrentThreadName(); });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the worker's number varies.
    EXPECT_EQ(t.Result().rfind("ThreadPool-", 0), 0u) << t.Result();
    EXPECT_EQ(t.Status(), TaskStatus::RanToCompletion);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(t.Exception(), nullptr);
}

TEST(Task, StatusMovesFromWaitingToRunToCompletion) {
    ManualScheduler scheduler;
    int runs = 0;
    auto t = StartNew([&] { return ++runs; }, {}, TaskCreationOptions::LongRunning, &scheduler);
    EXPECT_EQ(t.Status(), TaskStatus::WaitingToRun);
    EXPECT_EQ(scheduler.RunAll(), 1);
    EXPECT_EQ(t.Status(), TaskStatus::RanToCompletion);
    EXPECT_EQ(t.Result(), 1);
    // RunAll counts the tasks it really ran, so 0 shows that a finished task is not queued or run
    // again.
    EXPECT_EQ(scheduler.RunAll(), 0);
    EXPECT_EQ(runs, 1);
}

TEST(Task, CreatedTaskRunsOnlyWhenStarted) {
    ManualScheduler scheduler;
    bool ran = false;
    Task<> t([&] { ran = true; });
    EXPECT_EQ(t.Status(), TaskStatus::Created);
    t.Start(scheduler);
    // Starting uses up the Created state, not running: the second Start is refused although the
    // body has not run yet.
    EXPECT_THROW(t.Start(scheduler), std::logic_error);
    scheduler.RunAll();
    EXPECT_TRUE(ran);
    Task<int> sync([] { return 5; });
    sync.RunSynchronously();
    EXPECT_EQ(sync.Result(), 5);
}

TEST(Task, ThrowingBodyFaultsAndWaitRethrowsOriginal) {
    auto t = tasks::Run([]() -> int { throw std::runtime_error("boom"); });
    // The inner try checks the message and rethrows, so the outer macro can check the type. Wait
    // and Result give back the original exception, not a wrapper around it.
    EXPECT_THROW(
        {
            try {
                t.Wait();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "boom");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(t.Status(), TaskStatus::Faulted);
    EXPECT_NE(t.Exception(), nullptr);
    EXPECT_THROW(t.Result(), std::runtime_error);
}

TEST(Task, CancelledTokenBeforeStartNeverRuns) {
    CancellationTokenSource cts;
    cts.Cancel();
    ManualScheduler scheduler;
    bool ran = false;
    auto t = StartNew([&] { ran = true; }, cts.Token(), TaskCreationOptions::None, &scheduler);
    EXPECT_EQ(t.Status(), TaskStatus::Canceled);
    // With a token cancelled beforehand the task never reaches the scheduler. Cancellation is not
    // a fault, so Exception() stays null even though Wait throws.
    EXPECT_EQ(scheduler.Count(), 0u);
    EXPECT_THROW(t.Wait(), TaskCanceledException);
    EXPECT_EQ(t.Exception(), nullptr);
    auto pool = tasks::Run([&] { ran = true; }, cts.Token());
    EXPECT_THROW(pool.Wait(), TaskCanceledException);
    EXPECT_FALSE(ran);
}

TEST(Task, TokenCancelledWhileQueuedEndsCanceled) {
    CancellationTokenSource cts;
    ManualScheduler scheduler;
    bool ran = false;
    auto t = StartNew([&] { ran = true; }, cts.Token(), TaskCreationOptions::None, &scheduler);
    EXPECT_EQ(t.Status(), TaskStatus::WaitingToRun);
    cts.Cancel();
    EXPECT_EQ(t.Status(), TaskStatus::Canceled);
    // The cancelled task is still in the scheduler's queue. RunAll takes it out, but executing it
    // is refused, so it is not counted.
    EXPECT_EQ(scheduler.RunAll(), 0);
    EXPECT_FALSE(ran);
}

// Both bodies throw the same exception type; the token inside it decides. Task a was started with
// the token it throws for and ends Canceled, while b was started without one, so the same throw
// counts as a fault.
TEST(Task, OwnTokenCancellationInsideBodyEndsCanceledOtherTokenFaults) {
    CancellationTokenSource own;
    CancellationTokenSource other;
    ManualScheduler scheduler;
    auto a = StartNew(
        [&] {
            own.Cancel();
            own.Token().ThrowIfCancellationRequested();
        },
        own.Token(), TaskCreationOptions::None, &scheduler);
    auto b = StartNew(
        [&] {
            other.Cancel();
            other.Token().ThrowIfCancellationRequested();
        },
        {}, TaskCreationOptions::None, &scheduler);
    scheduler.RunAll();
    EXPECT_EQ(a.Status(), TaskStatus::Canceled);
    EXPECT_EQ(b.Status(), TaskStatus::Faulted);
}

TEST(Task, QueueFailureFaultsTask) {
    ManualScheduler scheduler;
    // QueueTask now throws. The exception has to end up in the task, where a waiter sees it, and
    // not come out of StartNew.
    scheduler.failQueue = true;
    auto t = StartNew([] { return 1; }, {}, TaskCreationOptions::None, &scheduler);
    EXPECT_EQ(t.Status(), TaskStatus::Faulted);
    EXPECT_THROW(t.Wait(), std::runtime_error);
}

TEST(TaskContinuation, ThrowingContinuationFaultsOnlyItself) {
    ManualScheduler scheduler;
    auto source = StartNew([] { return 2; }, {}, TaskCreationOptions::None, &scheduler);
    auto bad = source.ContinueWith([](Task<int>) -> int { throw std::logic_error("continuation failed"); },
                                   TaskContinuationOptions::None, &scheduler);
    auto after = bad.ContinueWith([](Task<int> t) { return t.IsFaulted(); }, TaskContinuationOptions::None, &scheduler);
    // A continuation is not handed to its scheduler until its antecedent has ended. One RunAll is
    // still enough for the chain of three, because it also runs tasks queued while it is draining.
    EXPECT_EQ(bad.Status(), TaskStatus::WaitingForActivation);
    scheduler.RunAll();
    EXPECT_EQ(source.Result(), 2);
    EXPECT_EQ(bad.Status(), TaskStatus::Faulted);
    EXPECT_THROW(bad.Wait(), std::logic_error);
    EXPECT_TRUE(after.Result());
}

// A continuation ruled out by its options must end Canceled instead of staying pending, so anyone
// waiting on it is released. Each case gets its own scheduler and antecedent.
TEST(TaskContinuation, OptionsExcludeByAntecedentOutcome) {
    struct Case {
        const char* name;
        bool antecedentFails;
        TaskContinuationOptions options;
        TaskStatus expected;
    };
    const Case cases[] = {
        {"only-on-success after success", false, TaskContinuationOptions::OnlyOnRanToCompletion,
         TaskStatus::RanToCompletion},
        {"only-on-success after fault", true, TaskContinuationOptions::OnlyOnRanToCompletion, TaskStatus::Canceled},
        {"only-on-faulted after fault", true, TaskContinuationOptions::OnlyOnFaulted, TaskStatus::RanToCompletion},
        {"only-on-faulted after success", false, TaskContinuationOptions::OnlyOnFaulted, TaskStatus::Canceled},
        {"none after fault", true, TaskContinuationOptions::None, TaskStatus::RanToCompletion},
    };
    for (const auto& c : cases) {
        ManualScheduler scheduler;
        auto source = StartNew(
            [fail = c.antecedentFails] {
                if (fail) throw std::runtime_error("x");
            },
            {}, TaskCreationOptions::None, &scheduler);
        auto next = source.ContinueWith([] {}, c.options, &scheduler);
        scheduler.RunAll();
        EXPECT_EQ(next.Status(), c.expected) << c.name;
    }
}

// On a finished task the continuation is queued right away and needs a RunAll, giving 7 + 1 = 8.
// With ExecuteSynchronously and a scheduler that allows inlining it has finished by the time
// ContinueWith returns, giving 7 + 2 = 9.
TEST(TaskContinuation, AddedAfterCompletionStillRunsAndSynchronousRunsInline) {
    auto done = FromResult(7);
    ManualScheduler scheduler;
    auto queued = done.ContinueWith([](Task<int> t) { return t.Result() + 1; }, TaskContinuationOptions::None,
                                    &scheduler);
    EXPECT_EQ(scheduler.RunAll(), 1);
    EXPECT_EQ(queued.Result(), 8);
    scheduler.allowInline = true;
    auto inlined = done.ContinueWith([](Task<int> t) { return t.Result() + 2; },
                                     TaskContinuationOptions::ExecuteSynchronously, &scheduler);
    EXPECT_TRUE(inlined.IsCompleted());
    EXPECT_EQ(inlined.Result(), 9);
}

TEST(TaskContinuation, TokenCancelledBeforeAntecedentEndsCanceled) {
    TaskCompletionSource<int> tcs;
    CancellationTokenSource cts;
    bool ran = false;
    // The token belongs to the continuation, not to the antecedent: cancelling it ends next while
    // tcs is still pending, and the result set later must not bring it back.
    auto next = tcs.Task().ContinueWith([&] { ran = true; }, cts.Token());
    cts.Cancel();
    EXPECT_EQ(next.Status(), TaskStatus::Canceled);
    tcs.SetResult(1);
    EXPECT_FALSE(ran);
}

// The first completion settles the task. After that the Try forms return false and the plain forms
// throw, and the stored value stays "a".
TEST(TaskCompletionSource, FirstCompletionWins) {
    TaskCompletionSource<std::string> tcs;
    auto t = tcs.Task();
    EXPECT_EQ(t.Status(), TaskStatus::WaitingForActivation);
    // A zero timeout only polls, so a pending task gives false at once.
    EXPECT_FALSE(t.Wait(std::chrono::milliseconds(0)));
    tcs.SetResult("a");
    EXPECT_FALSE(tcs.TrySetResult("b"));
    EXPECT_FALSE(tcs.TrySetCanceled());
    EXPECT_THROW(tcs.SetException(std::make_exception_ptr(std::runtime_error("late"))), std::logic_error);
    EXPECT_EQ(t.Result(), "a");

    TaskCompletionSource<> v;
    v.SetCanceled();
    EXPECT_TRUE(v.Task().IsCanceled());
}

TEST(TaskCompletionSource, WaitWithTokenThrowsWhenTokenWins) {
    TaskCompletionSource<int> tcs;
    CancellationTokenSource cts;
    cts.Cancel();
    // Nothing ever completes tcs, so the token is the only thing that can end this wait.
    EXPECT_THROW(tcs.Task().Wait(cts.Token()), OperationCanceledException);
}

// co_await binds tighter than +, so one is added to the awaited value, not to the task.
Task<int> AddOne(Task<int> input) { co_return co_await input + 1; }

// Tasks are taken by value so that the coroutine frame holds its own handles; references could
// dangle once the caller goes on after the first suspension.
Task<int> SumTwo(Task<int> a, Task<int> b) {
    int x = co_await a;
    int y = co_await AddOne(b);
    co_return x + y;
}

// The throw comes after a possible suspension, when the caller may be long gone, so the exception
// has to travel in the returned task.
Task<> ThrowAfterAwait(Task<> input) {
    co_await input;
    throw std::runtime_error("after await");
}

Task<std::string> CatchInside(Task<int> failing) {
    try {
        co_await failing;
    } catch (const std::runtime_error& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "none";
}

TEST(TaskCoroutine, AwaitsPendingAndCompletedTasks) {
    TaskCompletionSource<int> a;
    auto sum = SumTwo(a.Task(), FromResult(10));
    EXPECT_EQ(sum.Status(), TaskStatus::WaitingForActivation);
    a.SetResult(5);
    // The coroutine stopped at its first await. Setting 5 resumes it: x = 5, y = 10 + 1 = 11, sum
    // 16.
    EXPECT_EQ(sum.Result(), 16);
}

TEST(TaskCoroutine, ExceptionsAndCancellationFlowThroughAwait) {
    TaskCompletionSource<> gate;
    auto t = ThrowAfterAwait(gate.Task());
    gate.SetResult();
    // Read straight after SetResult without a wait, so the coroutine must resume and throw within
    // that call.
    EXPECT_EQ(t.Status(), TaskStatus::Faulted);
    EXPECT_THROW(t.Wait(), std::runtime_error);

    auto caught = CatchInside(FromException<int>(std::make_exception_ptr(std::runtime_error("bad"))));
    EXPECT_EQ(caught.Result(), "caught bad");

    auto canceled = AddOne(FromCanceled<int>());
    // Awaiting a cancelled task passes the cancellation on, so the outer task ends Canceled and
    // not Faulted.
    EXPECT_EQ(canceled.Status(), TaskStatus::Canceled);
}

Task<std::string> ThreadNamesAcrossAwait(Task<> gate) {
    std::string before = CurrentThreadName();
    co_await gate;
    co_return before + "|" + CurrentThreadName();
}

TEST(TaskCoroutine, ResumesOnTheSchedulerItStartedOn) {
    ManualScheduler scheduler;
    TaskCompletionSource<> gate;
    Task<std::string> inner;
    SetCurrentThreadName("test-main");
    // The coroutine's task is kept in inner because outer ends as soon as the coroutine first
    // suspends. Starting it inside a scheduled task is what ties its resumption to this scheduler.
    auto outer = StartNew([&] { inner = ThreadNamesAcrossAwait(gate.Task()); }, {}, TaskCreationOptions::None,
                          &scheduler);
    scheduler.RunAll();
    ASSERT_TRUE(outer.IsCompletedSuccessfully());
    // Completed on a pool thread; the rest of the coroutine waits for the scheduler.
    tasks::Run([&] { gate.SetResult(); }).Wait();
    EXPECT_FALSE(inner.IsCompleted());
    EXPECT_EQ(scheduler.RunAll(), 1);
    // Both halves name the test thread: RunAll ran the first part and also the rest, although a
    // pool thread opened the gate.
    EXPECT_EQ(inner.Result(), "test-main|test-main");
}

TEST(TaskCombinators, WhenAllKeepsOrderAndReportsFirstFault) {
    TaskCompletionSource<int> a, b;
    // b finishes first, yet the results follow the order of the inputs, {1, 2}.
    auto all = WhenAll(std::vector<Task<int>>{a.Task(), b.Task()});
    b.SetResult(2);
    EXPECT_FALSE(all.IsCompleted());
    a.SetResult(1);
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2}));

    // A fault outranks a cancellation even when the cancelled task comes first in the list. With
    // no fault, one cancelled task makes the whole Canceled, and an empty list succeeds at once.
    auto mixed = WhenAll(std::vector<Task<>>{FromCanceled(), FromException(std::make_exception_ptr(std::logic_error("f"))),
                                              CompletedTask()});
    EXPECT_EQ(mixed.Status(), TaskStatus::Faulted);
    EXPECT_THROW(mixed.Wait(), std::logic_error);
    EXPECT_TRUE(WhenAll(std::vector<Task<>>{CompletedTask(), FromCanceled()}).IsCanceled());
    EXPECT_TRUE(WhenAll(std::vector<Task<>>{}).IsCompletedSuccessfully());
}

TEST(TaskCombinators, WhenAnyGivesFirstFinished) {
    TaskCompletionSource<> a, b;
    auto any = WhenAny({a.Task(), b.Task()});
    b.SetResult();
    ASSERT_TRUE(any.IsCompleted());
    // The result is the finished task itself, compared by identity. An empty list has no task that
    // could finish first, so it is refused.
    EXPECT_TRUE(any.Result() == b.Task());
    EXPECT_THROW(WhenAny({}), std::invalid_argument);
}

TEST(TaskCombinators, RunUnwrapsReturnedTask) {
    TaskCompletionSource<int> inner;
    auto t = tasks::Run([&] { return inner.Task(); });
    // The function returns a task, but the caller gets Task<int>, not a task of a task, and it
    // completes only when the inner one does.
    static_assert(std::is_same_v<decltype(t), Task<int>>);
    inner.SetResult(3);
    EXPECT_EQ(t.Result(), 3);
}

// Unwrap passes on the outer task's outcome, then the inner one's, for tasks
// with and without a result.
TEST(TaskCombinators, UnwrapPassesOnEveryOutcome) {
    enum class End { Result, Fault, Cancel };
    struct Case {
        End outer;
        End inner;
        TaskStatus expected;
    };
    // When the outer task fails, the inner outcome must not count, so those rows pair it with an
    // inner success.
    const Case cases[] = {
        {End::Result, End::Result, TaskStatus::RanToCompletion},
        {End::Result, End::Fault, TaskStatus::Faulted},
        {End::Result, End::Cancel, TaskStatus::Canceled},
        {End::Fault, End::Result, TaskStatus::Faulted},
        {End::Cancel, End::Result, TaskStatus::Canceled},
    };
    // The pack is empty for a source without a result, which turns the last call into SetResult();
    // on a fault or cancellation the value is ignored.
    auto finish = [](auto& source, End end, auto... value) {
        if (end == End::Fault)
            source.SetException(std::make_exception_ptr(std::runtime_error("x")));
        else if (end == End::Cancel)
            source.SetCanceled();
        else
            source.SetResult(value...);
    };
    for (const Case& c : cases) {
        TaskCompletionSource<Task<int>> outerInt;
        TaskCompletionSource<int> innerInt;
        TaskCompletionSource<Task<void>> outerVoid;
        TaskCompletionSource<void> innerVoid;
        Task<int> withResult = Unwrap(outerInt.Task());
        Task<void> withoutResult = Unwrap(outerVoid.Task());
        // The outer tasks end while the inner ones are still pending, so Unwrap has to go on to
        // wait for the inner task. When the outer one fails, its inner handle is never passed on.
        finish(outerInt, c.outer, Task<int>(innerInt.Task()));
        finish(outerVoid, c.outer, Task<void>(innerVoid.Task()));
        finish(innerInt, c.inner, 5);
        finish(innerVoid, c.inner);
        EXPECT_EQ(withResult.Status(), c.expected);
        EXPECT_EQ(withoutResult.Status(), c.expected);
        if (c.expected == TaskStatus::RanToCompletion) {
            EXPECT_EQ(withResult.Result(), 5);
        }
    }
}

TEST(TaskDelay, CompletesAndCancels) {
    EXPECT_TRUE(Delay(std::chrono::milliseconds(0)).IsCompletedSuccessfully());
    Delay(std::chrono::milliseconds(1)).Wait();

    CancellationTokenSource cts;
    // A delay of -1 ms has no end of its own and finishes only through its token; other negative
    // values are rejected, as -2 shows below.
    auto forever = Delay(std::chrono::milliseconds(-1), cts.Token());
    auto long_ = Delay(std::chrono::hours(1), cts.Token());
    EXPECT_FALSE(forever.IsCompleted());
    cts.Cancel();
    EXPECT_TRUE(forever.IsCanceled());
    EXPECT_TRUE(long_.IsCanceled());
    EXPECT_THROW(Delay(std::chrono::milliseconds(-2)), std::invalid_argument);
}

TEST(TaskDelay, CancelAfterCancelsFromTimerThread) {
    CancellationTokenSource cts(std::chrono::milliseconds(1));
    // This delay never ends by itself, so Wait can return only because the source cancels itself
    // after 1 ms.
    auto waiting = Delay(std::chrono::milliseconds(-1), cts.Token());
    EXPECT_THROW(waiting.Wait(), TaskCanceledException);
    EXPECT_TRUE(cts.IsCancellationRequested());
}

TEST(ThreadPool, ShutdownWithQueuedWorkJoinsAndCancelsTheRest) {
    ThreadPool pool("TestPool", 1);
    // Shutdown is held back until this is set. Without it the pool could stop before the blocker
    // ran and cancel it too, and its Result would throw.
    std::atomic<bool> started{false};
    auto blocker = StartNew(
        [&] {
            started = true;
            while (!pool.IsShuttingDown()) std::this_thread::yield();
            return CurrentThreadName();
        },
        {}, TaskCreationOptions::None, &pool.Scheduler());
    std::vector<Task<>> queued;
    // The only worker is held by the blocker until shutdown begins, so these 50 tasks and the
    // plain function are surely still queued when the pool drops them.
    for (int i = 0; i < 50; ++i) queued.push_back(StartNew([] {}, {}, TaskCreationOptions::None, &pool.Scheduler()));
    std::atomic<int> plainRuns{0};
    EXPECT_TRUE(pool.Post([&] { ++plainRuns; }));
    while (!started) std::this_thread::yield();
    pool.Shutdown();
    EXPECT_EQ(blocker.Result(), "TestPool-1");
    for (const auto& t : queued) EXPECT_EQ(t.Status(), TaskStatus::Canceled);
    EXPECT_EQ(plainRuns, 0);
    EXPECT_FALSE(pool.Post([] {}));
    auto late = StartNew([] {}, {}, TaskCreationOptions::None, &pool.Scheduler());
    EXPECT_TRUE(late.IsCanceled());
    pool.Shutdown();  // idempotent
}

// With a single worker nobody else can run the inner task, so waiting for it must execute it on
// the waiting thread; otherwise the test would hang. The nested case repeats this on the default
// pool: 4 + 1 = 5.
TEST(ThreadPool, WaitOnOwnWorkerRunsQueuedWorkInline) {
    ThreadPool pool("Single", 1);
    auto outer = StartNew(
        [&] {
            auto inner = StartNew([] { return 4; }, {}, TaskCreationOptions::None, &pool.Scheduler());
            return inner.Result();
        },
        {}, TaskCreationOptions::None, &pool.Scheduler());
    EXPECT_EQ(outer.Result(), 4);
    pool.Shutdown();
    auto nested = tasks::Run([] { return tasks::Run([] { return 4; }).Result() + tasks::Run([] { return 1; }).Result(); });
    EXPECT_EQ(nested.Result(), 5);
}

} // namespace
} // namespace engine::tasks

namespace engine::tasks {
namespace {

TEST(ThreadPool, TimedShutdownGivesUpOnBlockedWork) {
    // Heap-allocated and never freed when the shutdown gives up: the detached
    // worker still uses it.
    static auto* abandoned = new std::vector<ThreadPool*>();
    ThreadPool* pool = abandoned->emplace_back(new ThreadPool("Blocked", 2));
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    auto blocked = StartNew(
        [&] {
            started = true;
            while (!release) std::this_thread::yield();
        },
        {}, TaskCreationOptions::None, &pool->Scheduler());
    auto queued = StartNew([] {}, {}, TaskCreationOptions::None, &pool->Scheduler());
    while (!started) std::this_thread::yield();
    // release is still false, so one worker is certainly busy and the zero timeout must give up.
    EXPECT_FALSE(pool->Shutdown(std::chrono::milliseconds(0)));
    release = true;
    // The body refers to locals of this test, so it has to finish before they go out of scope.
    blocked.Wait();
    // The second worker may have run this task before the shutdown, or the shutdown cancelled it;
    // both outcomes are valid, so only completion is checked.
    EXPECT_TRUE(queued.IsCompleted());
    // The detached worker may still be leaving its loop: the pool is never freed.

    ThreadPool idle("Idle", 3);
    // The ten seconds are an upper limit: the call returns as soon as the three idle workers have
    // left their loops.
    EXPECT_TRUE(idle.Shutdown(std::chrono::seconds(10)));
}

} // namespace
} // namespace engine::tasks

namespace engine::tasks {
namespace {

Task<std::string> NameAfterAwait(Task<> gate) {
    co_await gate;
    co_return CurrentThreadName();
}

TEST(TaskCoroutine, ThreadContextCarriesAwaitsBackOutsideTasks) {
    ManualScheduler mainThread;
    TaskScheduler::SetThreadContext(&mainThread);
    SetCurrentThreadName("ctx-main");
    TaskCompletionSource<> gate;
    auto t = NameAfterAwait(gate.Task());
    // Cleared once the coroutine has suspended: the context in force at the await counts, not the
    // one at the resumption. It also must not outlive the local scheduler it points to.
    TaskScheduler::SetThreadContext(nullptr);
    tasks::Run([&] { gate.SetResult(); }).Wait();
    EXPECT_FALSE(t.IsCompleted());
    EXPECT_EQ(mainThread.RunAll(), 1);
    EXPECT_EQ(t.Result(), "ctx-main");

    TaskCompletionSource<> free;
    // With no context and no running task there is nowhere to return to, so the coroutine goes on
    // inside SetResult on the pool thread and reports that thread's name.
    auto inlineResume = NameAfterAwait(free.Task());
    tasks::Run([&] { free.SetResult(); }).Wait();
    EXPECT_EQ(inlineResume.Result().rfind("ThreadPool-", 0), 0u);
}

TEST(Task, EmptyHandlesAreRefused) {
    Task<int> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_THROW(WhenAll(std::vector<Task<int>>{empty}), std::invalid_argument);
    EXPECT_THROW(empty.Wait(), std::logic_error);
    EXPECT_THROW((void)empty.Status(), std::logic_error);
    // The call itself does not throw: the error is raised inside the coroutine and stored in the
    // task it returns.
    auto awaitedEmpty = AddOne(empty);
    EXPECT_TRUE(awaitedEmpty.IsFaulted());
    EXPECT_THROW(awaitedEmpty.Wait(), std::logic_error);
}

} // namespace
} // namespace engine::tasks

namespace engine::tasks {
namespace {

// Every worker must take part in a burst: each item waits until all have
// started, which only works when the burst is spread over all workers.
TEST(ThreadPool, BurstRunsOnAllWorkers) {
    constexpr int workers = 4;
    ThreadPool pool("Wide", workers);
    // Later rounds find the workers already started and out of work, so waking them is covered as
    // well as starting them.
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> started{0};
        std::vector<Task<bool>> items;
        for (int i = 0; i < workers; ++i) {
            items.push_back(StartNew(
                [&] {
                    ++started;
                    // Hang guard only: the assertion is on the flag, not on time.
                    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while (started.load() < workers && std::chrono::steady_clock::now() < giveUp)
                        std::this_thread::yield();
                    return started.load() == workers;
                },
                {}, TaskCreationOptions::None, &pool.Scheduler()));
        }
        // Each result is read before the round ends, because the bodies refer to this round's
        // started counter.
        for (auto& t : items) EXPECT_TRUE(t.Result()) << "round " << round;
    }
}

} // namespace
} // namespace engine::tasks
