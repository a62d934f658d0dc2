/*
 * Runs step-list tasks in two ways: started tasks advance through VelkoEngine::Update or on a
 * thread of their own, while the others are pushed by direct ExecuteTask calls so that the effect
 * of one call can be checked. Steps record what they did in locals captured by reference, and the
 * tests compare these with the task's Info. Started tasks also sit in the shared
 * VelkoSimpleTask::Tasks list, which the fixture empties by calling Exit after each test.
 */
#include "framework/VelkoEngine.h"
#include "framework/VelkoSimpleTask.h"
#include "framework/tests/LoggerTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace VelkoCore {
namespace {

using Type = VelkoSimpleTask::TaskType;
using Work = VelkoSimpleTask::TaskWork;

Work Step(Type type, VelkoSimpleTask::Condition condition = nullptr, VelkoSimpleTask::Enumerator func = nullptr)
{
    Work work;
    work.Type = type;
    work.Condition = std::move(condition);
    work.Func = std::move(func);
    return work;
}

class VelkoSimpleTaskTest : public ::testing::Test {
protected:
    void TearDown() override { VelkoEngine::Exit(); }
};

TEST_F(VelkoSimpleTaskTest, StepsRunOneCallPerFrameInOrder)
{
    std::vector<std::string> log;
    int loops = 0;
    // The While step checks its condition before each pass: loops goes 0, 1, 2, and at 2 the step
    // yields to "last", so "loop" is logged twice.
    auto task = std::make_shared<VelkoSimpleTask>(std::vector<Work>{
        Step(Type::ContinueWith, nullptr, [&] { log.push_back("first"); }),
        Step(Type::While, [&] { return loops < 2; }, [&] {
                 ++loops;
                 log.push_back("loop");
             }),
        Step(Type::ContinueWith, nullptr, [&] { log.push_back("last"); }),
    });
    task->Start();
    // The limit of 10 frames keeps a task that never completes from hanging the test.
    for (int frame = 0; frame < 10 && !task->Info().Completed; ++frame) {
        VelkoEngine::Update();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"first", "loop", "loop", "last"}));
    EXPECT_TRUE(task->Info().Completed);
    EXPECT_FALSE(task->Info().Running);
    // A completed task leaves the list in a later Update, so one more frame is needed before the
    // list is empty.
    VelkoEngine::Update();
    EXPECT_TRUE(VelkoSimpleTask::Tasks().empty());
}

TEST_F(VelkoSimpleTaskTest, ALoopStepRestartsAtTheFirstStep)
{
    int runs = 0;
    auto task = std::make_shared<VelkoSimpleTask>(std::vector<Work>{
        Step(Type::ContinueWith, nullptr, [&] { ++runs; }),
        Step(Type::Loop),
    });
    // Call 1: step 0 runs, advances to the loop. Call 2: the loop goes back
    // to step 0 (not yet run). Call 3: step 0 runs again.
    task->ExecuteTask();
    EXPECT_EQ(runs, 1);
    task->ExecuteTask();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(task->Info().Workindex, 0);
    task->ExecuteTask();
    EXPECT_EQ(runs, 2);
}

TEST_F(VelkoSimpleTaskTest, AWaitForTaskStepDrivesItsSubTaskOneStepPerCall)
{
    int subSteps = 0;
    auto sub = std::make_shared<VelkoSimpleTask>(std::vector<Work>{
        Step(Type::ContinueWith, nullptr, [&] { ++subSteps; }),
        Step(Type::ContinueWith, nullptr, [&] { ++subSteps; }),
    });
    bool after = false;
    Work wait = Step(Type::WaitForTask);
    // The test keeps its own pointer to the sub-task so that its completion can be read from
    // outside.
    wait.Task = sub;
    auto task = std::make_shared<VelkoSimpleTask>(std::vector<Work>{
        wait,
        Step(Type::ContinueWith, nullptr, [&] { after = true; }),
    });
    task->ExecuteTask(); // advance to the wait (sub reset), sub step 1
    EXPECT_EQ(subSteps, 1);
    task->ExecuteTask();
    EXPECT_EQ(subSteps, 2);
    task->ExecuteTask(); // the sub-task finds no step and completes
    EXPECT_TRUE(sub->Info().Completed);
    EXPECT_FALSE(after);
    task->ExecuteTask(); // advance past the wait
    task->ExecuteTask();
    EXPECT_TRUE(after);
}

TEST_F(VelkoSimpleTaskTest, AThrowingStepEndsTheTaskAndIsLogged)
{
    testing::ScopedRecording recording;
    auto task = std::make_shared<VelkoSimpleTask>(std::vector<Work>{
        Step(Type::ContinueWith, nullptr, [] { throw std::runtime_error("step failed"); }),
    });
    // The exception stays inside the task: this call returns normally, and the error is found in
    // Info and in the log.
    task->ExecuteTask();
    EXPECT_TRUE(task->Info().Completed);
    EXPECT_NE(task->Info().Exception, nullptr);
    EXPECT_EQ(recording->Count(Logger::VerboseTypes::Exception, "step failed"), 1);
}

TEST_F(VelkoSimpleTaskTest, AThreadedTaskRunsOnItsOwnThreadAndCleanupJoinsIt)
{
    // Written on the task's thread and read on this one, hence atomic.
    std::atomic<int> calls{0};
    std::atomic<bool> offMain{false};
    const std::thread::id main = std::this_thread::get_id();
    auto task = std::make_shared<VelkoSimpleTask>(
        std::vector<Work>{Step(Type::While, [] { return true; }, [&] {
                                   ++calls;
                                   offMain = std::this_thread::get_id() != main;
                               })},
        true, 1);
    task->Start();
    // More than two calls shows that the While step repeats on the thread.
    ASSERT_TRUE(testing::PumpUntil([&] { return calls.load() > 2; }));
    EXPECT_TRUE(offMain.load());
    // Must come before the locals go out of scope, because the thread's lambdas use them by
    // reference; TearDown would run too late for that.
    VelkoEngine::Exit(); // joins the thread (the stop flag ends its loop)
    EXPECT_TRUE(VelkoSimpleTask::Tasks().empty());
    EXPECT_FALSE(task->Info().ThreadObject.joinable());
}

} // namespace
} // namespace VelkoCore
