/*
 * Decides from an unlock rule and the player's two levels whether a talent entry is dropped, kept
 * whole or kept for its selected abilities.
 */
#include "screens/inventory/SkillSlotRules.h"

namespace Valdrenn {

SkillEntryFilter FilterSkillEntry(const LevelUnlock& unlock, std::int32_t level, std::int32_t paragonLevel)
{
    switch (unlock.UnlockType) {
    case LevelUnlockType::LevelUnlock:
        // A negative requirement is never met, and reaching the exact level is enough: level 10
        // passes a requirement of 10.
        return unlock.Level >= 0 && level >= unlock.Level ? SkillEntryFilter::Kept : SkillEntryFilter::Dropped;
    case LevelUnlockType::ParagonLevelUnlock:
        return unlock.ParagonLevel >= 0 && paragonLevel >= unlock.ParagonLevel ? SkillEntryFilter::Kept
                                                                               : SkillEntryFilter::Dropped;
    case LevelUnlockType::AccountUnlock:
        return SkillEntryFilter::KeptSelectedOnly;
    default:
        return SkillEntryFilter::Dropped;
    }
}

}  // namespace Valdrenn
