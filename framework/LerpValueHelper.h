// LerpValueHelper: added on demand to the object of a counted text or a
// progress bar. LastValue is the value the last finished count ended at
// (int, glm::vec2 or float, by the form that stored it); LastCoroutine the
// progress-bar animation running on the object, if any. Main thread only.
#pragma once

#include <any>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"

namespace VelkoCore {

class LerpValueHelper final : public engine::CopyableComponent<LerpValueHelper> {
public:
    std::any LastValue;
    engine::Coroutine LastCoroutine;
};

} // namespace VelkoCore
