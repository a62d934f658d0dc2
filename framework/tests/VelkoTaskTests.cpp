/*
 * Checks where work runs and how its failures surface, for pool tasks, main-thread tasks, threaded
 * waits and the shared cancellation. Pool work is awaited through Result, while work sent to the
 * main thread from elsewhere completes when the test calls VelkoEngine::Update. Waits are polled
 * through keepWaiting until they end. Failures are counted in a ScopedRecording, which has to
 * exist before the failing work starts. Promises and shared futures hold workers in place where a
 * test depends on the order of events.
 */
#include "framework/SharedCancellation.h"
#include "framework/TaskYield.h"
#include "framework/VelkoTask.h"
#include "framework/WaitForThreadedTask.h"
#include "framework/tests/LoggerTestSupport.h"
#include "platform/tasks/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace VelkoCore {
namespace {

using Level = Logger::VerboseTypes;
using engine::tasks::Task;
using testing::PumpUntil;
using testing::ScopedRecording;

class VelkoTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An engine left initialised by earlier code is ended first, so that each test starts from
        // a fresh Init.
        if (VelkoEngine::IsInitialized()) {
            VelkoEngine::Exit();
        }
        VelkoEngine::Init();
    }
    void TearDown() override { VelkoEngine::Exit(); }
};

TEST_F(VelkoTaskTest, StartNewTaskRunsOnThePoolAndGivesTheResult)
{
    const std::thread::id main = std::this_thread::get_id();
    Task<std::thread::id> task = VelkoTask::StartNewTask([] { return std::this_thread::get_id(); });
    EXPECT_NE(task.Result(), main);
    EXPECT_EQ(VelkoTask::StartNewTask([] { return 42; }).Result(), 42);
}

TEST_F(VelkoTaskTest, AThrowingFunctionGivesTheDefaultAndOneCoreEntry)
{
    ScopedRecording recording;
    Task<int> task = VelkoTask::StartNewTask([]() -> int { throw std::runtime_error("pool work failed"); });
    // The fault does not reach the caller: the task succeeds with int's default value, 0, and the
    // log entry is the sole trace of the error.
    EXPECT_EQ(task.Result(), 0);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(recording->Count(Level::Exception), 1);
    EXPECT_EQ(recording->Count(Level::Exception, "pool work failed"), 1);
    EXPECT_EQ(recording->Lines().front().tag, "CORE");
}

TEST_F(VelkoTaskTest, AFunctionReturningAFailedTaskGivesThatTask)
{
    ScopedRecording recording;
    // The function returns a task, so the result is a task within a task. The outer one gives the
    // inner one unchanged, and the inner failure is still logged although the function itself did
    // not throw.
    Task<Task<int>> task = VelkoTask::StartNewTask([] {
        return engine::tasks::FromException<int>(std::make_exception_ptr(std::runtime_error("inner failed")));
    });
    const Task<int>& inner = task.Result();
    ASSERT_TRUE(inner.IsValid());
    EXPECT_TRUE(inner.IsFaulted());
    EXPECT_EQ(recording->Count(Level::Exception, "inner failed"), 1);

    Task<Task<int>> ok = VelkoTask::StartNewTask([] { return engine::tasks::FromResult(7); });
    EXPECT_EQ(ok.Result().Result(), 7);
}

TEST_F(VelkoTaskTest, WorkNotStartedBeforeCleanupEndsWithTheDefaultAndALoggedCancellation)
{
    // Occupy every pool worker so that the next task stays queued. Work is
    // not spread evenly over the workers, so blockers are added until every
    // worker runs one.
    const int workers = engine::tasks::ThreadPool::Default().ThreadCount();
    std::atomic<int> started{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<Task<void>> blockers;
    while (started.load() < workers) {
        // If the count has not moved after 50 ms, the new blocker is probably queued behind a busy
        // worker, and the outer loop adds another.
        const int before = started.load();
        // The future is captured by value, so each blocker has its own handle to wait on; started
        // is captured by reference and must outlive them all.
        blockers.push_back(engine::tasks::Run([&started, released] {
            ++started;
            released.wait();
        }));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        while (started.load() == before && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
    }

    ScopedRecording recording;
    std::atomic<bool> ran{false};
    Task<int> queued = VelkoTask::StartNewTask([&] {
        ran = true;
        return 5;
    });
    // Cleanup has to run while the workers are still blocked. Once release is set, a worker could
    // start the queued function and ran would become true.
    VelkoTask::InternalCleanup();
    // Queued after the cleanup, so the cancellation does not touch it and it gives 6 instead of
    // the default.
    Task<int> fresh = VelkoTask::StartNewTask([] { return 6; });
    release.set_value();

    EXPECT_EQ(queued.Result(), 0);
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(fresh.Result(), 6);
    // Blockers that were themselves queued may start late and still increment started, so they
    // must finish before the locals are destroyed.
    for (auto& blocker : blockers) {
        blocker.Wait();
    }
    // The single entry is the cancellation of the queued task; the fresh task and the blockers add
    // none.
    EXPECT_EQ(recording->Count(Level::Exception), 1);
}

TEST_F(VelkoTaskTest, ExecuteSynchronouslyOnTheMainThreadCompletesAtOnce)
{
    Task<int> task = VelkoTask::ExecuteSynchronously([] { return 3; });
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 3);
    // An empty function is accepted and gives the default value rather than a fault.
    EXPECT_EQ(VelkoTask::ExecuteSynchronously(std::function<int()>()).Result(), 0);
}

TEST_F(VelkoTaskTest, ExecuteSynchronouslyFromAWorkerCompletesInTheNextDrain)
{
    Task<std::thread::id> task;
    // The join returns before any Update, so the call must hand back a pending task without
    // blocking its thread; waiting there for the main thread would deadlock. The join also makes
    // the assignment to task visible here.
    std::thread([&] { task = VelkoTask::ExecuteSynchronously([] { return std::this_thread::get_id(); }); }).join();
    EXPECT_FALSE(task.IsCompleted());
    VelkoEngine::Update();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), std::this_thread::get_id());
}

