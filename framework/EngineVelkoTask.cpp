#include "framework/EngineVelkoTask.h"

#include "framework/SharedCancellation.h"

#include <chrono>

namespace VelkoCore {

namespace {

// Never destroyed: tasks may ask for the token during process exit.
SharedCancellation& Shared()
{
    static auto* shared = new SharedCancellation();
    return *shared;
}

} // namespace

engine::tasks::CancellationToken EngineVelkoTask::GlobalToken()
{
    return Shared().Token();
}

engine::tasks::Task<void> EngineVelkoTask::WaitUntil(std::function<bool()> predicate, int spinSleep)
{
    while (predicate && !predicate()) {
        co_await engine::tasks::Delay(std::chrono::milliseconds(spinSleep < 0 ? 0 : spinSleep));
    }
}

VelkoTaskScheduler& EngineVelkoTask::GetAvailableTaskScheduler()
{
    std::lock_guard lock(VelkoTaskScheduler::TaskSchedulersLock());
    std::vector<VelkoTaskScheduler*>& schedulers = VelkoTaskScheduler::TaskSchedulers();
    if (static_cast<int>(schedulers.size()) < MaxThreads) {
        return VelkoTaskScheduler::Create(GlobalToken());
    }
    std::vector<SchedulerLoad> loads;
    loads.reserve(schedulers.size());
    for (VelkoTaskScheduler* scheduler : schedulers) {
        loads.push_back({scheduler->QueueCount(), scheduler->IsExecutingTask()});
    }
    return *schedulers[ChooseScheduler(loads)];
}

std::size_t EngineVelkoTask::ChooseScheduler(const std::vector<SchedulerLoad>& loads)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < loads.size(); ++i) {
        const SchedulerLoad& candidate = loads[i];
        const SchedulerLoad& current = loads[best];
        if (candidate.QueueCount < current.QueueCount
            || (candidate.QueueCount == current.QueueCount && current.IsExecutingTask && !candidate.IsExecutingTask)) {
            best = i;
        }
    }
    return best;
}

void EngineVelkoTask::InternalCleanup()
{
    Shared().Renew();
    VelkoTaskScheduler::Cleanup();
}

} // namespace VelkoCore
