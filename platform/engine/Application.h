// engine::Application: the headless player. Boot runs the before-first-scene
// hooks and loads the first scene; RunFrame runs one frame:
//   1. Time advances (the clock is read once);
//      main-thread log listeners get messages queued from other threads;
//   2. Start of components that have not started (enabled and active);
//      then each fixed step due (see Time): FixedUpdate of the components,
//      then the fixed-step systems (the physics step and its triggers);
//   3. Update of started, enabled and active components (those present when
//      the step began);
//   4. routines resumed;
//   5. LateUpdate;
//   6. end-of-frame waits resumed;
//   7. destruction requested during the frame (and delayed destructions that
//      are due); then pending scene loads.
// Quit() asks the loop to stop after the current frame; Shutdown broadcasts
// OnApplicationQuit (once), destroys every object (disable and destroy hooks
// run), stops every routine and resets the engine so that a new Boot starts
// from scratch. Main thread only, except Quit (any thread, signal-safe).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/engine/Event.h"
#include "platform/engine/Time.h"
#include "platform/system/Assert.h"

namespace engine {

struct ApplicationOptions {
    // Fixed step in seconds: the loop advances its own ManualClock by this
    // much before every frame and never sleeps. Unset: real time on the
    // system clock, paced to targetFrameRate.
    std::optional<double> fixedStep;
    // Stop after this many frames (0 = no limit).
    std::int64_t maxFrames = 0;
    // Real-time pacing; 0 or less runs frames back to back.
    int targetFrameRate = 60;
    // Quit once this many frames in a row had nothing scheduled: no running
    // routine, no pending start, no pending destruction or scene load
    // (0 = never).
    int quitAfterIdleFrames = 0;
    // The clock to read (overrides fixedStep's own clock when given; a fixed
    // step then advances it when it is a ManualClock).
    std::shared_ptr<IClock> clock;
};

struct RunSummary {
    std::int64_t frames = 0;
    double gameTime = 0.0;
    double realTime = 0.0; // wall-clock seconds the run took
    bool quitRequested = false; // Quit() ended the run (else a limit did)
    bool idleQuit = false;      // the idle rule ended the run
};

class Application {
public:
    // Installs options.clock (or the fixed-step / system clock), runs the
    // before-first-scene hooks and loads the first scene. A second Boot
    // without Shutdown logs an error and does nothing.
    static void Boot(const ApplicationOptions& options = {});
    // One frame (see above). Boots with defaults first when needed.
    static void RunFrame();
    // Boot (when needed), frames until Quit or a limit, then Shutdown. When
    // already booted, a fixed step advances the running ManualClock.
    static RunSummary Run(const ApplicationOptions& options = {});
    // Not from inside a frame (logs an error and does nothing there).
    static void Shutdown();

    static void Quit();
    static bool quitRequested();
    static bool isPlaying();     // between Boot and Shutdown
    static bool isInFrame();     // a frame is running
    // True while Shutdown destroys every object: services (physics) raise
    // no hooks then.
    static bool isTearingDown();
    static bool isFocused();

    // Broadcast OnApplicationPause / OnApplicationFocus to every component
    // (the headless stand-in for the device's pause and focus changes).
    static void SetPaused(bool paused);
    static void SetFocused(bool focused);

    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // A service the loop steps once per fixed step, after FixedUpdate, in
    // registration order (physics). Registrations are program set-up: they
    // outlive Shutdown. Main thread only.
    static void AddFixedStepSystem(std::function<void()> step);

    // Raised on the main thread during Shutdown, before OnApplicationQuit.
    static Event<>& quitting();

    // The folder for device data (the key-value store's default).
    static std::string persistentDataPath();

    // True on the thread that booted the engine (or, before any boot, on the
    // thread that first asked).
    static bool IsMainThread();
};

} // namespace engine

// The contract check of an entry point that is main thread only: a call
// from another thread fails it (VALDRENN_ASSERT). `entry` names the entry
// point in the message.
#define VALDRENN_ASSERT_MAIN_THREAD(entry) \
    VALDRENN_ASSERT(::engine::Application::IsMainThread(), entry " is main thread only; called from another thread")
