/*
 * Runs tasks made of ordered steps, a little at a time. Start puts a task in a queue, and
 * InternalUpdateAllTasks moves queued tasks into the list and gives each running one a tick, or a
 * thread that ticks it in a loop. A tick is one ExecuteTask call: ExecuteWork runs the current
 * step and either stays on it or calls Advance to enter the next. The Stop and Completed flags end
 * a thread's loop and get the task removed on a later pass.
 */
#include "framework/VelkoSimpleTask.h"

#include "framework/Logger.h"
#include "platform/tasks/ConcurrentQueue.h"
#include "platform/tasks/Thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace VelkoCore {

namespace {

using Pending = std::pair<std::shared_ptr<VelkoSimpleTask>, bool>;

std::vector<std::shared_ptr<VelkoSimpleTask>>& TaskList()
{
    static std::vector<std::shared_ptr<VelkoSimpleTask>> tasks;
    return tasks;
}

// Starting a task touches only this queue, so a step, even one on a task's own thread, can start
// another without changing the list while it is being walked.
engine::tasks::ConcurrentQueue<Pending>& PendingQueue()
{
    static engine::tasks::ConcurrentQueue<Pending> queue;
    return queue;
}

} // namespace

std::string VelkoSimpleTask::TaskWork::ToString() const
{
    return "TaskWork(" + std::to_string(static_cast<int>(Type)) + ")";
}

VelkoSimpleTask::VelkoSimpleTask(std::vector<TaskWork> steps, bool threaded, int sleepTime)
{
    _info.Workqueue = std::move(steps);
    _info.Threaded = threaded;
    _info.SleepTime = sleepTime;
}

VelkoSimpleTask::~VelkoSimpleTask()
{
    _info.Stop.store(true);
    if (_info.ThreadObject.joinable()) {
        // A thread cannot join itself, and destroying a std::thread that is still joinable ends
        // the program, so the handle is detached when the last reference goes away on the task's
        // own thread.
        if (_info.ThreadObject.get_id() == std::this_thread::get_id()) {
            _info.ThreadObject.detach();
        } else {
            _info.ThreadObject.join();
        }
    }
}

const std::vector<std::shared_ptr<VelkoSimpleTask>>& VelkoSimpleTask::Tasks() { return TaskList(); }

void VelkoSimpleTask::Start()
{
    // Running is set before the task is queued, so the first pass that sees it can already tick
    // it. The task must be owned by a shared_ptr, or shared_from_this throws.
    _info.Running.store(true);
    PendingQueue().Enqueue({shared_from_this(), true});
}

void VelkoSimpleTask::Finish()
{
    _info.Running.store(false);
    _info.Stop.store(true);
    _info.Completed.store(true);
    _current = nullptr;
}

void VelkoSimpleTask::ResetForReuse()
{
    _info.Stop.store(false);
    _info.Completed.store(false);
    // Advance increments before it reads, so -1 makes step 0 the next one.
    _info.Workindex = -1;
    _current = nullptr;
}

void VelkoSimpleTask::ExecuteTask()
{
    try {
        // Take two ContinueWith steps. Tick 1 enters and runs step 0, then enters step 1. Tick 2
        // runs step 1 and moves past the end, which clears _current. Tick 3 finds nothing to enter
        // and finishes the task.
        if (_current != nullptr) {
            ExecuteWork(*_current);
        } else if (Advance()) {
            ExecuteWork(*_current);
        } else {
            Finish();
        }
    } catch (...) {
        Logger::Core().LogException(std::current_exception());
        _info.Exception = std::current_exception();
        Finish();
    }
}

bool VelkoSimpleTask::Advance()
{
    try {
        if (_info.Workqueue.empty()) {
            _current = nullptr;
            return false;
        }
        ++_info.Workindex;
        if (_info.Workindex < 0 || _info.Workindex >= static_cast<int>(_info.Workqueue.size())) {
            _current = nullptr;
            return false;
        }
        _current = &_info.Workqueue[static_cast<std::size_t>(_info.Workindex)];
        // Entering a step starts its wait here, once; ExecuteWork then only asks whether it is
        // ready.
        if (_current->Yield) {
            _current->Yield->Execute();
        }
        // With the TaskYield order the function runs once on entry, before the condition has been
        // tested at all.
        if (_current->Type == TaskType::WaitWhile && _current->Waitorder == WaitOrderType::TaskYield && _current->Func) {
            _current->Func();
        }
        if (_current->Type == TaskType::WaitForTask && _current->Task) {
            // The child starts again from its first step each time this step is entered, which
            // lets a Loop in the parent run it repeatedly.
            _current->Task->ResetForReuse();
        }
        return _current != nullptr;
    } catch (...) {
        Logger::Core().LogError("_current=" + (_current != nullptr ? _current->ToString() : std::string("null")));
        Logger::Core().LogException(std::current_exception());
        return false;
    }
}

