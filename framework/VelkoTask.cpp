/*
 * Owns the process-wide cancellation source behind pool work and logs captured failures: a plain
 * exception gives one entry, while an aggregate with two flattened inner exceptions gives three.
 */
#include "framework/VelkoTask.h"

#include "framework/SharedCancellation.h"


namespace VelkoCore {

namespace {

// Never destroyed: tasks may ask for the token during process exit.
SharedCancellation& Shared()
{
    static auto* shared = new SharedCancellation();
    return *shared;
}

} // namespace

engine::tasks::CancellationToken VelkoTask::GlobalToken()
{
    return Shared().Token();
}

void VelkoTask::InternalCleanup()
{
    Shared().Renew();
}

void VelkoTask::LogTaskFailure(std::exception_ptr exception)
{
    if (!exception) {
        return;
    }
    try {
        // Rethrowing recovers the concrete type; the aggregate handler must stay ahead of the
        // catch-all to be reached.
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
