// Recycled routine frames: a frame handed back by a routine that was
// stopped in the middle of a wait (its object destroyed, its handle
// stopped, a nested wait cut short) serves the next routine of that size,
// which starts from fresh locals; frames made or dropped on other threads
// work too.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/RoutineFramePool.h"
#include "platform/engine/TestKit.h"

using namespace engine;

namespace {

class PoolHost : public Component {};

// Records its own construction and destruction in a shared list.
struct Guard {
    std::vector<std::string>* log;
    std::string name;
    Guard(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) { log->push_back("+" + name); }
    ~Guard() { log->push_back("-" + name); }
};

// Counts up to `steps` over frames, one per frame; `count` starts at 0 in
// every new frame (a recycled frame must not show the last one's value).
Routine Counter(std::vector<std::string>& log, std::string name, int steps, int* seen)
{
    Guard guard(&log, name);
    int count = 0;
    for (int i = 0; i < steps; ++i) {
        ++count;
        co_yield nullptr;
    }
    *seen = count;
}

Routine LongWait(std::vector<std::string>& log, std::string name)
{
    Guard guard(&log, name);
    co_yield WaitForSeconds(100.0f);
    log.push_back("woke " + name);
}

Routine Outer(std::vector<std::string>& log)
{
    Guard guard(&log, "outer");
    co_yield LongWait(log, "inner");
    log.push_back("outer went on");
}

std::uint64_t Reused() { return detail::RoutineFramePoolStatsOfThisThread().reused; }

} // namespace

TEST(RoutineFramePool, FramesOfRoutinesStoppedMidWaitServeTheNextRoutines)
{
    ScopedEngine engine;
    std::vector<std::string> log;
    struct Case {
        const char* how;
        void (*stop)(GameObject* object, const Coroutine& handle);
    };
    const Case cases[] = {
        {"object destroyed", [](GameObject* object, const Coroutine&) { Object::Destroy(object); }},
        {"object deactivated", [](GameObject* object, const Coroutine&) { object->SetActive(false); }},
        {"handle stopped", [](GameObject*, const Coroutine& handle) { Routines::Stop(handle); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        log.clear();
        auto* object = GameObject::Create("PoolHost");
        auto* host = object->AddComponent<PoolHost>();
        Coroutine outer = host->StartCoroutine(Outer(log));
        Coroutine single = host->StartCoroutine(LongWait(log, "single"));
        ASSERT_TRUE(outer.running());
        ASSERT_TRUE(single.running());
        engine.Step(1.0);
        c.stop(object, outer);
        c.stop(object, single);
        engine.Step(1.0);
        EXPECT_FALSE(outer.running());
        EXPECT_FALSE(single.running());
        // Every local was destroyed, innermost first; nothing woke.
        EXPECT_EQ(log, (std::vector<std::string>{"+outer", "+inner", "+single", "-inner", "-outer", "-single"}));
        EXPECT_GE(detail::RoutineFramePoolStatsOfThisThread().cached, 3u);

        // The same shapes again take the kept frames and run from scratch.
        log.clear();
        const std::uint64_t before = Reused();
        auto* next = GameObject::Create("Next")->AddComponent<PoolHost>();
        Coroutine again = next->StartCoroutine(Outer(log));
        int seen = -1;
        Coroutine counter = next->StartCoroutine(Counter(log, "counter", 3, &seen));
        EXPECT_GE(Reused() - before, 2u);
        engine.StepFrames(3);
        EXPECT_EQ(seen, 3);
        EXPECT_FALSE(counter.running());
        engine.Step(200.0);
        EXPECT_FALSE(again.running());
        EXPECT_EQ(log, (std::vector<std::string>{"+outer", "+inner", "+counter", "-counter", "woke inner", "-inner",
                           "outer went on", "-outer"}));
        Object::Destroy(next->gameObject());
        engine.Step();
    }
    EXPECT_EQ(Routines::runningCount(), 0);
}

TEST(RoutineFramePool, FramesMadeOrDroppedOnOtherThreadsWork)
{
    ScopedEngine engine;
    std::vector<std::string> log;
    // Made on a worker, started and ended on the main thread.
    Routine made;
    std::thread([&] { made = LongWait(log, "made elsewhere"); }).join();
    Coroutine handle = Routines::StartFree(std::move(made));
    engine.Step(200.0);
    EXPECT_FALSE(handle.running());
    // Made on the main thread, dropped unstarted on a worker, which then ends
    // with the frame in its own lists.
    Routine dropped = LongWait(log, "dropped elsewhere");
    std::thread([&] {
        Routine local = std::move(dropped);
        Routine own = LongWait(log, "own");
    }).join();
    EXPECT_EQ(log, (std::vector<std::string>{"+made elsewhere", "woke made elsewhere", "-made elsewhere"}));
}
