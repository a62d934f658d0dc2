/*
 * Checks the static dispatcher VelkoEngine: initialisation, the main action queue that Update
 * drains, and the separate containers that are drained by id. The thread that initialises the
 * engine counts as the main thread. Queue and containers follow the same drain rules: actions
 * added during a drain still run in it, and an exception is logged and ends it with the rest kept.
 * All state is static and containers survive Exit, so the fixture clears both before a test.
 */
#include "framework/VelkoEngine.h"
#include "framework/tests/LoggerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace VelkoCore {
namespace {

using Level = Logger::VerboseTypes;
using testing::ScopedRecording;

class VelkoEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Exit drops the main queue but keeps the containers, so those must be emptied separately
        // by running them.
        if (VelkoEngine::IsInitialized()) {
            VelkoEngine::Exit();
        }
        // Empty the containers this test uses.
        for (int id : {1, 2, 7}) {
            VelkoEngine::ExecuteDispatchContainer(id);
        }
    }
    void TearDown() override { VelkoEngine::Exit(); }
};

TEST_F(VelkoEngineTest, UpdateBeforeInitInitialisesOnTheCallingThread)
{
    EXPECT_FALSE(VelkoEngine::IsMainThread());
    VelkoEngine::Update();
    EXPECT_TRUE(VelkoEngine::IsInitialized());
    EXPECT_TRUE(VelkoEngine::IsMainThread());
    // Starts as true so that the check fails if the other thread never stores its answer. The join
    // completes before the value is read.
    bool otherThreadIsMain = true;
    std::thread([&] { otherThreadIsMain = VelkoEngine::IsMainThread(); }).join();
    EXPECT_FALSE(otherThreadIsMain);
}

TEST_F(VelkoEngineTest, SecondInitLogsAndThrows)
{
    VelkoEngine::Init();
    ScopedRecording recording;
    EXPECT_THROW(VelkoEngine::Init(), AlreadyInitializedException);
    EXPECT_EQ(recording->Count(Level::Error, "VelkoEngine already initialized!"), 1);
    // The failed second call must leave the first initialisation in force.
    EXPECT_TRUE(VelkoEngine::IsMainThread());
}

// Action 3 is added while 1 runs, behind the already waiting 2, and 4 is added while 3 runs. One
// Update therefore works through 1, 2, 3, 4 and leaves the queue empty. A null action is accepted
// and has no effect.
TEST_F(VelkoEngineTest, ActionsQueuedDuringADrainRunInTheSameDrain)
{
    std::vector<int> order;
    VelkoEngine::SimpleDispatch([&] {
        order.push_back(1);
        VelkoEngine::SimpleDispatch([&] {
            order.push_back(3);
            VelkoEngine::SimpleDispatch([&] { order.push_back(4); });
        });
    });
    VelkoEngine::SimpleDispatch([&] { order.push_back(2); });
    VelkoEngine::SimpleDispatch(nullptr);
    VelkoEngine::Update();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(VelkoEngine::QueuedCount(), 0u);
}

