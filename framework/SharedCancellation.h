// SharedCancellation: one cancellation source shared by a family of tasks,
// renewed as a whole. Token() hands out the current source's token; Renew()
// swaps in a fresh source and cancels the old one, so every task started
// before the renewal sees its token cancelled and later ones run. Any thread.
#pragma once

#include "platform/tasks/CancellationToken.h"

#include <mutex>

namespace VelkoCore {

class SharedCancellation {
public:
    engine::tasks::CancellationToken Token();
    // Cancellation callbacks that throw are logged (Core) and skipped, but for
    // a cancellation they report (OperationCanceledException).
    void Renew();

private:
    std::mutex _mutex;
    engine::tasks::CancellationTokenSource _source;
};

} // namespace VelkoCore
