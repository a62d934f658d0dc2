#include "framework/EngineVelkoTask.h"

#include <chrono>
#include <limits>
#include <mutex>

namespace VelkoCore {

namespace {

std::mutex g_sourceMutex;

engine::tasks::CancellationTokenSource& GlobalSource()
{
    static engine::tasks::CancellationTokenSource source;
    return source;
}

} // namespace

engine::tasks::CancellationToken EngineVelkoTask::GlobalToken()
{
    std::lock_guard lock(g_sourceMutex);
    return GlobalSource().Token();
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
    VelkoTaskScheduler* best = nullptr;
    int bestCount = std::numeric_limits<int>::max();
    bool bestExecuting = true;
    for (VelkoTaskScheduler* scheduler : schedulers) {
        const int count = scheduler->QueueCount();
        const bool executing = scheduler->IsExecutingTask();
        if (best == nullptr || count < bestCount || (count == bestCount && bestExecuting && !executing)) {
            best = scheduler;
            bestCount = count;
            bestExecuting = executing;
        }
    }
    return *best;
}

void EngineVelkoTask::InternalCleanup()
{
    engine::tasks::CancellationTokenSource old;
    {
        std::lock_guard lock(g_sourceMutex);
        old = GlobalSource();
        GlobalSource() = engine::tasks::CancellationTokenSource();
    }
    try {
        old.Cancel();
    } catch (...) {
        Logger::Core().LogException(std::current_exception());
    }
    VelkoTaskScheduler::Cleanup();
}

} // namespace VelkoCore