// Update does not let the exception out; it logs it under the CORE tag. The failing action has
// already left the queue, so the second Update continues with 3 and does not repeat 2.
TEST_F(VelkoEngineTest, AThrowingActionEndsTheDrainAndTheRestRunNextTime)
{
    ScopedRecording recording;
    std::vector<int> order;
    VelkoEngine::SimpleDispatch([&] { order.push_back(1); });
    VelkoEngine::SimpleDispatch([&] {
        order.push_back(2);
        throw std::runtime_error("dispatch failed");
    });
    VelkoEngine::SimpleDispatch([&] { order.push_back(3); });
    VelkoEngine::Update();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(recording->Count(Level::Exception, "dispatch failed"), 1);
    EXPECT_EQ(recording->Lines().front().tag, "CORE");
    VelkoEngine::Update();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(VelkoEngineTest, ContainersDrainTheirOwnQueueOnly)
{
    VelkoEngine::Init();
    std::vector<std::string> order;
    VelkoEngine::ContainerDispatch(DispatchContainerType::WaitForEndOfFrame, [&] {
        order.push_back("end");
        // Added to the container that is being drained, so it runs in the same call, just as on
        // the main queue.
        VelkoEngine::ContainerDispatch(DispatchContainerType::WaitForEndOfFrame, [&] { order.push_back("end-again"); });
    });
    VelkoEngine::ContainerDispatch(DispatchContainerType::WaitForNewFrame, [&] { order.push_back("new"); });
    VelkoEngine::ExecuteDispatchContainer(DispatchContainerType::WaitForNewFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"new"}));
    VelkoEngine::ExecuteDispatchContainer(DispatchContainerType::WaitForEndOfFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"new", "end", "end-again"}));
    VelkoEngine::Update(); // the main queue does not touch containers
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(VelkoEngineTest, AThrowingContainerActionEndsThatDrain)
{
    ScopedRecording recording;
    std::vector<int> order;
    VelkoEngine::ContainerDispatch(7, [&] { throw std::runtime_error("container failed"); });
    VelkoEngine::ContainerDispatch(7, [&] { order.push_back(1); });
    VelkoEngine::ExecuteDispatchContainer(7);
    // The action behind the failing one has not run yet, but it stays in the container for the
    // next drain.
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(recording->Count(Level::Exception, "container failed"), 1);
    VelkoEngine::ExecuteDispatchContainer(7);
    EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST_F(VelkoEngineTest, AContainerNeverDispatchedToIsSkippedWithoutAnEntry)
{
    // The id must not be used by another test in this process, since containers outlive Exit.
    // Draining an unknown id must not create an entry as a side effect.
    EXPECT_FALSE(VelkoEngine::HasContainer(4242));
    VelkoEngine::ExecuteDispatchContainer(4242);
    EXPECT_FALSE(VelkoEngine::HasContainer(4242));
    EXPECT_EQ(VelkoEngine::GetContainerId(DispatchContainerType::Reserved), 1000);
}

TEST_F(VelkoEngineTest, ExitDropsTheMainQueueAndKeepsContainers)
{
    VelkoEngine::Init();
    bool mainRan = false;
    bool containerRan = false;
    VelkoEngine::SimpleDispatch([&] { mainRan = true; });
    VelkoEngine::ContainerDispatch(DispatchContainerType::WaitForEndOfFrame, [&] { containerRan = true; });
    VelkoEngine::Exit();
    EXPECT_FALSE(VelkoEngine::IsInitialized());
    EXPECT_FALSE(VelkoEngine::IsMainThread());
    // Update initialises the engine again on this thread. The main action queued before Exit is
    // gone, while the container action still runs when its container is drained.
    VelkoEngine::Update(); // starts again
    EXPECT_TRUE(VelkoEngine::IsMainThread());
    EXPECT_FALSE(mainRan);
    VelkoEngine::ExecuteDispatchContainer(DispatchContainerType::WaitForEndOfFrame);
    EXPECT_TRUE(containerRan);
}

TEST_F(VelkoEngineTest, SimpleDispatchFromManyThreadsRunsEveryActionOnTheMainThread)
{
    VelkoEngine::Init();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 1000;
    // A plain int is enough because the actions are expected to run on one thread, inside Update.
    // The off-thread counter is atomic since it would be raised exactly when that expectation
    // fails.
    int ran = 0;
    std::atomic<int> offMain{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                VelkoEngine::SimpleDispatch([&] {
                    ++ran;
                    if (!VelkoEngine::IsMainThread()) {
                        ++offMain;
                    }
                });
            }
        });
    }
    // Joining first guarantees that all 4 x 1000 actions are queued, so a single Update must run
    // every one of them.
    for (auto& producer : producers) {
        producer.join();
    }
    VelkoEngine::Update();
    EXPECT_EQ(ran, kThreads * kPerThread);
    EXPECT_EQ(offMain.load(), 0);
}

} // namespace
} // namespace VelkoCore
