/*
 * Turns log events into coloured text lines and moves them to the console in two stages. The
 * constructor hooks handlers onto the LogTarget actions; a handler builds the finished line on the
 * caller's thread and puts it into the queue held in Lines. ConsoleUpdateTask, or a direct Flush,
 * later drains that queue through Lines::WriteAll. The queue is held by shared_ptr, so the loop
 * does not depend on the logger staying alive, and one process-wide stop source ends the loop at
 * exit.
 */
#include "framework/ConsoleLogger.h"

#include "framework/FormatArguments.h"
#include "framework/VelkoConsole.h"
#include "framework/VelkoTask.h"
#include "platform/system/DeviceClock.h"
#include "platform/tasks/Task.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace VelkoCore {

struct ConsoleLogger::Lines {
    LineQueue queue;
    std::mutex writeMutex;

    // The lock covers both taking a line and writing it, so the flush loop and a Flush call on
    // another thread can neither mix their output nor swap two lines.
    void WriteAll()
    {
        std::lock_guard lock(writeMutex);
        std::string line;
        while (queue.TryDequeue(line)) {
            VelkoConsole::WriteColorLine(line, {});
        }
    }
};

namespace {

// Stops every flush loop at process exit, before the thread pool and the
// timer thread go away.
engine::tasks::CancellationTokenSource& FlushLoopStop()
{
    static engine::tasks::CancellationTokenSource source;
    return source;
}

// Takes the shared_ptr by value so that the coroutine frame owns a share of the queue across the
// wait.
engine::tasks::Task<void> ConsoleUpdateTask(std::shared_ptr<ConsoleLogger::Lines> lines)
{
    const engine::tasks::CancellationToken stop = FlushLoopStop().Token();
    while (!stop.IsCancellationRequested()) {
        lines->WriteAll();
        try {
            // Passing the token lets Cancel end the wait early with an exception, so the loop does
            // not sit out the rest of the 50 ms.
            co_await engine::tasks::Delay(std::chrono::milliseconds(50), stop).ConfigureAwait(false);
        } catch (const engine::tasks::OperationCanceledException&) {
            break;
        }
    }
}

std::string CurrentTag(const LogTarget& target)
{
    const Logger* logger = target.CurrentLogger();
    return logger != nullptr ? logger->Tag() : std::string();
}

std::string Line(ConsoleColor color, std::string_view levelWord, const std::string& tag, std::string_view message)
{
    const std::string_view colour = ConsoleColorName(color);
    const std::string time = ConsoleLogger::FormatTime(engine::DeviceClock::Now());
    // Every log line passes here: the patterns are compiled once, not parsed per line.
    if (levelWord.empty()) {
        return fmt::format(FMT_COMPILE("<{0}>{1} - <{2}> {3}</{0}>"), colour, time, tag, message);
    }
    return fmt::format(FMT_COMPILE("<{0}>{1} - <{2}> ({3}) {4}</{0}>"), colour, time, tag, levelWord, message);
}

} // namespace

ConsoleLogger::ConsoleLogger() : _logQueue(std::make_shared<Lines>())
{
    // The stored handler keeps word as a view, so it must point to text that outlives the handler,
    // as the string literals below do. Tag and time are read when a message arrives, not here.
    auto plain = [this](ConsoleColor color, std::string_view word) {
        return [this, color, word](std::string_view message) {
            Enqueue(Line(color, word, CurrentTag(*this), message));
        };
    };
    auto formatted = [this](ConsoleColor color, std::string_view word) {
        return [this, color, word](std::string_view format, const std::vector<std::string>& arguments) {
            Enqueue(Line(color, word, CurrentTag(*this), FormatArguments(format, arguments)));
        };
    };
    DefaultLog += plain(ConsoleColor::Gray, "");
    InfoLog += plain(ConsoleColor::Green, "INFO");
    WarningLog += plain(ConsoleColor::Yellow, "WARNING");
    ErrorLog += plain(ConsoleColor::Red, "ERROR");
    DefaultLogFormat += formatted(ConsoleColor::Gray, "");
    InfoLogFormat += formatted(ConsoleColor::Green, "INFO");
    WarningLogFormat += formatted(ConsoleColor::Yellow, "WARNING");
    ErrorLogFormat += formatted(ConsoleColor::Red, "ERROR");
    ExceptionLog += [this](const std::exception& exception) {
        // Two passes: colour, time and tag first, which leaves {0} {1} {2}
        // for the exception's type, message and stack trace.
        const std::string_view colour = ConsoleColorName(ConsoleColor::Red);
        const std::string head = fmt::format("<{0}>{1} - <{2}> (EXCEPTION) {{0}} {{1}} {{2}}</{3}>", colour,
            FormatTime(engine::DeviceClock::Now()), CurrentTag(*this), colour);
        const char* what = exception.what();
        // No stack trace is kept for C++ exceptions: the third slot is empty.
        Enqueue(FormatArguments(head, {ExceptionTypeName(exception), what != nullptr ? what : "", ""}));
    };
}

void ConsoleLogger::Enqueue(std::string line) { _logQueue->queue.Enqueue(std::move(line)); }

std::size_t ConsoleLogger::QueuedCount() const { return _logQueue->queue.Count(); }

void ConsoleLogger::Flush() { _logQueue->WriteAll(); }

void ConsoleLogger::StartFlushLoop()
{
    if (_flushLoopStarted) {
        return;
    }
    _flushLoopStarted = true;
    (void)FlushLoopStop();
    std::shared_ptr<Lines> lines = _logQueue;
    VelkoTask::StartNewTask(
        [lines] { return ConsoleUpdateTask(lines); }, engine::tasks::TaskCreationOptions::LongRunning);
    // Registered after the pool and the stop source exist, so it runs before
    // either is torn down at exit.
    static const bool registered = [] {
        // The static registers this once per process, even when several loggers start a loop; they
        // share the stop source, so one Cancel ends them all.
        std::atexit([] { FlushLoopStop().Cancel(); });
        return true;
    }();
    (void)registered;
}

std::string ConsoleLogger::FormatTime(engine::DateTime localTime)
{
    // 13 gives 1, while 0 and 12 both give 0 here and are shown as 12.
    int hour = localTime.Hour() % 12;
    if (hour == 0) {
        hour = 12;
    }
    // The remainder is the part of the current second in ticks. At 10,000,000 ticks a second, a
    // remainder of 4,560,000 gives 45, cut and not rounded, so the result stays within 0 to 99.
    const int hundredths = static_cast<int>((localTime.Ticks() % engine::TimeSpan::TicksPerSecond) / 100'000);
    return fmt::format(FMT_COMPILE("{:02}:{:02}:{:02}.{:02}"), hour, localTime.Minute(), localTime.Second(), hundredths);
}

} // namespace VelkoCore
