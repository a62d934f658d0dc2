#include "framework/SharedCancellation.h"

#include "framework/Logger.h"

namespace VelkoCore {

engine::tasks::CancellationToken SharedCancellation::Token()
{
    std::lock_guard lock(_mutex);
    return _source.Token();
}

void SharedCancellation::Renew()
{
    engine::tasks::CancellationTokenSource old;
    {
        std::lock_guard lock(_mutex);
        old = _source;
        _source = engine::tasks::CancellationTokenSource();
    }
    // Outside the lock: cancellation callbacks may start new work. A callback
    // that reports the cancellation it was told of (a cancelled task's
    // continuation) did its job; anything else it throws is logged.
    std::vector<std::exception_ptr> errors;
    try {
        old.Cancel();
    } catch (const engine::tasks::AggregateException& many) {
        errors = many.Flatten();
    } catch (...) {
        errors.push_back(std::current_exception());
    }
    for (const std::exception_ptr& error : errors) {
        try {
            std::rethrow_exception(error);
        } catch (const engine::tasks::OperationCanceledException&) {
        } catch (...) {
            Logger::Core().LogException(std::current_exception());
        }
    }
}

} // namespace VelkoCore
