// The `Game` configuration values combat reads, without the configuration's
// headers. Both answer the live design data's `Game` group, or a group of
// defaults while no design data is loaded. The reference is valid until the
// design data is replaced: read it, do not keep it. Main thread only.
#pragma once
#include "app/Fwd.h"

namespace Valdrenn {

const GameCombatSettings& CombatSettings();
const GameProgressionSettings& ProgressionSettings();
const GameMovementSettings& MovementSettings();
const GameJoystickSettings& JoystickSettings();

}  // namespace Valdrenn
