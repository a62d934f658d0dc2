// GameStatistics: the running figures of one battle. Only what the
// application core reads so far; the counters join with the battle flow.
#pragma once

namespace Valdrenn {

struct GameStatistics {
    // Seconds of combat in the battle.
    float CombatTime = 0;
};

}  // namespace Valdrenn
