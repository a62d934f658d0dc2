/*
 * Tests how EngineVelkoTask carries work to the main thread and what becomes of it on failure,
 * cancellation and engine exit. A started function waits until the main thread pumps, so most
 * tests start a task, call PumpUntil and then read the result. The fixture restarts VelkoEngine
 * around its tests, because the schedulers are shared static state that Exit clears. Tests that
 * call Exit themselves call Init again before they end.
 */
#include "framework/EngineVelkoTask.h"
#include "framework/VelkoTaskScheduler.h"
#include "framework/tests/LoggerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace VelkoCore {
namespace {

using Level = Logger::VerboseTypes;
using engine::tasks::Task;
using testing::PumpUntil;
using testing::ScopedRecording;

class EngineVelkoTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An engine left running by an earlier test would bring its schedulers along and upset the
        // counts below.
        if (VelkoEngine::IsInitialized()) {
            VelkoEngine::Exit();
        }
        VelkoEngine::Init();
    }
    void TearDown() override { VelkoEngine::Exit(); }

    static std::size_t SchedulerCount()
    {
        // The list is shared between threads, so its lock is held while the size is read.
        std::lock_guard lock(VelkoTaskScheduler::TaskSchedulersLock());
        return VelkoTaskScheduler::TaskSchedulers().size();
    }
};

TEST_F(EngineVelkoTaskTest, TheFunctionRunsOnTheMainThreadInALaterDrain)
{
    std::thread::id ranOn;
    Task<int> task = EngineVelkoTask::StartNewTask([&] {
        ranOn = std::this_thread::get_id();
        return 11;
    });
    EXPECT_FALSE(task.IsCompleted()); // never inside StartNewTask
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    EXPECT_EQ(task.Result(), 11);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(EngineVelkoTaskTest, ATaskStartedOnAWorkerStillRunsOnTheMainThread)
{
    std::thread::id ranOn;
    Task<void> task;
    // The join comes first, so the worker has finished assigning task before this thread reads it.
    // Only the starting call is made on the worker; the function itself runs during the pumping
    // below.
    std::thread([&] { task = EngineVelkoTask::StartNewTask([&] { ranOn = std::this_thread::get_id(); }); }).join();
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// The exception does not reach the task: it is logged and the task completes successfully with
// int{}, which is 0. Callers therefore can't tell a failure from a real 0 by the task alone. The
// two counts together show that the one entry is the one with the message.
TEST_F(EngineVelkoTaskTest, AThrowingFunctionGivesTheDefaultAndOneCoreEntry)
{
    ScopedRecording recording;
    Task<int> task = EngineVelkoTask::StartNewTask([]() -> int { throw std::runtime_error("task step failed"); });
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 0);
    EXPECT_EQ(recording->Count(Level::Exception), 1);
    EXPECT_EQ(recording->Count(Level::Exception, "task step failed"), 1);
    EXPECT_EQ(recording->Lines().front().tag, "CORE");
}

TEST_F(EngineVelkoTaskTest, ATaskWhoseTokenWasCancelledCompletesSilently)
{
    ScopedRecording recording;
    engine::tasks::CancellationTokenSource source;
    // Cancelled before the start, so the function is skipped. The task still completes, with 0,
    // and nothing is logged.
    source.Cancel();
    bool ran = false;
    Task<int> task = EngineVelkoTask::StartNewTask(
        [&] {
            ran = true;
            return 1;
        },
        source.Token());
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    EXPECT_EQ(task.Result(), 0);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(recording->Lines().empty());
}

// The coroutine keeps a reference to threads across its awaits, so the caller's vector must live
// until the task is done. It records the thread at the start and after both awaits.
engine::tasks::Task<void> AwaitsTwice(std::vector<std::thread::id>& threads)
{
    threads.push_back(std::this_thread::get_id());
    co_await engine::tasks::Delay(std::chrono::milliseconds(1));
    threads.push_back(std::this_thread::get_id());
    co_await engine::tasks::Run([] { return 1; });
    threads.push_back(std::this_thread::get_id());
}

TEST_F(EngineVelkoTaskTest, APlainTaskResultIsAwaitedAndItsContinuationsRunOnTheMainThread)
{
    std::vector<std::thread::id> threads;
    // The function returns a task itself, so the outer result is a Task<void>. The outer task
    // completes only once that inner one has.
    Task<Task<void>> task = EngineVelkoTask::StartNewTask([&] { return AwaitsTwice(threads); });
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    ASSERT_EQ(threads.size(), 3u); // done only after the inner task
    for (const auto& id : threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
    EXPECT_TRUE(task.Result().IsCompletedSuccessfully());
}

engine::tasks::Task<void> FailsAfterAnAwait()
{
    co_await engine::tasks::Delay(std::chrono::milliseconds(1));
    throw std::runtime_error("async set-up failed");
}

TEST_F(EngineVelkoTaskTest, AFailingInnerTaskIsLoggedOnce)
{
    ScopedRecording recording;
    Task<Task<void>> task = EngineVelkoTask::StartNewTask([] { return FailsAfterAnAwait(); });
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    // The inner failure goes to the log, once, while the outer task still counts as successful.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(recording->Count(Level::Exception), 1);
    EXPECT_EQ(recording->Count(Level::Exception, "async set-up failed"), 1);
}

TEST_F(EngineVelkoTaskTest, TheFirstFourTasksEachMakeASchedulerThenTheyAreShared)
{
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(EngineVelkoTask::GetAvailableTaskScheduler().SchedulerId());
    }
    EXPECT_EQ(SchedulerCount(), 4u);
    // Ids are compared with the first one, not with fixed numbers; only their being consecutive
    // matters.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(ids[i], ids[0] + i);
    }
    const int fifth = EngineVelkoTask::GetAvailableTaskScheduler().SchedulerId();
    EXPECT_EQ(SchedulerCount(), 4u);
    EXPECT_GE(fifth, ids[0]);
    EXPECT_LE(fifth, ids[3]);
}

