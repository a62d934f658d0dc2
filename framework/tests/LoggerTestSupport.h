// Test helpers: a log target that records every framework log call, and a
// pump that drives VelkoEngine until a condition holds.
#pragma once

#include "framework/Logger.h"
#include "framework/VelkoEngine.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VelkoCore::testing {

struct LoggedLine {
    std::string tag;
    Logger::VerboseTypes level;
    std::string text; // the message, or "TYPE: what" for exceptions
};

class RecordingTarget : public LogTarget {
public:
    RecordingTarget()
    {
        auto add = [this](Logger::VerboseTypes level) {
            return [this, level](std::string_view message) { Record(level, std::string(message)); };
        };
        InfoLog += add(Logger::VerboseTypes::Info);
        DefaultLog += add(Logger::VerboseTypes::Default);
        WarningLog += add(Logger::VerboseTypes::Warning);
        ErrorLog += add(Logger::VerboseTypes::Error);
        ExceptionLog += [this](const std::exception& e) {
            Record(Logger::VerboseTypes::Exception, ExceptionTypeName(e) + ": " + e.what());
        };
    }

    std::vector<LoggedLine> Lines() const
    {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    int Count(Logger::VerboseTypes level, std::string_view fragment = {}) const
    {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (const LoggedLine& line : _lines) {
            if (line.level == level && line.text.find(fragment) != std::string::npos) {
                ++n;
            }
        }
        return n;
    }
    void Clear()
    {
        std::lock_guard lock(_mutex);
        _lines.clear();
    }

private:
    void Record(Logger::VerboseTypes level, std::string text)
    {
        const Logger* logger = CurrentLogger();
        std::lock_guard lock(_mutex);
        _lines.push_back({logger != nullptr ? logger->Tag() : std::string(), level, std::move(text)});
    }

    mutable std::mutex _mutex;
    std::vector<LoggedLine> _lines;
};

// Installs a RecordingTarget for the scope and puts the previous target back.
class ScopedRecording {
public:
    ScopedRecording() : _previous(Logger::LogTarget()), _target(std::make_shared<RecordingTarget>())
    {
        Logger::SetLogTarget(_target);
    }
    ~ScopedRecording() { Logger::SetLogTarget(_previous); }
    ScopedRecording(const ScopedRecording&) = delete;
    ScopedRecording& operator=(const ScopedRecording&) = delete;

    RecordingTarget& operator*() const { return *_target; }
    RecordingTarget* operator->() const { return _target.get(); }

private:
    std::shared_ptr<LogTarget> _previous;
    std::shared_ptr<RecordingTarget> _target;
};

// Runs VelkoEngine::Update until `done` holds; the work comes from other
// threads (scheduler pumps, the pool), so this yields between drains. False
// when it did not hold within 10 s of wall time (a hang guard, not a timing).
inline bool PumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        VelkoEngine::Update();
        std::this_thread::yield();
    }
    return true;
}

} // namespace VelkoCore::testing
