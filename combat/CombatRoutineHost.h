// The host of combat routines that must outlive the unit, effect or screen
// that starts them: the game manager's object while one exists, else the
// given fallback (tests and tools run without a game manager). Main thread
// only.
#pragma once

#include "platform/engine/Component.h"

namespace Valdrenn {

engine::Component* CombatRoutineHost(engine::Component* fallback);

}  // namespace Valdrenn
