#include "framework/Logger.h"

#include "framework/ConsoleLogger.h"
#include "platform/system/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <shared_mutex>
#include <typeinfo>

namespace VelkoCore {

namespace {

// An exception whose text had to be masked: keeps the original type name so
// log lines still name the real type.
class RedactedException final : public std::exception {
public:
    RedactedException(std::string typeName, std::string message)
        : _typeName(std::move(typeName)), _message(std::move(message)) {}
    const char* what() const noexcept override { return _message.c_str(); }
    const std::string& TypeName() const { return _typeName; }

private:
    std::string _typeName;
    std::string _message;
};

struct Loggers {
    Logger core{"CORE"};
    Logger sql{"SQL"};
    Logger network{"NETWORK"};
    Logger login{"LOGIN"};
    Logger game{"GAME"};
};

// Process-wide state is never destroyed: threads may still log while the
// process exits.
Loggers& AllLoggers()
{
    static Loggers* loggers = new Loggers;
    return *loggers;
}

struct TargetState {
    std::mutex mutex;
    std::shared_ptr<LogTarget> target;
    bool setUp = false;
};

TargetState& Target()
{
    static TargetState* state = new TargetState;
    return *state;
}

struct SecretState {
    std::shared_mutex mutex;
    std::vector<std::string> secrets;
};

SecretState& Secrets()
{
    static SecretState* state = new SecretState;
    return *state;
}

// Markers are ASCII words and the client runs in the "C" locale, so case is
// folded on ASCII letters alone, without a locale call per character.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Masks what follows every occurrence of `marker` (case-insensitive) up to
// the next delimiter.
void MaskAfter(std::string& text, std::string_view marker)
{
    std::size_t pos = 0;
    const char first = AsciiLower(marker.front());
    while (pos + marker.size() <= text.size()) {
        if (AsciiLower(text[pos]) != first || !EqualsIgnoreCase(std::string_view(text).substr(pos, marker.size()), marker)) {
            ++pos;
            continue;
        }
        std::size_t start = pos + marker.size();
        std::size_t end = text.find_first_of(" \t\r\n\"'&;,", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start && std::string_view(text).substr(start, end - start) != LogRedaction::Mask) {
            text.replace(start, end - start, LogRedaction::Mask);
        }
        pos = start + LogRedaction::Mask.size();
    }
}

} // namespace

Logger::Logger(std::string tag) : _tag(std::move(tag)) {}

Logger& Logger::Core() { return AllLoggers().core; }
Logger& Logger::Sql() { return AllLoggers().sql; }
Logger& Logger::Network() { return AllLoggers().network; }
Logger& Logger::Login() { return AllLoggers().login; }
Logger& Logger::Game() { return AllLoggers().game; }

std::shared_ptr<LogTarget> Logger::LogTarget()
{
    std::shared_ptr<ConsoleLogger> console;
    {
        TargetState& state = Target();
        std::lock_guard lock(state.mutex);
        if (state.setUp) {
            return state.target;
        }
        state.setUp = true;
        console = std::make_shared<ConsoleLogger>();
        state.target = console;
    }
    // Outside the lock: starting the loop may itself log.
    console->StartFlushLoop();
    return console;
}

void Logger::SetLogTarget(std::shared_ptr<VelkoCore::LogTarget> target)
{
    // The static set-up (console target and its flush loop) runs first even
    // when it is replaced at once.
    (void)LogTarget();
    TargetState& state = Target();
    std::lock_guard lock(state.mutex);
    state.target = std::move(target);
}

bool Logger::Writes(VerboseTypes level) const
{
    const VerboseTypes verbosity = Verbosity();
    return verbosity != VerboseTypes::Disabled && static_cast<int>(verbosity) <= static_cast<int>(level);
}

template <class Invoke>
void Logger::Write(VerboseTypes level, Invoke&& invoke) const
{
    if (!Writes(level)) {
        return;
    }
    try {
        std::shared_ptr<VelkoCore::LogTarget> target = LogTarget();
        if (!target) {
            return;
        }
        std::lock_guard lock(target->WriteLock());
        target->SetCurrentLogger(this);
        invoke(*target);
    } catch (...) {
        // Logging never fails its caller.
    }
}

void Logger::LogInfo(std::string_view message) const
{
    Write(VerboseTypes::Info, [&](VelkoCore::LogTarget& t) {
        if (t.InfoLog.HasHandlers()) {
            t.InfoLog.Invoke(LogRedaction::Scrub(message));
        }
    });
}

void Logger::Log(std::string_view message) const
{
    Write(VerboseTypes::Default, [&](VelkoCore::LogTarget& t) {
        if (t.DefaultLog.HasHandlers()) {
            t.DefaultLog.Invoke(LogRedaction::Scrub(message));
        }
    });
}

void Logger::LogWarning(std::string_view message) const
{
    Write(VerboseTypes::Warning, [&](VelkoCore::LogTarget& t) {
        if (t.WarningLog.HasHandlers()) {
            t.WarningLog.Invoke(LogRedaction::Scrub(message));
        }
    });
}

void Logger::LogError(std::string_view message) const
{
    Write(VerboseTypes::Error, [&](VelkoCore::LogTarget& t) {
        if (t.ErrorLog.HasHandlers()) {
            t.ErrorLog.Invoke(LogRedaction::Scrub(message));
        }
    });
}

void Logger::LogException(const std::exception& exception) const
{
    Write(VerboseTypes::Exception, [&](VelkoCore::LogTarget& t) {
        if (!t.ExceptionLog.HasHandlers()) {
            return;
        }
        const char* what = exception.what();
        std::string_view text = what != nullptr ? std::string_view(what) : std::string_view();
        std::string scrubbed = LogRedaction::Scrub(text);
        if (scrubbed == text) {
            t.ExceptionLog.Invoke(exception);
        } else {
            t.ExceptionLog.Invoke(RedactedException(ExceptionTypeName(exception), std::move(scrubbed)));
        }
    });
}

void Logger::LogException(std::exception_ptr exception) const
{
    engine::VisitException(
        exception, [this](const std::exception& e) { LogException(e); },
        [this] { LogException(std::runtime_error("unknown exception")); });
}

void LogRedaction::AddSecret(std::string value)
{
    if (value.size() < 4) {
        return;
    }
    SecretState& state = Secrets();
    std::unique_lock lock(state.mutex);
    if (std::find(state.secrets.begin(), state.secrets.end(), value) == state.secrets.end()) {
        state.secrets.push_back(std::move(value));
        // Longest first, so a secret that contains another is masked whole.
        std::sort(state.secrets.begin(), state.secrets.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    }
}

void LogRedaction::RemoveSecret(const std::string& value)
{
    SecretState& state = Secrets();
    std::unique_lock lock(state.mutex);
    state.secrets.erase(std::remove(state.secrets.begin(), state.secrets.end(), value), state.secrets.end());
}

void LogRedaction::ClearSecrets()
{
    SecretState& state = Secrets();
    std::unique_lock lock(state.mutex);
    state.secrets.clear();
}

std::string LogRedaction::Scrub(std::string_view text)
{
    std::string result(text);
    {
        SecretState& state = Secrets();
        std::shared_lock lock(state.mutex);
        for (const std::string& secret : state.secrets) {
            std::size_t pos = 0;
            while ((pos = result.find(secret, pos)) != std::string::npos) {
                result.replace(pos, secret.size(), Mask);
                pos += Mask.size();
            }
        }
    }
    MaskAfter(result, "Bearer ");
    MaskAfter(result, "ssid=");
    return result;
}

std::string ExceptionTypeName(const std::exception& exception)
{
    std::string name;
    if (const auto* redacted = dynamic_cast<const RedactedException*>(&exception)) {
        name = redacted->TypeName();
    } else {
        name = engine::DemangledTypeName(typeid(exception));
    }
    // Drop template arguments, then the namespaces.
    if (std::size_t angle = name.find('<'); angle != std::string::npos) {
        name.erase(angle);
    }
    if (std::size_t colon = name.rfind("::"); colon != std::string::npos) {
        name.erase(0, colon + 2);
    }
    std::transform(name.begin(), name.end(), name.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

} // namespace VelkoCore
