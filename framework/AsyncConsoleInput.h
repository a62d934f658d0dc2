// AsyncConsoleInput: the registry of console commands. Nothing registers a
// command and no console input is read in this client; Stop only raises the
// stop flag (VelkoEngine::Exit calls it).
#pragma once

#include "platform/tasks/Task.h"

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace VelkoCore {

class AsyncConsoleInput {
public:
    using Arguments = std::vector<std::string>;

    struct CommandData {
        std::vector<std::function<void(const Arguments&)>> Commands;
        std::vector<std::function<engine::tasks::Task<void>(const Arguments&)>> CommandTasks;
        std::string Description;
        std::string Usage;
        bool Silent = false;
        std::vector<std::string> Aliases;
    };

    // Command name -> its data. Main thread only.
    static std::vector<std::pair<std::string, CommandData>>& InvokeDict();

    static void Stop() { _stop.store(true); }
    static bool IsStopped() { return _stop.load(); }

private:
    static inline std::atomic<bool> _stop{false};
};

} // namespace VelkoCore
