// The general one-argument events. Each is the engine's event for one
// argument type; raising it calls every listener with the value. Main thread
// only.
#pragma once

#include "platform/engine/Event.h"

#include <string>

namespace VelkoCore {

class EngineBoolEvent : public engine::Event<bool> {};
class EngineIntEvent : public engine::Event<int> {};
class EngineStringEvent : public engine::Event<const std::string&> {};

} // namespace VelkoCore