TEST_F(VelkoTaskTest, ExecuteSynchronouslyThatThrowsOnTheMainQueueFaultsItsTask)
{
    ScopedRecording recording;
    Task<int> task;
    std::thread([&] {
        task = VelkoTask::ExecuteSynchronously([]() -> int { throw std::runtime_error("main step failed"); });
    }).join();
    VelkoEngine::Update();
    ASSERT_TRUE(task.IsCompleted());
    // Unlike StartNewTask, which turns a throw into a default value, this path leaves the task
    // faulted.
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_EQ(recording->Count(Level::Exception, "main step failed"), 1);
}

// Polls a wait as a routine would, without frames: the work is on the pool.
bool WaitEnds(engine::CustomYieldInstruction& wait)
{
    return PumpUntil([&] { return !wait.keepWaiting(); });
}

TEST_F(VelkoTaskTest, ThreadedWaitWithZeroTimeOutEndsAtOnceWhileTheWorkStillRuns)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Held by the work itself: it may still be inside set_value when the
    // test goes on.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    {
        WaitForThreadedTask<> wait(
            [released, done] {
                released.wait();
                done->set_value();
            },
            engine::TimeSpan::Zero());
        // The first poll already finds the time used up, although the action is still held by
        // released and cannot have finished.
        EXPECT_FALSE(wait.keepWaiting());
        EXPECT_TRUE(wait.IsTimedOut());
        EXPECT_EQ(wait.CurrentException(), nullptr);
    }
    // The wait is gone; the work still finishes.
    release.set_value();
    // Returns once the action has run to its end, which shows that destroying the wait did not
    // stop it.
    finished.wait();
}

TEST_F(VelkoTaskTest, ThreadedWaitReportsTheActionsException)
{
    ScopedRecording recording;
    // One hour is far beyond the length of the test, so the wait can end only through the action
    // and not through its time-out.
    WaitForThreadedTask<> wait([] { throw std::runtime_error("parse failed"); }, engine::TimeSpan::FromHours(1));
    ASSERT_TRUE(WaitEnds(wait));
    ASSERT_NE(wait.CurrentException(), nullptr);
    EXPECT_FALSE(wait.IsTimedOut());
    EXPECT_EQ(recording->Count(Level::Exception, "parse failed"), 1);
    for (const auto& line : recording->Lines()) {
        // Failures in a threaded wait are logged under this tag, whereas those of StartNewTask go
        // under "CORE".
        EXPECT_EQ(line.tag, "GAME");
    }
}

TEST_F(VelkoTaskTest, ThreadedWaitWithANullActionEndsWithoutException)
{
    WaitForThreadedTask<> wait(nullptr, engine::TimeSpan::FromHours(1));
    ASSERT_TRUE(WaitEnds(wait));
    EXPECT_EQ(wait.CurrentException(), nullptr);
    EXPECT_FALSE(wait.IsTimedOut());
}

TEST_F(VelkoTaskTest, ThreadedWaitOnAMainThreadTaskRunsTheActionOnTheMainThread)
{
    std::thread::id ranOn;
    // The last argument selects the main thread. A default thread id matches no running thread, so
    // the check below also fails if the action never ran.
    WaitForThreadedTask<> wait([&] { ranOn = std::this_thread::get_id(); }, engine::TimeSpan::FromHours(1), true);
    ASSERT_TRUE(WaitEnds(wait));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(TaskYield, NeverWaitsAndIsAlwaysReady)
{
    TaskYield yield;
    EXPECT_FALSE(yield.keepWaiting());
    EXPECT_TRUE(yield.Ready());
    EXPECT_NO_THROW(yield.Execute());
}

} // namespace
} // namespace VelkoCore

namespace VelkoCore {
namespace {

// A callback that reports the cancellation it was told of is not a fault;
// one that fails otherwise is logged.
TEST(SharedCancellationRenew, LogsCallbackFaultsButNotTheCancellationTheyReport)
{
    struct Case {
        const char* name;
        std::function<void()> callback;
        int logged;
    } cases[] = {
        {"a cancelled task's continuation", [] { throw engine::tasks::TaskCanceledException(); }, 0},
        {"a failing callback", [] { throw std::runtime_error("broken"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedCancellation shared;
        // Taken before Renew, since the token handed out earlier is the one that Renew cancels.
        const engine::tasks::CancellationToken token = shared.Token();
        const auto registration = token.Register(c.callback);
        ScopedRecording recording;
        // Neither exception may escape from here, or the test would fail; the old token ends up
        // cancelled in both cases.
        shared.Renew();
        EXPECT_TRUE(token.IsCancellationRequested());
        EXPECT_EQ(recording->Count(Level::Exception), c.logged);
    }
}

}  // namespace
}  // namespace VelkoCore
