/*
 * Routes each log message through one shared state guarded by a mutex. Under the lock, a message
 * is recorded by the live captures, may be printed to stderr, and is queued if it came from
 * another thread than the main one. The threaded listeners run after the lock is released, and
 * main-thread listeners come last, either directly or when the queue is flushed. Two per-thread
 * counters stop listeners that log from recursing without end.
 */
#include "platform/engine/Debug.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "platform/engine/Application.h"
#include "platform/engine/LogAudience.h"
#include "platform/system/Assert.h"
#include "platform/system/Exceptions.h"

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    // Shared pointers let Write call a listener from its own copy of the list, even if the
    // listener is removed meanwhile.
    std::vector<std::pair<EventToken, std::shared_ptr<Debug::ThreadedListener>>> threaded;
    std::uint64_t lastToken = 0;
    std::vector<LogCapture*> captures;
    std::vector<LogMessage> mainThreadQueue;
    bool console = true;
    // Whether the console, a capture or a threaded listener is there; set
    // under `mutex` by whatever changes them, read without it.
    std::atomic<bool> audience{true};

    // Call with `mutex` held. With the console off and no captures, removing the last threaded
    // listener turns the flag false.
    void UpdateAudience() { audience.store(console || !captures.empty() || !threaded.empty(), std::memory_order_relaxed); }
};

// Built on first use, so a message logged during the static initialisation of another source file
// already finds it constructed.
LogState& Logging()
{
    static LogState state;
    return state;
}

// Failed contract checks that log and continue go to the engine log as
// assertions, where the client's loggers see them.
[[maybe_unused]] const contracts::LogSink g_previousAssertSink =
    contracts::SetLogSink([](std::string_view text) { Debug::Write(LogType::Assert, text); });

// Per thread, so a listener running on one thread does not cause messages logged by other threads
// to be dropped.
thread_local int t_inThreadedListener = 0;
thread_local int t_inMainListener = 0;

void DeliverToMainListeners(const LogMessage& message)
{
    if (t_inMainListener > 0) {
        return; // a listener logging: recorded and printed, not re-delivered
    }
    ++t_inMainListener;
    try {
        Debug::logMessageReceived().Invoke(message.message, message.stackTrace, message.type);
    } catch (...) {
        // A failing listener must not take the logging caller down.
    }
    // Reached after a throw too, because the catch above swallows it; otherwise this thread would
    // skip its main listeners from then on.
    --t_inMainListener;
}

} // namespace

const char* LogTypeName(LogType type)
{
    switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

void Debug::LogException(const std::exception& exception)
{
    // typeid on a reference to a polymorphic type yields the dynamic type, so a std::runtime_error
    // passed as std::exception is logged under its own name.
    Write(LogType::Exception, DemangledTypeName(typeid(exception)) + ": " + exception.what());
}

void Debug::LogException(std::exception_ptr exception)
{
    VisitException(
        exception, [](const std::exception& e) { LogException(e); },
        [] { Write(LogType::Exception, "unknown exception"); });
}

void Debug::Write(LogType type, std::string_view text, std::string_view stackTrace)
{
    if (t_inThreadedListener > 0) {
        return; // see the header: threaded listeners must not log
    }
    // Tested before the strings are copied, so an unheard message costs no allocation here.
    if (!IsLogHeard()) {
        return;
    }
    LogMessage message{std::string(text), std::string(stackTrace), type};
    const bool mainThread = Application::IsMainThread();
    std::vector<std::shared_ptr<ThreadedListener>> threaded;
    {
        LogState& state = Logging();
        std::lock_guard lock(state.mutex);
        for (LogCapture* capture : state.captures) {
            // Record takes the capture's own mutex while the stream's is held. Keep that order:
            // code holding a capture's mutex must not log.
            capture->Record(message);
        }
        // A live capture mutes the console without changing the `console` flag, so printing
        // resumes by itself once the last capture is gone.
        if (state.console && state.captures.empty()) {
            std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), message.message.c_str());
            if (!message.stackTrace.empty()) {
                std::fprintf(stderr, "%s\n", message.stackTrace.c_str());
            }
        }
        threaded.reserve(state.threaded.size());
        for (const auto& entry : state.threaded) {
            threaded.push_back(entry.second);
        }
        if (!mainThread) {
            state.mainThreadQueue.push_back(message);
        }
    }
    // Outside the stream's lock, so a listener may take its own locks.
    ++t_inThreadedListener;
    for (const auto& listener : threaded) {
        try {
            (*listener)(message.message, message.stackTrace, message.type);
        } catch (...) {
            // A failing listener must not take the logging caller down.
        }
    }
    --t_inThreadedListener;
    if (mainThread) {
        DeliverToMainListeners(message);
    }
}