// The queue length decides first, then a false flag beats a true one, then the lower index wins.
// In the third case three queues hold 1, index 0 is ruled out by its flag and index 1 comes before
// 2. In the fourth, an empty queue with the flag set still beats a queue of 1 without it.
TEST(VelkoTaskSchedulerChoice, FewestQueuedThenIdleThenOldest)
{
    using Load = EngineVelkoTask::SchedulerLoad;
    struct Case {
        std::vector<Load> loads;
        std::size_t chosen;
    };
    const Case cases[] = {
        {{{0, false}, {0, false}, {0, false}, {0, false}}, 0},
        {{{2, false}, {1, false}, {1, false}, {3, false}}, 1},
        {{{1, true}, {1, false}, {1, false}, {2, false}}, 1},
        {{{0, true}, {1, false}, {0, true}, {0, true}}, 0},
        {{{3, true}, {3, true}, {2, true}, {2, false}}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EngineVelkoTask::ChooseScheduler(c.loads), c.chosen);
    }
}

TEST_F(EngineVelkoTaskTest, CleanupLogsTheSchedulerCountOnceAndStopsThem)
{
    for (int i = 0; i < 4; ++i) {
        (void)EngineVelkoTask::GetAvailableTaskScheduler();
    }
    std::vector<VelkoTaskScheduler*> schedulers;
    {
        std::lock_guard lock(VelkoTaskScheduler::TaskSchedulersLock());
        // The pointers are copied now because Exit empties the list. The lock is released before
        // Exit is called.
        schedulers = VelkoTaskScheduler::TaskSchedulers();
    }
    ScopedRecording recording;
    VelkoEngine::Exit();
    EXPECT_EQ(recording->Count(Level::Info, "Cleaning up 4 task schedulers."), 1);
    EXPECT_EQ(SchedulerCount(), 0u);
    for (VelkoTaskScheduler* scheduler : schedulers) {
        EXPECT_TRUE(scheduler->IsDisposed());
    }
    recording->Clear();
    VelkoEngine::Exit(); // none left: nothing logged
    EXPECT_TRUE(recording->Lines().empty());
    VelkoEngine::Init();
}

TEST_F(EngineVelkoTaskTest, QuitWithTasksStillQueuedReturnsAndTheirTasksEndWithTheDefault)
{
    ScopedRecording recording;
    bool ran = false;
    std::vector<Task<int>> tasks;
    for (int i = 0; i < 8; ++i) {
        tasks.push_back(EngineVelkoTask::StartNewTask([&] {
            ran = true;
            return 1;
        }));
    }
    // Let the pumps hand some of them to the main queue, without draining it.
    VelkoEngine::Exit();
    for (const auto& task : tasks) {
        // The time limit turns a task that never ends into a failed test instead of a hang.
        ASSERT_TRUE(task.Wait(std::chrono::milliseconds(10'000)));
        EXPECT_EQ(task.Result(), 0);
    }
    VelkoEngine::Init();
    // Anything still waiting in the main queue would run in this update and set ran.
    VelkoEngine::Update();
    EXPECT_FALSE(ran);
    EXPECT_EQ(recording->Count(Level::Exception), 0);
}

TEST_F(EngineVelkoTaskTest, WaitUntilTestsAtOnceAndAfterEachWait)
{
    EXPECT_TRUE(EngineVelkoTask::WaitUntil(nullptr, 5).IsCompleted());
    EXPECT_TRUE(EngineVelkoTask::WaitUntil([] { return true; }, 5).IsCompleted());

    std::atomic<int> polls{0};
    Task<void> task = EngineVelkoTask::WaitUntil([&] { return ++polls >= 3; }, 1);
    // Wait blocks this thread without pumping, so the polling can't depend on the main thread. The
    // condition is tested once at the start and once after each wait: 1, 2, then 3 ends it.
    task.Wait();
    EXPECT_EQ(polls.load(), 3);
}

} // namespace
} // namespace VelkoCore
