// The engine log stream. Debug::Log / LogWarning / LogError / LogException
// write one message with a stack trace text (empty unless the caller gives
// one; exceptions carry "<type>: <what>" as message) and a type.
//  - Threaded listeners (AddThreadedListener) run on the logging thread, at
//    once, possibly on several threads at the same time: make them
//    thread-safe and short, and do not log from them (such nested messages
//    are dropped). A listener removed while another thread is logging may
//    still get that one message.
//  - Main-thread listeners (logMessageReceived) run on the main thread: at
//    once for messages logged there, at the start of the next frame for
//    messages logged on other threads.
//  - The console sink writes each message to stderr ("[Error] text"); it is
//    on by default and off while a LogCapture is alive.
// Every entry point is callable from any thread.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/Event.h"

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

struct LogMessage {
    std::string message;
    std::string stackTrace;
    LogType type = LogType::Log;
};

class Debug {
public:
    using ThreadedListener = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(const std::exception& exception);
    static void LogException(std::exception_ptr exception);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    template <class... A> static void LogFormat(fmt::format_string<A...> format, A&&... args)
    {
        Log(fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A> static void LogWarningFormat(fmt::format_string<A...> format, A&&... args)
    {
        LogWarning(fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A> static void LogErrorFormat(fmt::format_string<A...> format, A&&... args)
    {
        LogError(fmt::format(format, std::forward<A>(args)...));
    }

    // Main-thread listeners (message, stack trace, type). Main thread only.
    static Event<const std::string&, const std::string&, LogType>& logMessageReceived();
    // Threaded listeners; returns a token for RemoveThreadedListener. Any thread.
    static EventToken AddThreadedListener(ThreadedListener listener);
    static bool RemoveThreadedListener(EventToken token);

    static void SetConsoleEnabled(bool enabled);
    static bool consoleEnabled();

    // Delivers messages queued from other threads to the main-thread
    // listeners. The engine calls it at the start of every frame.
    static void FlushMainThreadQueue();
};

// Records every message while alive and keeps the console quiet. Tests assert
// on it and so silence the errors they expect. Captures nest (each records).
// Any thread may log; read it on the thread that made it, after the logging
// threads are done.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogMessage> messages() const;
    // Messages of `type` whose text contains `fragment` (all of them for an
    // empty fragment).
    int Count(LogType type, std::string_view fragment = {}) const;
    bool Contains(LogType type, std::string_view fragment) const { return Count(type, fragment) > 0; }
    // Errors, asserts and exceptions.
    int errorCount() const;
    void Clear();

private:
    friend class Debug;
    void Record(const LogMessage& message);
    mutable std::mutex _mutex;
    std::vector<LogMessage> _messages;
};

} // namespace engine
