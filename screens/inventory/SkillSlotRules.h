// Which entries of the talent tree feed the inventory's skill slots: an
// entry's unlock rule against the player's level, paragon level and chosen
// skills. Pure; any thread.
#pragma once

#include "playerdata/LevelUnlock.h"

#include <cstdint>

namespace Valdrenn {

enum class SkillEntryFilter : std::int32_t {
    Dropped = 0,
    // Every ability of the entry is a candidate.
    Kept = 1,
    // Only the abilities the player has selected are candidates.
    KeptSelectedOnly = 2,
};

// LevelUnlock: kept from its (non-negative) level on; ParagonLevelUnlock the
// same on the paragon level; AccountUnlock kept with the selected abilities
// only; every other kind dropped.
SkillEntryFilter FilterSkillEntry(const LevelUnlock& unlock, std::int32_t level, std::int32_t paragonLevel);

}  // namespace Valdrenn
