// DimensionManagerData's level range of new dimensions, with the player's
// radiation upgrades.
#include "app/SubsystemSeams.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/UserDimensionSaveData.h"

#include <algorithm>
#include <limits>

namespace Valdrenn {

namespace {

// Clamps before narrowing, so an extreme sum stops at the 32-bit limit and does not wrap.
std::int32_t SaturateLevelRange(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

glm::ivec2 DimensionManagerData::GetLevelRange(Rarities rarity, std::int32_t minUpgradeOffset,
                                               std::int32_t maxUpgradeOffset) const
{
    const auto entry = DimensionRaritiesLevel.find(rarity);
    // Without an entry the upgrades are ignored too, and both bounds are 0.
    if (entry == DimensionRaritiesLevel.end()) return {0, 0};
    const std::shared_ptr<UserDimensionSaveData> save = Subsystem<IDimensionSaveTable>().CurrentDimensionSaveData();
    const std::int64_t m = save ? save->GetUnstableEnergyMinRadiationUpgrade() : 0;
    const std::int64_t M = save ? save->GetUnstableEnergyMaxRadiationUpgrade() : 0;
    const std::int64_t minAdd = static_cast<std::int64_t>(UnstableEnergyMinRadiationPerUpgrade) * (minUpgradeOffset + m);
    const std::int64_t maxAdd = static_cast<std::int64_t>(UnstableEnergyMaxRadiationPerUpgrade) * (maxUpgradeOffset + M);
    // The minimum upgrade moves both ends, the maximum upgrade only the top. The + 1 makes the
    // designed maximum reachable, as the caller draws with an exclusive upper bound. Entry (1, 3)
    // with minAdd 2 and maxAdd 4 gives (3, 10), so offsets 3 to 9.
    return {SaturateLevelRange(entry->second.x + minAdd), SaturateLevelRange(entry->second.y + minAdd + maxAdd + 1)};
}

}  // namespace Valdrenn
