/*
 * Runs work handed over from any thread on the thread that pumps the frames. Dispatch calls only
 * append to a queue; Update runs the simple tasks and then drains the main queue, while each
 * container waits until it is drained by id. All of it shares one process-wide state, which Init
 * marks as started and Exit returns to uninitialised, leaving the containers in place.
 */
#include "framework/VelkoEngine.h"

#include "framework/AsyncConsoleInput.h"
#include "framework/EngineVelkoTask.h"
#include "framework/Logger.h"
#include "framework/VelkoSimpleTask.h"
#include "framework/VelkoTask.h"
#include "platform/tasks/ConcurrentQueue.h"

#include <atomic>
#include <memory>
#include <thread>
#include <unordered_map>

namespace VelkoCore {

namespace {

using ActionQueue = engine::tasks::ConcurrentQueue<VelkoEngine::Action>;

struct EngineState {
    ActionQueue dispatchQueue;
    std::unordered_map<int, std::unique_ptr<ActionQueue>> containers;
    // A default id stands for "no main thread" and matches no running thread.
    std::atomic<std::thread::id> threadId{};
    std::atomic<bool> initialized{false};
};

// Never destroyed: other threads may still dispatch while the process exits.
EngineState& State()
{
    static EngineState* state = new EngineState;
    return *state;
}

// Runs actions until the queue looks empty; the first exception is logged
// and ends the drain (the thrower is already taken, the rest stay queued).
void Drain(ActionQueue& queue)
{
    VelkoEngine::Action action;
    while (queue.TryDequeue(action)) {
        VelkoEngine::Action run = std::move(action);
        // A moved-from std::function has an unspecified value, so it is cleared explicitly. The
        // action itself sits in the loop's local and is destroyed, with its captures, before the
        // next one is taken.
        action = nullptr;
        // Calling an empty function would throw std::bad_function_call and end the drain, so it is
        // passed over.
        if (!run) {
            continue;
        }
        try {
            run();
        } catch (...) {
            Logger::Core().LogException(std::current_exception());
            return;
        }
    }
}

} // namespace

void VelkoEngine::Init()
{
    EngineState& state = State();
    if (state.initialized.load()) {
        Logger::Core().LogError("VelkoEngine already initialized!");
        throw AlreadyInitializedException();
    }
    // Stored before the flag, so a thread that sees the engine initialised also sees the recorded
    // id.
    state.threadId.store(std::this_thread::get_id());
    state.initialized.store(true);
}

bool VelkoEngine::IsMainThread()
{
    const std::thread::id id = State().threadId.load();
    return id != std::thread::id() && id == std::this_thread::get_id();
}

bool VelkoEngine::IsInitialized() { return State().initialized.load(); }

void VelkoEngine::SimpleDispatch(Action action)
{
    try {
        State().dispatchQueue.Enqueue(std::move(action));
    } catch (...) {
        Logger::Core().LogException(std::current_exception());
    }
}

void VelkoEngine::ContainerDispatch(DispatchContainerType type, Action action)
{
    ContainerDispatch(GetContainerId(type), std::move(action));
}

void VelkoEngine::ContainerDispatch(int containerId, Action action)
{
    try {
        // The lookup inserts an empty entry for a new id, and the queue is made just after.
        std::unique_ptr<ActionQueue>& queue = State().containers[containerId];
        if (!queue) {
            queue = std::make_unique<ActionQueue>();
        }
        queue->Enqueue(std::move(action));
    } catch (...) {
        Logger::Core().LogException(std::current_exception());
    }
}

void VelkoEngine::Update()
{
    // The thread that makes the first Update without a prior Init, or the first after Exit,
    // becomes the main thread.
    if (!IsInitialized()) {
        Init();
    }
    // Tasks go before the drain, so actions they dispatch can still run in the same frame.
    VelkoSimpleTask::InternalUpdateAllTasks();
    Drain(State().dispatchQueue);
}

void VelkoEngine::ExecuteDispatchContainer(DispatchContainerType type) { ExecuteDispatchContainer(GetContainerId(type)); }

void VelkoEngine::ExecuteDispatchContainer(int containerId)
{
    auto& containers = State().containers;
    auto found = containers.find(containerId);
    // An entry can hold no queue if creating it failed after the lookup had inserted the id.
    if (found == containers.end() || !found->second || found->second->IsEmpty()) {
        return;
    }
    // The queue object is stable even when the table grows meanwhile.
    Drain(*found->second);
}

void VelkoEngine::Exit()
{
    EngineState& state = State();
    // The cleanups run while the main thread is still recorded, so IsMainThread keeps answering
    // true for it. The queue is cleared after them, which also drops actions dispatched during the
    // cleanup.
    VelkoSimpleTask::InternalCleanup();
    VelkoTask::InternalCleanup();
    EngineVelkoTask::InternalCleanup();
    AsyncConsoleInput::Stop();
    state.threadId.store(std::thread::id());
    state.dispatchQueue.Clear();
    state.initialized.store(false);
}

std::size_t VelkoEngine::QueuedCount() { return State().dispatchQueue.Count(); }

// Stays true after a drain, since entries are not removed, even by Exit.
bool VelkoEngine::HasContainer(int containerId) { return State().containers.count(containerId) != 0; }

} // namespace VelkoCore
