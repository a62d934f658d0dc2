// The timer that makes regenerated unstable energy appear while the game
// runs: one claim routine for the whole program, on the game manager's
// object, fetching the energy when the next unit is due; every fetch
// schedules the next timer. The compass screen's ScheduleNextClaimTime is
// this class's. Main thread only.
#pragma once

#include <optional>

namespace Valdrenn {

class UnstableEnergyClaims {
public:
    // Schedules the next claim unless one is pending: due after what is
    // left of the current regeneration period while the energy is below
    // its maximum (logged), else after one whole period. Passed to the
    // energy fetch as its before-claim and no-claim action.
    static void ScheduleNextClaimTime();
    // The due time of the pending claim (real time since start-up, in
    // seconds); none when no claim is pending.
    static std::optional<double> PendingDueTime();
    // Forgets the pending claim (the routine is stopped when it still runs).
    static void Reset();
};

}  // namespace Valdrenn
