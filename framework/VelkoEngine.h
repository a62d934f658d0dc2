// VelkoEngine: the framework's main-thread dispatcher.
//
// It records which thread is the main thread, owns the main dispatch queue
// (the one way for any thread to get work run on the main thread) and a
// table of dispatch containers (queues drained at fixed points of a frame).
// The engine manager calls Update once per frame, drains the WaitForNewFrame
// container after it and the WaitForEndOfFrame container at the end of the
// frame.
//
// Threads: SimpleDispatch and IsMainThread may be called from any thread;
// everything else is main thread only (the container table is not locked).
#pragma once

#include <functional>
#include <stdexcept>

namespace VelkoCore {

enum class DispatchContainerType : int {
    WaitForFixedUpdate = 0,
    WaitForEndOfFrame = 1,
    WaitForNewFrame = 2,
    Reserved = 1000,
};

// Thrown by a second VelkoEngine::Init.
class AlreadyInitializedException : public std::runtime_error {
public:
    AlreadyInitializedException() : std::runtime_error("Exception of type 'AlreadyInitializedException' was thrown.") {}
};

class VelkoEngine {
public:
    using Action = std::function<void()>;

    // Records the calling thread as the main thread. A call while
    // initialised logs "VelkoEngine already initialized!" (CORE, error) and
    // throws AlreadyInitializedException; nothing changes.
    static void Init();

    // True on the recorded main thread; false before Init and after Exit.
    static bool IsMainThread();
    static bool IsInitialized();

    // Appends `action` to the main dispatch queue; any thread. It runs in
    // the next drain (in the drain under way, when one is running). Never
    // throws: an enqueue failure is logged through CORE.
    static void SimpleDispatch(Action action);

    // Appends `action` to a container, creating the container on first use.
    // Main thread only. Never throws.
    static void ContainerDispatch(DispatchContainerType type, Action action);
    static void ContainerDispatch(int containerId, Action action);
    static int GetContainerId(DispatchContainerType type) { return static_cast<int>(type); }

    // The per-frame pump (main thread): Init when needed, the simple tasks,
    // then every action on the main queue, including actions queued
    // meanwhile. The first exception is logged through CORE and ends the
    // drain; the rest stay queued for the next frame.
    static void Update();

    // Drains one container the same way. A container never dispatched to is
    // skipped (no entry is created).
    static void ExecuteDispatchContainer(DispatchContainerType type);
    static void ExecuteDispatchContainer(int containerId);

    // Shuts the framework down, in order: simple tasks cleaned up (threads
    // joined up to 1 s each), the thread-pool token cancelled and renewed,
    // the main-thread token cancelled and renewed and every scheduler
    // disposed, console input stopped, the main thread forgotten, the
    // actions still on the main queue dropped. Containers keep their
    // contents. A later Init (or Update) starts again. Main thread.
    static void Exit();

    // Approximate number of actions on the main queue.
    static std::size_t QueuedCount();
    // Whether a container entry exists for the id.
    static bool HasContainer(int containerId);
};

} // namespace VelkoCore
