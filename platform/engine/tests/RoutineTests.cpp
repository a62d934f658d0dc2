/*
 * Drives coroutines frame by frame with a ScopedEngine and checks in which frame each one goes on.
 * A routine runs to its first wait inside the start call, and later parts run during
 * engine.Step(). Most tests append marks such as "next@1" to a shared Trace, where the number is
 * Time::frameCount() at that moment, and compare the whole list, so both order and frame are
 * fixed. The later tests cover how routines end: with their object, by handle, by exception, or as
 * part of a WhenAll batch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"

using namespace engine;

namespace {

class Host : public Component {};

// Counts its steps; `steps` is read by the tests.
struct Trace {
    std::vector<std::string> steps;
    void Mark(std::string step) { steps.push_back(std::move(step)); }
};

class RoutineTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, not the order written here, so
    // `engine` must stay above `host`: the object is created in a running engine.
    RoutineTest() : host(GameObject::Create("Host")->AddComponent<Host>()) {}
    ScopedEngine engine;
    Host* host;
    Trace trace;
};

// `wait` and `name` are taken by value so that they live in the coroutine frame; a reference to a
// caller's temporary would dangle after the first yield. `trace` is a reference and has to outlive
// the routine.
Routine MarkAfter(Trace& trace, auto wait, std::string name)
{
    trace.Mark("begin");
    co_yield wait;
    trace.Mark(name + "@" + std::to_string(Time::frameCount()));
}

// A wait object that counts how often it was asked.
class CountingWait : public CustomYieldInstruction {
public:
    explicit CountingWait(int& reads, int until) : _reads(reads), _until(until) {}
    // Counts before comparing, so `until` is the number of the read that ends the wait: with 3,
    // reads 1 and 2 answer true and read 3 answers false.
    bool keepWaiting() override { return ++_reads < _until; }

private:
    int& _reads;
    int _until;
};

} // namespace

TEST_F(RoutineTest, FirstStepRunsAtOnceAndAHandleComesBackWhileItRuns)
{
    Coroutine handle = host->StartCoroutine(MarkAfter(trace, nullptr, "next"));
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"begin"}));
    ASSERT_TRUE(handle);
    EXPECT_TRUE(handle.running());
    engine.Step();
    EXPECT_EQ(trace.steps.back(), "next@1");
    EXPECT_FALSE(handle.running());

    // The co_return is what makes this lambda a coroutine; without it the body would return no
    // Routine.
    auto immediate = []() -> Routine { co_return; };
    EXPECT_FALSE(host->StartCoroutine(immediate())) << "a routine that ends in its first step gives no handle";
    EXPECT_EQ(Routines::runningCount(), 0);
}

TEST_F(RoutineTest, YieldInsideAFrameResumesInTheNextOne)
{
    engine.Step();
    struct Starter : Component {
        Trace* trace = nullptr;
        void Update() override
        {
            // One Step has already run, so StepFrames(3) covers frames 2 to 4. The routine begins
            // inside frame 2 and must not resume until frame 3, although frame 2 is still in
            // progress when it yields.
            if (Time::frameCount() == 2) {
                StartCoroutine(MarkAfter(*trace, nullptr, "next"));
            }
        }
    };
    GameObject::Create("S")->AddComponent<Starter>()->trace = &trace;
    engine.StepFrames(3);
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"begin", "next@3"}));
}

TEST_F(RoutineTest, TimedWaitsUseTheirClock)
{
    // Game time runs at half speed; real time at full speed.
    Time::SetTimeScale(0.5f);
    host->StartCoroutine(MarkAfter(trace, WaitForSeconds(1.0f), "game"));
    host->StartCoroutine(MarkAfter(trace, WaitForSecondsRealtime(1.0f), "real"));
    // Each step adds 0.25 s of real time and 0.125 s of game time, so the one-second waits end
    // after 4 and 8 frames. These fractions are exact in binary, so the sums hit 1.0 without
    // rounding and a wait is over when the time is equal.
    engine.StepFrames(5, 0.25); // frames 1..5: game 0.625 s, real 1.25 s
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"begin", "begin", "real@4"}));
    engine.StepFrames(3, 0.25); // frame 8: game 1.0 s
    EXPECT_EQ(trace.steps.back(), "game@8");
}

TEST_F(RoutineTest, ZeroSecondWaitStillWaitsAFrame)
{
    host->StartCoroutine(MarkAfter(trace, WaitForSeconds(0.0f), "zero"));
    EXPECT_EQ(trace.steps.size(), 1u);
    engine.Step();
    EXPECT_EQ(trace.steps.back(), "zero@1");
}

TEST_F(RoutineTest, ConditionsAreTestedOncePerFrame)
{
    int value = 0;
    int untilReads = 0;
    int whileReads = 0;
    host->StartCoroutine(MarkAfter(trace, WaitUntil([&] { ++untilReads; return value >= 2; }), "until"));
    host->StartCoroutine(MarkAfter(trace, WaitWhile([&] { ++whileReads; return value < 3; }), "while"));
    // The condition is read once at the yield itself, before any frame has run.
    EXPECT_EQ(untilReads, 1);
    struct Bump : Component {
        int* value = nullptr;
        void Update() override { ++*value; }
    };
    GameObject::Create("B")->AddComponent<Bump>()->value = &value;
    engine.StepFrames(4);
    // Bump raises the value to 2 in frame 2, and "until" goes on in that same frame, so conditions
    // are tested after Update. A test before Update would see 1 and give "until@3".
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"begin", "begin", "until@2", "while@3"}));
    EXPECT_EQ(untilReads, 3); // at the yield, frame 1, frame 2
    // Once at the yield, then in frames 1, 2 and 3; frame 4 adds no read because the wait is over.
    EXPECT_EQ(whileReads, 4);

    const int before = static_cast<int>(trace.steps.size());
    host->StartCoroutine(MarkAfter(trace, WaitUntil([] { return true; }), "met"));
    // Both "begin" and the "met" mark are there without a Step in between.
    EXPECT_EQ(static_cast<int>(trace.steps.size()), before + 2) << "a condition that already holds goes on at once";
}

TEST_F(RoutineTest, CustomWaitIsReadOncePerFrame)
{
    int reads = 0;
    // Kept as a named local because a coroutine lambda reaches its captures through the closure
    // object, which must outlive every resume. Calling a temporary capturing lambda would leave
    // those captures dangling.
    auto routine = [&]() -> Routine {
        CountingWait wait(reads, 3);
        co_yield wait;
        trace.Mark("done@" + std::to_string(Time::frameCount()));
    };
    host->StartCoroutine(routine());
    EXPECT_EQ(reads, 1);
    engine.StepFrames(3);
    // Read 1 comes at the yield, read 2 in frame 1 and read 3, which ends the wait, in frame 2.
    // The third frame reads nothing more.
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"done@2"}));
}

TEST_F(RoutineTest, EndOfFrameWaitsForTheLateHooks)
{
    struct Late : Component {
        Trace* trace = nullptr;
        void LateUpdate() override { trace->Mark("late"); }
    };
    GameObject::Create("L")->AddComponent<Late>()->trace = &trace;
    engine.Step();
    // Drops the "late" mark of the warm-up frame, so the list below starts with the frame after
    // the routine began.
    trace.steps.clear();
    auto routine = [&]() -> Routine {
        co_yield WaitForEndOfFrame{};
        trace.Mark("end1");
        // This yield happens at the end of a frame, and it has to wait for the end of the
        // following one rather than be met at once.
        co_yield WaitForEndOfFrame{};
        trace.Mark("end2");
    };
    host->StartCoroutine(routine());
    engine.Step();
    engine.Step();
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"late", "end1", "late", "end2"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst)
{
    auto child = [&]() -> Routine {
        trace.Mark("child-begin");
        co_yield nullptr;
        trace.Mark("child-end@" + std::to_string(Time::frameCount()));
    };
    auto parent = [&]() -> Routine {
        trace.Mark("parent-begin");
        // Waiting with co_await here and with co_yield below is expected to behave the same.
        co_await child();
        trace.Mark("parent-after@" + std::to_string(Time::frameCount()));
        co_yield child();
        trace.Mark("parent-end@" + std::to_string(Time::frameCount()));
    };
    host->StartCoroutine(parent());
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"parent-begin", "child-begin"}));
    engine.StepFrames(2);
    // In frame 1 the first child ends, the parent goes on and the second child runs its first
    // step, all without a lost frame. The second child's own yield then moves the end to frame 2.
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"parent-begin", "child-begin", "child-end@1", "parent-after@1",
                               "child-begin", "child-end@2", "parent-end@2"}));
}

TEST_F(RoutineTest, ExceptionInANestedRoutineEndsTheWholeRoutineAndIsLogged)
{
    LogCapture log;
    auto child = []() -> Routine {
        // Yielding first makes the throw happen inside engine.Step(), after the start call has
        // returned a handle.
        co_yield nullptr;
        throw std::runtime_error("child failed");
    };
    auto parent = [&]() -> Routine {
        co_await child();
        trace.Mark("not reached");
    };
    Coroutine handle = host->StartCoroutine(parent());
    engine.Step();
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(trace.steps.empty());
    EXPECT_EQ(log.Count(LogType::Exception, "child failed"), 1);
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutine)
{
    Coroutine slow = Routines::StartFree(MarkAfter(trace, WaitForSeconds(0.5f), "slow"));
    auto waiter = [&]() -> Routine {
        co_yield slow;
        trace.Mark("waiter@" + std::to_string(Time::frameCount()));
    };
    host->StartCoroutine(waiter());
    engine.StepFrames(3, 0.25);
    // 0.5 s at 0.25 s a frame ends "slow" in frame 2, and the waiter goes on in that same frame.
    // "begin" comes from the slow routine alone.
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"begin", "slow@2", "waiter@2"}));
}

TEST_F(RoutineTest, RoutinesStopWithTheirObject)
{
    // A deferred destroy lets the routine run once more in that frame.
    struct Case {
        const char* name;
        std::function<void(GameObject&)> end;
        // Expected total of loop passes: one at the start, one in the Step before `end`, and a
        // third where the destroy is deferred.
        int framesAfter;
    };
    const Case cases[] = {
        {"Destroy", [](GameObject& go) { Object::Destroy(&go); }, 3},
        {"DestroyImmediate", [](GameObject& go) { Object::DestroyImmediate(&go); }, 2},
        {"deactivate", [](GameObject& go) { go.SetActive(false); }, 2},
        {"deactivate parent", [](GameObject& go) { go.transform()->parent()->gameObject()->SetActive(false); }, 2},
        {"destroy parent", [](GameObject& go) { Object::Destroy(go.transform()->parent()->gameObject()); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("Parent");
        // The "destroy parent" case has already destroyed this object by the end of the loop body,
        // so the cleanup goes through a Ref, which then reads none, where the raw pointer would
        // dangle.
        Ref<GameObject> parentRef(parent);
        GameObject* go = GameObject::Create("Child", parent->transform());
        auto* h = go->AddComponent<Host>();
        int frames = 0;
        bool destructed = false;
        auto routine = [&]() -> Routine {
            // A local of the endless loop's frame. The loop never exits by itself, so the
            // destructor can run only when the frame is destroyed.
            struct Flag {
                bool& set;
                ~Flag() { set = true; }
            } flag{destructed};
            for (;;) {
                ++frames;
                co_yield nullptr;
            }
        };
        Coroutine handle = h->StartCoroutine(routine());
        engine.Step();
        EXPECT_EQ(frames, 2);
        c.end(*go);
        engine.Step();
        engine.Step();
        EXPECT_EQ(frames, c.framesAfter);
        EXPECT_FALSE(handle.running());
        EXPECT_TRUE(destructed) << "the routine's locals are destroyed when it stops";
        Object::DestroyImmediate(parentRef.get());
    }
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused)
{
    LogCapture log;
    host->gameObject()->SetActive(false);
    // Calling MarkAfter builds the routine without running it. The refused start therefore leaves
    // no "begin" mark.
    EXPECT_FALSE(host->StartCoroutine(MarkAfter(trace, nullptr, "x")));
    EXPECT_TRUE(trace.steps.empty());
    EXPECT_EQ(log.Count(LogType::Error, "inactive"), 1);
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopIt)
{
    Coroutine handle = host->StartCoroutine(MarkAfter(trace, nullptr, "next"));
    // Unlike deactivating the object, disabling just the component leaves its routines running.
    host->SetEnabled(false);
    engine.Step();
    EXPECT_EQ(trace.steps.back(), "next@1");
    EXPECT_FALSE(handle.running());
}

TEST_F(RoutineTest, StopByHandleAndStopAll)
{
    int a = 0;
    int b = 0;
    auto counter = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_yield nullptr;
        }
    };
    Coroutine ha = host->StartCoroutine(counter(a));
    Coroutine hb = host->StartCoroutine(counter(b));
    host->StopCoroutine(ha);
    engine.Step();
    // `a` was counted once by its start and stopped before the Step; `b` was counted by its start
    // and by the Step.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    host->StopAllCoroutines();
    engine.Step();
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(hb.running());
    host->StopCoroutine(ha); // stopping an ended routine is harmless
    EXPECT_EQ(Routines::runningCount(), 0);
}

TEST_F(RoutineTest, RoutineMayStopItself)
{
    // Captured by reference, because the first step runs before StartCoroutine has returned and
    // assigned the handle. The Stop call therefore has to come after a yield, or it would see an
    // empty handle.
    Coroutine self;
    int steps = 0;
    auto routine = [&]() -> Routine {
        for (;;) {
            ++steps;
            co_yield nullptr;
            Routines::Stop(self);
            co_yield nullptr;
        }
    };
    self = host->StartCoroutine(routine());
    engine.StepFrames(3);
    // The loop never comes round to a second ++steps.
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(self.running());
}

TEST_F(RoutineTest, FreeRoutinesBelongToNoObject)
{
    Coroutine handle = Routines::StartFree(MarkAfter(trace, WaitForSeconds(0.25f), "free"));
    Object::DestroyImmediate(host->gameObject());
    engine.StepFrames(2, 0.25);
    EXPECT_EQ(trace.steps.back(), "free@1");
    EXPECT_FALSE(handle.running());

    Coroutine stopped = Routines::StartFree(MarkAfter(trace, nullptr, "never"));
    Routines::Stop(stopped);
    engine.Step();
    // The last mark is the "begin" from the start call; "never" was not added.
    EXPECT_EQ(trace.steps.back(), "begin");
}

TEST_F(RoutineTest, WhenAllRunsSideBySideAndEndsWithTheLast)
{
    // With 0 frames the loop is skipped and the mark is made in the first step, which gives
    // "zero@0" during the start call.
    auto waitFrames = [&](int frames, std::string name) -> Routine {
        for (int i = 0; i < frames; ++i) {
            co_yield nullptr;
        }
        trace.Mark(name + "@" + std::to_string(Time::frameCount()));
    };
    auto outer = [&]() -> Routine {
        std::vector<Routine> batch;
        batch.push_back(waitFrames(3, "three"));
        batch.push_back(waitFrames(1, "one"));
        batch.push_back(waitFrames(0, "zero"));
        co_await Routines::WhenAll(std::move(batch));
        trace.Mark("all@" + std::to_string(Time::frameCount()));
        // An empty batch is done at once, so "empty" carries the same frame number as "all".
        co_await Routines::WhenAll({});
        trace.Mark("empty@" + std::to_string(Time::frameCount()));
    };
    host->StartCoroutine(outer());
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"zero@0"}));
    engine.StepFrames(4);
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"zero@0", "one@1", "three@3", "all@3", "empty@3"}));
}

TEST_F(RoutineTest, StoppingWhenAllStopsItsMembers)
{
    int ticks = 0;
    auto ticker = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_yield nullptr;
        }
    };
    std::vector<Routine> batch;
    batch.push_back(ticker());
    batch.push_back(ticker());
    Coroutine all = host->StartCoroutine(Routines::WhenAll(std::move(batch)));
    // The WhenAll routine itself counts along with its two members.
    EXPECT_EQ(Routines::runningCount(), 3);
    engine.Step();
    // Two tickers, each counted once at the start and once in the Step.
    EXPECT_EQ(ticks, 4);
    host->StopCoroutine(all);
    // The members are gone as soon as StopCoroutine returns, with no Step needed.
    EXPECT_EQ(Routines::runningCount(), 0);
    engine.Step();
    EXPECT_EQ(ticks, 4);
}

TEST_F(RoutineTest, AwaitingAStoppedRoutineGoesOnInTheNextStep)
{
    // Calling a temporary lambda is fine here because it captures nothing, so its frame does not
    // depend on the closure.
    Coroutine endless = Routines::StartFree([]() -> Routine {
        for (;;) {
            co_yield nullptr;
        }
    }());
    auto waiter = [&]() -> Routine {
        co_yield endless;
        trace.Mark("after@" + std::to_string(Time::frameCount()));
    };
    host->StartCoroutine(waiter());
    engine.Step();
    Routines::Stop(endless);
    // Stop does not resume the waiter itself; the waiter finds the routine ended during the next
    // Step, which is frame 2.
    EXPECT_TRUE(trace.steps.empty());
    engine.Step();
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"after@2"}));
}
