/*
 * Checks in which order and in which frame components get their hooks, by letting them write to
 * the shared list g_events and comparing it after calls to engine.Step(). Within a frame the Start
 * hooks come first, then FixedUpdate, Update, coroutines resumed from a plain yield and
 * LateUpdate; end-of-frame resumes and deferred destruction follow that. Tests clear the list
 * between phases so that an expectation covers only what comes after. The later cases go through
 * Application::Run() or Boot() instead of single steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"

using namespace engine;

namespace {

// Written by components and the coroutine alike. FrameTest empties it in SetUp(); a test outside
// that fixture has to clear it before relying on its contents.
std::vector<std::string> g_events;

// Writes "<name>.<hook>" for every hook it gets.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : _tag(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override
    {
        Note("Start");
        // Calling an empty std::function throws, hence the check. The callback runs after the
        // note, so whatever it causes is listed after the hook itself.
        if (onStart) {
            onStart(*this);
        }
    }
    void Update() override
    {
        Note("Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onStart;

private:
    void Note(const char* hook) { g_events.push_back(_tag + "." + hook); }
    std::string _tag;
};

// Never ends by itself: each round logs once after the plain yield and once after the end of the
// frame. The tag is taken by value because the coroutine goes on using it across yields, when the
// caller's argument may be gone.
Routine RecordEachStep(std::string tag)
{
    for (;;) {
        // The first yield comes before any note, so starting the coroutine writes nothing.
        co_yield nullptr;
        g_events.push_back(tag + ".Routine");
        co_yield WaitForEndOfFrame{};
        g_events.push_back(tag + ".EndOfFrame");
    }
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    ScopedEngine engine;
};

} // namespace

TEST_F(FrameTest, HooksRunInFrameOrder)
{
    GameObject* go = GameObject::Create("A");
    auto* a = go->AddComponent<Recorder>("a");
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    a->StartCoroutine(RecordEachStep("a"));
    g_events.clear();

    engine.Step();
    // Started before the first frame, so its first yield ends in frame 1.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Start", "a.Update", "a.Routine", "a.LateUpdate", "a.EndOfFrame"}));
    g_events.clear();
    engine.Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Update", "a.Routine", "a.LateUpdate", "a.EndOfFrame"}));
}

// Components keeping some of the base's empty frame hooks: each still gets
// exactly the hooks it (or a base between it and Component) overrides, in
// creation order, also when it was added in the middle of a frame.
namespace hooks {
struct OnlyLate : Component {
    void LateUpdate() override { g_events.push_back("late.LateUpdate"); }
};
struct OnlyFixed : Component {
    void FixedUpdate() override { g_events.push_back("fixed.FixedUpdate"); }
};
struct NoHooks : Component {};
struct UpdateBase : Component {
    void Update() override { g_events.push_back(std::string(tag) + ".Update"); }
    const char* tag = "base";
};
struct InheritsUpdate : UpdateBase {
    InheritsUpdate() { tag = "inherits"; }
};
struct AddsLate : UpdateBase {
    AddsLate() { tag = "adds"; }
    void LateUpdate() override { g_events.push_back("adds.LateUpdate"); }
};
} // namespace hooks

TEST_F(FrameTest, EachComponentGetsTheHooksItOverrides)
{
    // Equal to the step used below, so each frame holds exactly one FixedUpdate; at 0.02 a step of
    // one second would span 50.
    Time::SetFixedDeltaTime(1.0f);
    GameObject* go = GameObject::Create("A");
    go->AddComponent<hooks::NoHooks>();
    go->AddComponent<hooks::OnlyLate>();
    go->AddComponent<hooks::OnlyFixed>();
    go->AddComponent<hooks::InheritsUpdate>();
    auto* recorder = go->AddComponent<Recorder>("r");
    recorder->onUpdate = [go](Recorder& self) {
        self.onUpdate = nullptr;
        go->AddComponent<hooks::AddsLate>(); // starts in the next frame
    };
    g_events.clear();
    engine.Step(1.0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.Start", "fixed.FixedUpdate", "inherits.Update", "r.Update",
                            "late.LateUpdate", "r.LateUpdate"}));
    g_events.clear();
    engine.Step(1.0);
    // AddsLate was created last, so each of its hooks comes last in its phase. It does not
    // override Start, so its start leaves no entry.
    EXPECT_EQ(g_events, (std::vector<std::string>{"fixed.FixedUpdate", "inherits.Update", "r.Update", "adds.Update",
                            "late.LateUpdate", "r.LateUpdate", "adds.LateUpdate"}));
    Time::SetFixedDeltaTime(0.02f);
}

TEST_F(FrameTest, StartRunsOnceBeforeTheFirstUpdate)
{
    auto* a = GameObject::Create("A")->AddComponent<Recorder>("a");
    a->SetEnabled(false);
    engine.Step();
    g_events.clear();
    engine.Step();
    EXPECT_TRUE(g_events.empty()) << "a disabled component gets neither Start nor Update";

    a->SetEnabled(true);
    engine.Step();
    engine.Step();
    // Start is held back while the component is disabled, not lost: it comes in the first frame
    // after enabling, and the second frame has none.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(FrameTest, ComponentAddedDuringAFrameStartsInTheNextFrame)
{
    GameObject* go = GameObject::Create("A");
    auto* a = go->AddComponent<Recorder>("a");
    a->onUpdate = [](Recorder& self) {
        self.onUpdate = nullptr;
        self.gameObject()->AddComponent<Recorder>("b");
    };
    engine.Step();
    // AddComponent runs Awake and OnEnable on the spot, in the middle of a's Update, but b gets no
    // LateUpdate in this frame even though that phase is still to come.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable",
                            "a.LateUpdate"}));
    g_events.clear();
    engine.Step();
    // b.Start precedes a.Update because the waiting Starts run before the first Update of the
    // frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

// Components that wait for Start (disabled) keep their place in the queue,
// ahead of those a Start hook added meanwhile, and start in the order they
// were added, not the order they were enabled.
TEST_F(FrameTest, ComponentsWaitingForStartKeepTheirOrder)
{
    GameObject* go = GameObject::Create("A");
    auto* first = go->AddComponent<Recorder>("w1");
    first->SetEnabled(false);
    auto* starter = go->AddComponent<Recorder>("s");
    auto* second = go->AddComponent<Recorder>("w2");
    second->SetEnabled(false);
    auto* third = go->AddComponent<Recorder>("w3");
    third->SetEnabled(false);
    starter->onStart = [](Recorder& self) {
        self.onStart = nullptr;
        self.gameObject()->AddComponent<Recorder>("n");
    };
    // The queue is w1, s, w2, w3. Only s is enabled, and its Start adds n at the end.
    engine.Step();
    engine.Step();  // n starts; the others still wait
    // w3 is enabled before w1, yet w1 starts first in the next step because it was added first. w2
    // is enabled later and follows one step after them.
    third->SetEnabled(true);
    first->SetEnabled(true);
    engine.Step();
    second->SetEnabled(true);
    engine.Step();
    std::vector<std::string> starts;
    for (const std::string& event : g_events) {
        if (event.ends_with(".Start")) {
            starts.push_back(event);
        }
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"s.Start", "n.Start", "w1.Start", "w3.Start", "w2.Start"}));
}

TEST_F(FrameTest, ComponentDestroyedDuringAFrameGoesAtTheEndOfIt)
{
    GameObject* go = GameObject::Create("A");
    auto* a = go->AddComponent<Recorder>("a");
    auto* b = go->AddComponent<Recorder>("b");
    Ref<Recorder> bRef(b);
    engine.Step();
    g_events.clear();

    a->onUpdate = [b](Recorder& self) {
        self.onUpdate = nullptr;
        Object::Destroy(b);
    };
    engine.Step();
    // Destroy() takes effect after LateUpdate, so b still gets both of its frame hooks before it
    // is disabled and destroyed.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable",
                            "b.OnDestroy"}));
    EXPECT_FALSE(bRef);
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
}

TEST_F(FrameTest, ComponentDestroyedImmediatelyDuringAFrameIsSkipped)
{
    GameObject* go = GameObject::Create("A");
    auto* a = go->AddComponent<Recorder>("a");
    auto* b = go->AddComponent<Recorder>("b");
    engine.Step();
    g_events.clear();

    a->onUpdate = [b](Recorder& self) {
        self.onUpdate = nullptr;
        Object::DestroyImmediate(b);
    };
    engine.Step();
    // The last hooks of b run inside a's Update, and its own Update and LateUpdate are dropped
    // although they were due in this same frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Update", "b.OnDisable", "b.OnDestroy", "a.LateUpdate"}));
    g_events.clear();
    engine.Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(FrameTest, PauseFocusAndQuitReachEveryComponent)
{
    auto* a = GameObject::Create("A")->AddComponent<Recorder>("a");
    a->SetEnabled(false);
    GameObject* inactive = GameObject::Create("B");
    inactive->SetActive(false);
    // The object is already inactive when b is added, so b is never awoken, unlike a, which was
    // awoken first and disabled afterwards.
    inactive->AddComponent<Recorder>("b");
    g_events.clear();

    Application::SetPaused(true);
    Application::SetFocused(false);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Pause(true)", "b.Pause(true)", "a.Focus(false)", "b.Focus(false)"}));
    EXPECT_FALSE(Application::isFocused());
    g_events.clear();

    Application::Shutdown();
    // a was disabled beforehand, so no OnDisable comes before its OnDestroy.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Quit", "b.Quit", "a.OnDestroy"}))
        << "quit goes to all; only awoken components get OnDestroy";
}

TEST_F(FrameTest, DeactivatingAParentDisablesTheSubtree)
{
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Recorder>("c");
    g_events.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays true and only its state in the hierarchy changes, so reactivating
    // the parent is enough to bring it back.
    EXPECT_TRUE(child->activeSelf());
    engine.Step();
    parent->SetActive(true);
    engine.Step();
    // The step taken while the parent was inactive adds nothing. Start had not run before that, so
    // it waits for the first active frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(FrameTest, AwakeWaitsForTheFirstActivation)
{
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    go->AddComponent<Recorder>("a");
    EXPECT_TRUE(g_events.empty());
    go->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(FrameTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn)
{
    LogCapture log;
    GameObject* go = GameObject::Create("A");
    auto* a = go->AddComponent<Recorder>("a");
    go->AddComponent<Recorder>("b");
    a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    // This first frame throws too. Its hook entries and its logged exception are cleared so that
    // the count of 1 belongs to a single frame.
    engine.Step();
    g_events.clear();
    log.Clear();
    engine.Step();
    EXPECT_EQ(log.Count(LogType::Exception, "boom"), 1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(FrameTest, TimeFollowsTheClockAndTheTimeScale)
{
    EXPECT_EQ(Time::frameCount(), 0);
    engine.Step(0.5);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::time(), 0.5f);

    Time::SetTimeScale(0.5f);
    // One second at scale 0.5 gives a delta of 0.5 and a game time of 0.5 + 0.5 = 1.0, while
    // unscaled time reaches 0.5 + 1.0 = 1.5.
    engine.Step(1.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.5f);

    Time::SetTimeScale(0.0f);
    engine.Step(2.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f);
    // Moves the clock without running a frame: 0.5 + 1.0 + 2.0 + 0.25 = 3.75, with the frame count
    // still at 3.
    engine.Advance(0.25);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble(), 3.75);
    EXPECT_EQ(Time::frameCount(), 3);
}

TEST(ApplicationTest, RunStopsAtQuitAndBroadcastsIt)
{
    // Passing false leaves the engine unbooted, so Run() has to bring up the first scene itself.
    ScopedEngine engine(false);
    g_events.clear();
    SceneManager::RegisterScene("QuitScene", [](Scene) {
        auto* r = GameObject::Create("Q")->AddComponent<Recorder>("q");
        r->onUpdate = [](Recorder&) {
            if (Time::frameCount() == 5) {
                Application::Quit();
            }
        };
    });
    SceneManager::SetFirstScene("QuitScene");
    ApplicationOptions options;
    options.fixedStep = 0.1;
    const RunSummary summary = Application::Run(options);
    // The frame that asks to quit is still counted, and 5 frames of 0.1 make 0.5. The game time is
    // compared with a tolerance because 0.1 has no exact binary form.
    EXPECT_EQ(summary.frames, 5);
    EXPECT_TRUE(summary.quitRequested);
    EXPECT_NEAR(summary.gameTime, 0.5, 1e-9);
    EXPECT_EQ(g_events.back(), "q.OnDestroy");
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "q.Quit"), 1);
    EXPECT_FALSE(Application::isPlaying());
}

TEST(ApplicationTest, BeforeFirstSceneHooksRunBeforeTheBuilder)
{
    ScopedEngine engine(false);
    std::vector<std::string> order;
    // The active scene already has its name when the hook runs, though its builder has not been
    // called yet.
    SceneManager::AddBeforeFirstSceneLoad([&] { order.push_back("hook:" + SceneManager::GetActiveScene().name()); });
    SceneManager::RegisterScene("HookScene", [&](Scene scene) { order.push_back("builder:" + scene.name()); });
    SceneManager::SetFirstScene("HookScene");
    engine.Boot();
    EXPECT_EQ(order, (std::vector<std::string>{"hook:HookScene", "builder:HookScene"}));
}

TEST(ApplicationTest, IdleRuleEndsARunWithNothingScheduled)
{
    ScopedEngine engine(false);
    ApplicationOptions options;
    options.fixedStep = 0.1;
    options.quitAfterIdleFrames = 3;
    // Only a ceiling: if the idle rule did not fire, the run would still end, after 100 frames.
    options.maxFrames = 100;
    const RunSummary summary = Application::Run(options);
    EXPECT_TRUE(summary.idleQuit);
    EXPECT_EQ(summary.frames, 3);
}

TEST(ApplicationTest, FixedStepRunOnABootedEngineAdvancesItsClock)
{
    ScopedEngine engine;
    ApplicationOptions options;
    options.fixedStep = 0.5;
    options.maxFrames = 4;
    const RunSummary summary = Application::Run(options);
    EXPECT_EQ(summary.frames, 4);
    EXPECT_DOUBLE_EQ(summary.gameTime, 2.0);
    // Run() moves the clock that the ScopedEngine holds, by 4 * 0.5 = 2.0; the game time alone
    // would not show that.
    EXPECT_DOUBLE_EQ(engine.clock().Now(), 2.0);
}
