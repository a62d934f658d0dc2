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
    // Outside the lock: cancellation callbacks may start new work.
    try {
        old.Cancel();
    } catch (...) {
        Logger::Core().LogException(std::current_exception());
    }
}

} // namespace VelkoCore
