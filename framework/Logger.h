// The framework's tagged loggers and the one global log target they write to.
//
// Five loggers (Core "CORE", Sql "SQL", Network "NETWORK", Login "LOGIN",
// Game "GAME") share a process-wide LogTarget. A logger decides by its
// verbosity whether a message is written; the target decides where it goes
// (ConsoleLogger until the engine manager installs EngineLogger).
//
// Threads: every logger operation may be called from any thread. Setting the
// target's CurrentLogger and running its action form one step under the
// target's lock, so a handler always sees the logger that wrote. Logging
// never throws and never reports a failure to its caller.
//
// Secrets: every message passes through LogRedaction before a handler sees
// it, so session ids and bearer tokens never reach a log line.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace VelkoCore {

class Logger;

// A list of handlers run in the order they were added. Handlers are added
// while the owning target is being set up (before it is installed); running
// them may happen on any thread.
template <class... Args>
class MulticastAction {
public:
    using Handler = std::function<void(Args...)>;

    // Appends `handler`; an empty function is ignored.
    void Add(Handler handler)
    {
        if (handler) {
            _handlers.push_back(std::move(handler));
        }
    }
    MulticastAction& operator+=(Handler handler)
    {
        Add(std::move(handler));
        return *this;
    }
    bool HasHandlers() const { return !_handlers.empty(); }
    void Invoke(Args... args) const
    {
        for (const Handler& handler : _handlers) {
            handler(args...);
        }
    }

private:
    std::vector<Handler> _handlers;
};

// Where log messages go. Each logger operation runs one of these actions.
// The formatted variants are filled by both targets but no logger operation
// calls them; they exist for code that wants composite "{0}" formatting.
class LogTarget {
public:
    using LogAction = MulticastAction<std::string_view>;
    using LogFormatAction = MulticastAction<std::string_view, const std::vector<std::string>&>;
    using LogActionException = MulticastAction<const std::exception&>;

    virtual ~LogTarget() = default;

    LogAction DefaultLog;
    LogAction InfoLog;
    LogAction WarningLog;
    LogAction ErrorLog;
    LogFormatAction DefaultLogFormat;
    LogFormatAction InfoLogFormat;
    LogFormatAction WarningLogFormat;
    LogFormatAction ErrorLogFormat;
    LogActionException ExceptionLog;

    // The logger whose message is being written (the last one that wrote);
    // null before any write. Read it from inside a handler.
    const Logger* CurrentLogger() const { return _currentLogger.load(); }
    void SetCurrentLogger(const Logger* logger) { _currentLogger.store(logger); }

    // Serialises "set CurrentLogger, run the action". Recursive, so a handler
    // that logs again does not deadlock.
    std::recursive_mutex& WriteLock() { return _writeLock; }

private:
    std::atomic<const Logger*> _currentLogger{nullptr};
    std::recursive_mutex _writeLock;
};

class Logger {
public:
    enum class VerboseTypes : int {
        Disabled = 0,
        Info = 1,
        Default = 2,
        Warning = 3,
        Error = 4,
        Exception = 5,
    };

    explicit Logger(std::string tag);
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    const std::string& Tag() const { return _tag; }

    // A message is written when Verbosity is not Disabled and is at most the
    // message's level. Info for every logger unless changed.
    VerboseTypes Verbosity() const { return _verbosity.load(); }
    void SetVerbosity(VerboseTypes verbosity) { _verbosity.store(verbosity); }

    void LogInfo(std::string_view message) const;    // level 1
    void Log(std::string_view message) const;        // level 2
    void LogWarning(std::string_view message) const; // level 3
    void LogError(std::string_view message) const;   // level 4
    void LogException(const std::exception& exception) const; // level 5
    // A null pointer writes nothing; an exception that is not a
    // std::exception is written as "unknown exception".
    void LogException(std::exception_ptr exception) const;

    // The five loggers. Created, together with the console target, the first
    // time any of them (or the target) is used.
    static Logger& Core();
    static Logger& Sql();
    static Logger& Network();
    static Logger& Login();
    static Logger& Game();

    // The global target (never null once read: the first read installs a
    // ConsoleLogger and starts its flush loop).
    static std::shared_ptr<VelkoCore::LogTarget> LogTarget();
    // Replaces the global target; null silences every logger.
    static void SetLogTarget(std::shared_ptr<VelkoCore::LogTarget> target);

private:
    bool Writes(VerboseTypes level) const;
    template <class Invoke>
    void Write(VerboseTypes level, Invoke&& invoke) const;

    std::string _tag;
    std::atomic<VerboseTypes> _verbosity{VerboseTypes::Info};
};

// Keeps secrets out of log lines. Registered secret values (the session id,
// the bearer token) are replaced by "***" wherever they occur, and so is
// whatever follows "Bearer " or "ssid=" up to the next space, quote, '&' or
// ';'. Thread-safe; costs one scan of the message per registered secret.
class LogRedaction {
public:
    static constexpr std::string_view Mask = "***";

    // Values shorter than 4 characters are ignored (they would mask ordinary
    // words); an empty value does nothing.
    static void AddSecret(std::string value);
    static void RemoveSecret(const std::string& value);
    static void ClearSecrets();

    // `text` with every secret masked.
    static std::string Scrub(std::string_view text);
};

// The short, upper-cased type name of an exception, as log lines show it
// ("std::runtime_error" -> "RUNTIME_ERROR").
std::string ExceptionTypeName(const std::exception& exception);

} // namespace VelkoCore
