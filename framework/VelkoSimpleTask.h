// VelkoSimpleTask: a cooperative step interpreter pumped every frame by
// VelkoEngine::Update (before the main dispatch queue). A task is a list of
// steps (TaskWork); each frame the pump works one call on the current step
// of every running task. A threaded task runs its steps on a background
// thread "VelkoSimpleTask" instead, with SleepTime ms between calls.
//
// The client itself creates no simple task; Start and Stop exist so that a
// host (and the tests) can run one.
//
// Threads: the pump, Start, Stop and InternalCleanup run on the main thread;
// a threaded task's state is touched only by its own thread once started.
#pragma once

#include "framework/TaskYield.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace VelkoCore {

class VelkoSimpleTask : public std::enable_shared_from_this<VelkoSimpleTask> {
public:
    enum class TaskType : int { None = 0, While = 1, WaitWhile = 2, WaitFor = 3, WaitForTask = 4, ContinueWith = 5, Loop = 6 };
    enum class WaitOrderType : int { Unassigned = 0, TaskYield = 1, YieldTask = 2 };

    using Condition = std::function<bool()>;
    using Enumerator = std::function<void()>;

    // One step.
    struct TaskWork {
        TaskType Type = TaskType::None;
        VelkoSimpleTask::Condition Condition;
        Enumerator Func;
        std::shared_ptr<TaskYield> Yield;
        std::shared_ptr<VelkoSimpleTask> Task;
        WaitOrderType Waitorder = WaitOrderType::Unassigned;
        // "TaskWork(Type)" for logs.
        std::string ToString() const;
    };

    struct TaskInfo {
        bool Threaded = false;
        std::thread ThreadObject;
        int SleepTime = 0;
        std::vector<TaskWork> Workqueue;
        int Workindex = -1;
        std::atomic<bool> Stop{false};
        std::atomic<bool> Completed{false};
        std::atomic<bool> Running{false};
        std::exception_ptr Exception;
    };

    explicit VelkoSimpleTask(std::vector<TaskWork> steps, bool threaded = false, int sleepTime = 0);
    ~VelkoSimpleTask();
    VelkoSimpleTask(const VelkoSimpleTask&) = delete;
    VelkoSimpleTask& operator=(const VelkoSimpleTask&) = delete;

    const TaskInfo& Info() const { return _info; }
    const TaskWork* Current() const { return _current; }

    // Marks the task running and queues it for the pump.
    void Start();
    // Asks the task to stop; the pump removes it at its next pass.
    void Stop() { _info.Stop.store(true); }

    // One call: work on the current step, or advance to the next one; with
    // no step left the task completes. An exception is logged through CORE,
    // stored in Info().Exception and ends the task.
    void ExecuteTask();
    // Moves to the next step; false when none is left.
    bool Advance();
    void ExecuteWork(TaskWork& work);

    // The pump (main thread, every frame): applies pending additions and
    // removals, drops stopped and completed tasks, runs running ones.
    static void InternalUpdateAllTasks();
    // At quit: joins every task thread for up to 1,000 ms (a thread that does
    // not end is told to stop and left to end by itself), empties the list
    // and the pending queue.
    static void InternalCleanup();
    // Tasks being pumped (main thread only).
    static const std::vector<std::shared_ptr<VelkoSimpleTask>>& Tasks();

private:
    void Finish();
    void ResetForReuse();

    TaskInfo _info;
    TaskWork* _current = nullptr;
};

} // namespace VelkoCore
