/*
 * Runs the engine's life cycle. Boot resets the clock and run state and builds the first scene,
 * RunFrame performs one frame as a fixed sequence of steps, Run repeats frames until a quit, a
 * frame limit or enough idle frames, and Shutdown destroys the objects and resets the state.
 * Objects and scenes live in one shared world, while the quit flag, main thread id, frame rate and
 * run settings are kept here. Quit only sets a flag that Run reads between frames, so a hook may
 * call it mid-frame, whereas Shutdown refuses to work inside one.
 */
#include "platform/engine/Application.h"

#include <cstdlib>
#include <thread>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/PlayerPrefs.h"

namespace engine {

namespace {

std::atomic<bool> g_quitRequested{false};
std::atomic<std::thread::id> g_mainThread{};
int g_targetFrameRate = 60;

// While fixedClock is set, Run advances it by fixedStep seconds per frame and does not sleep.
// quitBroadcast is set before the quit hooks are called, so a Shutdown from within one does not
// raise them again.
struct RunState {
    std::shared_ptr<ManualClock> fixedClock;
    double fixedStep = 0.0;
    bool quitBroadcast = false;
};
RunState& TheRun()
{
    static RunState state;
    return state;
}

// Idle means no running routine and no queued start, destruction or load. Components that merely
// have an Update do not count as work.
bool NothingScheduled()
{
    World& world = TheWorld();
    return Routines::runningCount() == 0 && world.pendingStart.empty() && world.pendingDestroy.empty() &&
           world.delayedDestroy.empty() && world.pendingLoads.empty();
}

std::vector<std::function<void()>>& FixedStepSystems()
{
    // Shutdown does not clear this list, so a system added once also runs after later boots.
    static std::vector<std::function<void()>> systems;
    return systems;
}

} // namespace

void Application::AddFixedStepSystem(std::function<void()> step)
{
    VALDRENN_ASSERT_MAIN_THREAD("Application::AddFixedStepSystem");
    if (step) {
        FixedStepSystems().push_back(std::move(step));
    }
}

namespace detail {
void SetMainThread(std::thread::id id) { g_mainThread.store(id); }
} // namespace detail

bool Application::IsMainThread()
{
    const std::thread::id self = std::this_thread::get_id();
    // The entry points check this on every call: a plain load answers once
    // the main thread is known.
    std::thread::id expected = g_mainThread.load(std::memory_order_relaxed);
    if (expected == self) {
        return true;
    }
    // While no id is stored, the first caller claims the role, and the exchange lets just one of
    // several racing threads win. A loser finds the winner's id in expected, so the final
    // comparison gives false.
    if (expected == std::thread::id{} && g_mainThread.compare_exchange_strong(expected, self)) {
        return true;
    }
    return expected == self;
}

void Application::Boot(const ApplicationOptions& options)
{
    World& world = TheWorld();
    if (world.booted) {
        Debug::LogError("[Application] Boot called while the engine runs; call Shutdown first.");
        return;
    }
    detail::SetMainThread(std::this_thread::get_id());
    RunState& run = TheRun();
    run = RunState{};
    std::shared_ptr<IClock> clock = options.clock;
    if (options.fixedStep) {
        run.fixedStep = *options.fixedStep;
        if (!clock) {
            run.fixedClock = std::make_shared<ManualClock>();
            clock = run.fixedClock;
        } else {
            run.fixedClock = std::dynamic_pointer_cast<ManualClock>(clock);
        }
    }
    detail::TimeReset(std::move(clock));
    g_quitRequested.store(false);
    g_targetFrameRate = options.targetFrameRate;
    // Set before any hook runs, so a hook that calls Boot gets the error above instead of a nested
    // boot.
    world.booted = true;
    world.focused = true;
    world.paused = false;

    Registry& registry = TheRegistry();
    const std::string firstScene = SceneManager::firstScene().empty() ? std::string("Main") : SceneManager::firstScene();
    SceneData& scene = EngineAccess::CreateSceneData(firstScene);
    world.activeScene = scene.handle;
    // Hooks may register more hooks; those wait for the next boot.
    const std::vector<SceneManager::Hook> hooks = registry.beforeFirstScene;
    for (const auto& hook : hooks) {
        CallHook(hook);
    }
    auto builder = registry.builders.find(firstScene);
    if (builder != registry.builders.end() && builder->second) {
        CallHook([&] { builder->second(Scene(scene.handle)); });
    }
}

void Application::RunFrame()
{
    World& world = TheWorld();
    if (!world.booted) {
        Boot();
    }
    // The thread that booted the engine runs its frames (Run included).
    VALDRENN_ASSERT_MAIN_THREAD("Application::RunFrame");
    if (world.inFrame) {
        Debug::LogError("[Application] RunFrame called from inside a frame; ignored.");
        return;
    }
    // Marks the frame as running, which makes a nested RunFrame or Shutdown from a hook refuse.
    world.inFrame = true;
    detail::TimeBeginFrame();
    Debug::FlushMainThreadQueue();
    EngineAccess::StartStep();
    // A frame may run no fixed step, one or several; the time module decides from the number
    // already done in this frame.
    for (int steps = 0; detail::TimeBeginFixedStep(steps); ++steps) {
        EngineAccess::FixedUpdateStep();
        for (const auto& system : FixedStepSystems()) {
            CallHook(system);
        }
        detail::TimeEndFixedStep();
    }
    EngineAccess::UpdateStep();
    detail::ResumeRoutines();
    EngineAccess::LateUpdateStep();
    detail::ResumeEndOfFrame();
    // Destruction, scene loads and compaction come last, after the update and routine steps of
    // this frame have returned.
    EngineAccess::DestructionStep();
    EngineAccess::RunPendingLoads();
    EngineAccess::CompactBehaviours();
    world.inFrame = false;
}

RunSummary Application::Run(const ApplicationOptions& options)
{
    RunState& run = TheRun();
    if (!TheWorld().booted) {
        Boot(options);
    } else if (options.fixedStep) {
        // Already booted (a test's engine): step the clock it runs on.
        run.fixedClock = std::dynamic_pointer_cast<ManualClock>(options.clock ? options.clock : detail::CurrentClock());
        run.fixedStep = *options.fixedStep;
        if (!run.fixedClock) {
            Debug::LogError("[Application] a fixed step needs a ManualClock; running in real time.");
        }
    }
    RunSummary summary;
    const auto wallStart = std::chrono::steady_clock::now();
    int idleFrames = 0;
    auto nextFrame = std::chrono::steady_clock::now();
    while (!g_quitRequested.load()) {
        if (run.fixedClock) {
            // The clock moves before the frame, so the first frame already sees one step: with
            // 0.02 s, three frames advance it by 0.06 s.
            run.fixedClock->Advance(run.fixedStep);
        }
        RunFrame();
        ++summary.frames;
        // Checked after the frame, so a limit of 1 runs exactly one; 0 or less means no limit.
        if (options.maxFrames > 0 && summary.frames >= options.maxFrames) {
            break;
        }
        if (options.quitAfterIdleFrames > 0) {
            // Only consecutive idle frames count. With a limit of 3, the run idle, idle, busy,
            // idle, idle, idle quits after the sixth frame.
            idleFrames = NothingScheduled() ? idleFrames + 1 : 0;
            if (idleFrames >= options.quitAfterIdleFrames) {
                summary.idleQuit = true;
                break;
            }
        }
        if (!run.fixedClock && g_targetFrameRate > 0) {
            // The deadline grows from the previous deadline, not from the wake-up time, so small
            // oversleeps do not add up. At 60 frames per second it moves by 16,666,666 ns.
            nextFrame += std::chrono::nanoseconds(1'000'000'000LL / g_targetFrameRate);
            const auto now = std::chrono::steady_clock::now();
            if (nextFrame > now) {
                std::this_thread::sleep_until(nextFrame); // real-time pacing of the player loop
            } else {
                // A late frame restarts the schedule from now; otherwise the loop would rush
                // through frames to make up the lost time.
                nextFrame = now;
            }
        }
    }
    // The summary must be filled before Shutdown, which clears the quit flag and resets the game
    // time.
    summary.quitRequested = g_quitRequested.load();
    summary.gameTime = Time::timeAsDouble();
    summary.realTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    Shutdown();
    return summary;
}

void EngineAccess::DestroyEverything()
{
    World& world = TheWorld();
    // Every object goes, so services raise no hooks on the way (a trigger
    // pair that ends here would call into components about to go, or into
    // what they point at, which may be gone already).
    world.tearingDown = true;
    // Destroying an object can run hooks that create new ones, so the sweep repeats until a round
    // finds nothing. The limits on rounds and on steps per list keep hooks that go on creating
    // objects from hanging the shutdown.
    for (int round = 0; round < 16; ++round) {
        bool any = false;
        // Scenes are walked by index with the size read afresh, since a hook may add one during
        // the sweep.
        for (std::size_t i = 0; i < world.scenes.size(); ++i) {
            auto& roots = world.scenes[i]->roots;
            for (int guard = 0; !roots.empty() && guard < 1000000; ++guard) {
                DestroyGameObjectNow(*roots.front());
                any = true;
            }
        }
        if (world.dontDestroy) {
            auto& roots = world.dontDestroy->roots;
            for (int guard = 0; !roots.empty() && guard < 1000000; ++guard) {
                DestroyGameObjectNow(*roots.front());
                any = true;
            }
        }
        if (!any) {
            break;
        }
    }
}

void Application::Shutdown()
{
    VALDRENN_ASSERT_MAIN_THREAD("Application::Shutdown");
    World& world = TheWorld();
    if (world.inFrame) {
        Debug::LogError("[Application] Shutdown called from inside a frame; call Quit and let the loop end instead.");
        return;
    }
    // Nothing was built, but routines can still be running without a boot, so they are stopped.
    if (!world.booted && world.scenes.empty() && !world.dontDestroy) {
        detail::StopAllRoutines();
        return;
    }
    RunState& run = TheRun();
    if (!run.quitBroadcast) {
        run.quitBroadcast = true;
        // Quit hooks go first, while every object still exists. Destruction follows, then the
        // routines stop, and only then is the world replaced, since the steps before still use it.
        CallHook([] { quitting().Invoke(); });
        EngineAccess::BroadcastAll([](Component& c) { c.OnApplicationQuit(); });
    }
    EngineAccess::DestroyEverything();
    detail::StopAllRoutines();
    world = World{};
    detail::TimeReset(nullptr);
    run = RunState{};
    g_quitRequested.store(false);
}

void Application::Quit() { g_quitRequested.store(true); }
bool Application::quitRequested() { return g_quitRequested.load(); }
bool Application::isPlaying() { return TheWorld().booted; }
bool Application::isInFrame() { return TheWorld().inFrame; }
bool Application::isTearingDown() { return TheWorld().tearingDown; }
bool Application::isFocused() { return TheWorld().focused; }

void Application::SetPaused(bool paused)
{
    VALDRENN_ASSERT_MAIN_THREAD("Application::SetPaused");
    // Stored before the broadcast, so a hook that reads the state sees the new value; SetFocused
    // keeps the same order.
    TheWorld().paused = paused;
    EngineAccess::BroadcastAll([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Application::SetFocused(bool focused)
{
    VALDRENN_ASSERT_MAIN_THREAD("Application::SetFocused");
    TheWorld().focused = focused;
    EngineAccess::BroadcastAll([focused](Component& c) { c.OnApplicationFocus(focused); });
}

int Application::targetFrameRate() { return g_targetFrameRate; }
// Run reads the rate after each frame, so a change takes effect at once. 0 or less turns pacing
// off, and Boot overwrites the value from its options.
void Application::SetTargetFrameRate(int framesPerSecond) { g_targetFrameRate = framesPerSecond; }

Event<>& Application::quitting()
{
    // The event lives as long as the program and is not reset by Shutdown.
    static Event<> event;
    return event;
}

std::string Application::persistentDataPath() { return KeyValueStore::DefaultFolder().string(); }

} // namespace engine
