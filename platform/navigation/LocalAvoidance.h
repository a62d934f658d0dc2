// engine::LocalAvoidanceAgent: the agent that keeps moving units from
// walking through each other. Headless there is no crowd simulation: the
// agent is data (its radius) and its enabled flag, which units switch off at
// death and on at respawn. Main thread only.
#pragma once

#include "platform/engine/Component.h"

namespace engine {

class LocalAvoidanceAgent final : public CopyableComponent<LocalAvoidanceAgent> {
public:
    float radius = 0.5f;
};

} // namespace engine
