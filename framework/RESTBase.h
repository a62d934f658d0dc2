// RESTBase: the process-wide hooks through which the REST requests reach the
// rest of the game. The engine manager installs the overlay, worker-parsing,
// time-out and routine hooks at start-up. Empty hooks mean the defaults:
// no overlay bookkeeping, parsing on worker threads, a 5 s time-out, no
// routine host.
//
// Threads: installed on the main thread at start-up; the worker-parsing and
// time-out hooks may be called from any thread, the others on the main
// thread.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/system/TimeSpan.h"

#include <functional>

namespace VelkoCore {

class RESTBase {
public:
    // A request starts / is done: raise / lower the request overlay's count.
    static inline std::function<void()> CustomStartRequestHook;
    static inline std::function<void()> CustomEndRequestHook;
    // Whether answers are parsed on worker threads.
    static inline std::function<bool()> CustomUseThreadsForRequestsHook;
    // How long a worker parse may take before the main thread parses instead.
    static inline std::function<engine::TimeSpan()> CustomThreadTimeoutHook;
    // Starts a routine on a host that outlives every screen.
    static inline std::function<void(engine::Routine)> CustomStartCoroutineHook;
};

} // namespace VelkoCore
