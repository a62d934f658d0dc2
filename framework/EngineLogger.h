// EngineLogger: the game's log target. Forwards every message to the engine
// log as is (no tag, time or level word): Log and LogInfo as plain messages,
// warnings, errors and exceptions at their levels, the formatted variants
// formatted first. The engine manager installs it at start-up.
#pragma once

#include "framework/Logger.h"

namespace VelkoCore {

class EngineLogger : public LogTarget {
public:
    EngineLogger();
};

} // namespace VelkoCore