void VelkoSimpleTask::ExecuteWork(TaskWork& work)
{
    switch (work.Type) {
    case TaskType::None:
        Advance();
        break;
    case TaskType::While:
        // The condition is tested once per tick and the function runs at most once per tick. A
        // missing condition counts as false.
        if (work.Condition && work.Condition()) {
            if (work.Func) {
                work.Func();
            }
        } else {
            Advance();
        }
        break;
    case TaskType::WaitWhile:
        // The wait gates everything else in the step. If the condition holds twice and then fails,
        // the function runs twice, and the wait is started again after each run. The TaskYield
        // order adds the one run on entry, making three.
        if (work.Yield && !work.Yield->Ready()) {
            break;
        }
        if (!work.Condition || !work.Condition()) {
            Advance();
            break;
        }
        if (work.Func) {
            work.Func();
        }
        if (work.Yield) {
            work.Yield->Execute();
        }
        break;
    case TaskType::WaitFor:
        if (!work.Yield || work.Yield->Ready()) {
            Advance();
        }
        break;
    case TaskType::WaitForTask:
        // The parent's tick drives the child directly, so the child needs no Start of its own. A
        // child that throws catches it in its own ExecuteTask and finishes, and the parent then
        // moves on.
        if (work.Task && !work.Task->_info.Completed.load() && !work.Task->_info.Stop.load()) {
            work.Task->ExecuteTask();
        } else {
            Advance();
        }
        break;
    case TaskType::ContinueWith:
        if (work.Func) {
            work.Func();
        }
        Advance();
        break;
    case TaskType::Loop:
        // Advance raises this to 0, so the first step is entered now and runs on the next tick.
        // Steps placed after a Loop are not reached.
        _info.Workindex = -1;
        Advance();
        break;
    }
}

void VelkoSimpleTask::InternalUpdateAllTasks()
{
    auto& tasks = TaskList();
    Pending pending;
    while (PendingQueue().TryDequeue(pending)) {
        if (!pending.first) {
            continue;
        }
        // True adds the task to the list, false takes it out.
        if (pending.second) {
            tasks.push_back(std::move(pending.first));
        } else {
            tasks.erase(std::remove(tasks.begin(), tasks.end(), pending.first), tasks.end());
        }
    }
    if (tasks.empty()) {
        return;
    }
    // Index walk: a step may start another task (it lands in the queue).
    for (std::size_t i = 0; i < tasks.size();) {
        // The copied pointer keeps the task alive for the whole tick.
        std::shared_ptr<VelkoSimpleTask> task = tasks[i];
        if (!task || task->_info.Completed.load() || task->_info.Stop.load()) {
            // The index stays put because the next task slides into this place. If this was the
            // last reference to a threaded task, its destructor joins the thread here, on the
            // updating thread.
            tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (task->_info.Running.load()) {
            if (!task->_info.Threaded) {
                task->ExecuteTask();
            } else if (!task->_info.ThreadObject.joinable()) {
                // The thread holds a plain pointer so that it does not keep the task alive. Once
                // the thread has been created it stays joinable, so later passes do not start a
                // second one.
                VelkoSimpleTask* raw = task.get();
                task->_info.ThreadObject = std::thread([raw] {
                    engine::tasks::SetCurrentThreadName("VelkoSimpleTask");
                    while (!raw->_info.Completed.load() && !raw->_info.Stop.load()) {
                        raw->ExecuteTask();
                        std::this_thread::sleep_for(std::chrono::milliseconds(raw->_info.SleepTime));
                    }
                });
            }
        }
        ++i;
    }
}

void VelkoSimpleTask::InternalCleanup()
{
    auto& tasks = TaskList();
    for (const std::shared_ptr<VelkoSimpleTask>& task : tasks) {
        if (!task || !task->_info.ThreadObject.joinable()) {
            continue;
        }
        try {
            // Wait up to 1,000 ms for the thread to end by itself.
            std::thread& thread = task->_info.ThreadObject;
            // The limit applies to each task in turn: three threads that do not complete can take
            // about 3 seconds. The join below has no limit of its own and waits for the running
            // step to return.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
            while (!task->_info.Completed.load() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // No forced stop exists here: the stop flag ends the loop within
            // one sleep.
            task->_info.Stop.store(true);
            thread.join();
        } catch (...) {
            Logger::Core().LogException(std::current_exception());
        }
    }
    // Tasks without a thread are dropped where they stand, and their remaining steps do not run.
    // Starts still waiting in the queue are discarded as well.
    tasks.clear();
    PendingQueue().Clear();
}

} // namespace VelkoCore
