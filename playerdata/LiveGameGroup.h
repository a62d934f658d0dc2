// The live Game group of the design data for the player tables' load rules.
#pragma once

#include "app/gamedata/GameManagerData.h"

namespace Valdrenn {

// The Game group of the running design-data manager's configuration record,
// or the built-in defaults without one. Main thread.
const GameManagerData::GameGroup& LiveGameGroup();

}  // namespace Valdrenn
