// The paragon points of the user record: one point per paragon level,
// spent on the attributes of ParagonAttributes (attribute name -> points).
// Entries under unknown names, negative counts and non-integers count 0
// and are left as stored. Pure; any thread.
#pragma once

#include "combat/records/ParagonStat.h"
#include "playerdata/Fwd.h"

#include <cstdint>

namespace Valdrenn {

// The points spent on `type`; 0 when absent or unreadable.
std::int32_t ParagonPoints(const UserDataSaveData& user, ParagonStatsTypes type);
// ParagonLevel minus the points of every known attribute; negative when a
// record holds more points than levels.
std::int32_t ParagonPointsLeft(const UserDataSaveData& user);
// Writes `points` for `type` (added or replaced).
void SetParagonPoints(UserDataSaveData& user, ParagonStatsTypes type, std::int32_t points);
// The points a row moves to when the player asks for `wanted`: a raise
// spends at most the free points (none free: the current value stays), a
// lower always goes through; never below 0.
std::int32_t ParagonTargetPoints(std::int32_t current, std::int32_t wanted, std::int32_t pointsLeft);

}  // namespace Valdrenn
