// ConsoleLogger: the log target that writes coloured, timed, tagged lines to
// the process console. Lines are formatted and queued on the calling thread
// (lock-free, never blocks a caller) and written by a flush loop on a
// thread-pool task that empties the queue every 50 ms.
//
// Line forms ({time} is the local time "hh:mm:ss.ff", 12-hour clock):
//   Log       <Gray>{time} - <TAG> message</Gray>
//   LogInfo   <Green>{time} - <TAG> (INFO) message</Green>
//   Warning   <Yellow>{time} - <TAG> (WARNING) message</Yellow>
//   Error     <Red>{time} - <TAG> (ERROR) message</Red>
//   Exception <Red>{time} - <TAG> (EXCEPTION) TYPE message stack</Red>
#pragma once

#include "framework/Logger.h"
#include "platform/system/DateTime.h"
#include "platform/tasks/ConcurrentQueue.h"

#include <memory>
#include <string>

namespace VelkoCore {

class ConsoleLogger : public LogTarget {
public:
    using LineQueue = engine::tasks::ConcurrentQueue<std::string>;

    // Adds one handler to each of the nine actions. The flush loop is started
    // separately by StartFlushLoop (the loggers' static set-up does so once
    // this target is installed).
    ConsoleLogger();

    // Starts the flush loop on a thread-pool task; later calls do nothing.
    // The loop runs for the rest of the process, also after another target
    // replaced this one.
    void StartFlushLoop();

    // Writes every queued line now, on the calling thread.
    void Flush();

    // Lines queued and not yet written (approximate while others log).
    std::size_t QueuedCount() const;

    // "hh:mm:ss.ff" of a local time (12-hour clock, two-digit hundredths).
    static std::string FormatTime(engine::DateTime localTime);

    struct Lines; // the queue and the lock that keeps written lines whole

private:
    void Enqueue(std::string line);

    std::shared_ptr<Lines> _logQueue;
    bool _flushLoopStarted = false;
};

} // namespace VelkoCore