Event<const std::string&, const std::string&, LogType>& Debug::logMessageReceived()
{
    static Event<const std::string&, const std::string&, LogType> event;
    return event;
}

EventToken Debug::AddThreadedListener(ThreadedListener listener)
{
    // Calling an empty std::function throws, so it is refused here and the caller gets a default
    // token.
    if (!listener) {
        return {};
    }
    LogState& state = Logging();
    std::lock_guard lock(state.mutex);
    EventToken token{++state.lastToken};
    state.threaded.emplace_back(token, std::make_shared<ThreadedListener>(std::move(listener)));
    state.UpdateAudience();
    return token;
}

bool Debug::RemoveThreadedListener(EventToken token)
{
    LogState& state = Logging();
    std::lock_guard lock(state.mutex);
    const bool removed = std::erase_if(state.threaded, [&](const auto& entry) { return entry.first == token; }) > 0;
    state.UpdateAudience();
    return removed;
}

void Debug::SetConsoleEnabled(bool enabled)
{
    LogState& state = Logging();
    std::lock_guard lock(state.mutex);
    state.console = enabled;
    state.UpdateAudience();
}

bool Debug::consoleEnabled()
{
    LogState& state = Logging();
    std::lock_guard lock(state.mutex);
    return state.console;
}

bool IsLogHeard()
{
    // Other threads always count as heard: the main-thread listener list may not be read from
    // them, so their messages are queued regardless.
    if (Logging().audience.load(std::memory_order_relaxed) || !Application::IsMainThread()) {
        return true;
    }
    return Debug::logMessageReceived().listenerCount() > 0;
}

void Debug::FlushMainThreadQueue()
{
    std::vector<LogMessage> queued;
    {
        LogState& state = Logging();
        std::lock_guard lock(state.mutex);
        // Swapping empties the queue under the lock and delivers outside it, so listeners may log.
        // Messages that other threads add during delivery wait for the next flush.
        queued.swap(state.mainThreadQueue);
    }
    for (const LogMessage& message : queued) {
        DeliverToMainListeners(message);
    }
}

// ---- LogCapture ----

LogCapture::LogCapture()
{
    LogState& state = Logging();
    std::lock_guard lock(state.mutex);
    state.captures.push_back(this);
    state.UpdateAudience();
}

LogCapture::~LogCapture()
{
    LogState& state = Logging();
    std::lock_guard lock(state.mutex);
    // Removes by address, so captures may end in any order. Taking the stream's lock also waits
    // for a Write that is still recording into this one.
    std::erase(state.captures, this);
    state.UpdateAudience();
}

void LogCapture::Record(const LogMessage& message)
{
    std::lock_guard lock(_mutex);
    _messages.push_back(message);
}

std::vector<LogMessage> LogCapture::messages() const
{
    std::lock_guard lock(_mutex);
    return _messages;
}

int LogCapture::Count(LogType type, std::string_view fragment) const
{
    std::lock_guard lock(_mutex);
    int count = 0;
    for (const LogMessage& message : _messages) {
        // The match is a case-sensitive substring search: "disk" finds "no disk space" but not
        // "Disk full".
        if (message.type == type && message.message.find(fragment) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

int LogCapture::errorCount() const
{
    std::lock_guard lock(_mutex);
    int count = 0;
    for (const LogMessage& message : _messages) {
        if (message.type == LogType::Error || message.type == LogType::Assert || message.type == LogType::Exception) {
            ++count;
        }
    }
    return count;
}

void LogCapture::Clear()
{
    std::lock_guard lock(_mutex);
    _messages.clear();
}

} // namespace engine
