// The gear optimizer's comparisons over a snapshot of the player's items
// (equipped, then inventory, then storage): the power worn now against the
// best power owned, and the items that would beat the worn ones once fully
// upgraded. Nothing here changes a record. Main thread only.
#pragma once

#include "items/ItemData.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Valdrenn {

struct GearPower {
    std::int64_t Current = 0;  // summed power of the worn items
    std::int64_t Best = 0;     // summed power of the strongest owned item of each slot
};

// Items without a template slot take no part; among equal powers the first
// in list order counts.
GearPower CompareGearPower(const std::map<ItemTypes, std::optional<ItemData>>& worn, const std::vector<ItemData>& all);

// The items of `all` whose potential power at the perk roll 0.5 is above
// that of the item worn in their slot, in list order; slots with nothing
// worn give none.
std::vector<ItemData> UpgradeCandidates(
    const std::map<ItemTypes, std::optional<ItemData>>& worn, const std::vector<ItemData>& all);

}  // namespace Valdrenn
