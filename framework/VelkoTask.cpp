#include "framework/VelkoTask.h"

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

engine::tasks::CancellationToken VelkoTask::GlobalToken()
{
    std::lock_guard lock(g_sourceMutex);
    return GlobalSource().Token();
}

void VelkoTask::InternalCleanup()
{
    engine::tasks::CancellationTokenSource old;
    {
        std::lock_guard lock(g_sourceMutex);
        old = GlobalSource();
        GlobalSource() = engine::tasks::CancellationTokenSource();
    }
    // Outside the lock: cancellation callbacks may start new work.
    try {
        old.Cancel();
    } catch (...) {
        Logger::Core().LogException(std::current_exception());
    }
}

void VelkoTask::LogTaskFailure(std::exception_ptr exception)
{
    if (!exception) {
        return;
    }
    try {
        std::rethrow_exception(exception);
    } catch (const engine::tasks::AggregateException& aggregate) {
        Logger::Core().LogException(aggregate);
        for (const std::exception_ptr& inner : aggregate.Flatten()) {
            Logger::Core().LogException(inner);
        }
    } catch (...) {
        Logger::Core().LogException(std::current_exception());
    }
}

} // namespace VelkoCore
