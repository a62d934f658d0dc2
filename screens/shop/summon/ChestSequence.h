// What the two chest sequences (the summon screen's and the won battle's
// airdrop) share: the chest design, the first visual entry of a kind, and
// the swirl's tint by the chest's rarity.
#pragma once

#include "items/records/ItemEnums.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Valdrenn {

class CraftManagerData;
class ChestVisualData;

// The crafting design that holds the chests' settings; none before the design data loaded.
std::shared_ptr<CraftManagerData> ChestCraftDesign();
// The first entry of `type`; none without one.
ChestVisualData* FirstChestVisual(const std::vector<std::shared_ptr<ChestVisualData>>& entries, std::string_view type);
// Sets the start colour of every particle system the swirl entry spawned to
// the design's circle colour of `rarity`; nothing without one.
void TintChestSwirl(ChestVisualData& entry, Rarities rarity);

}  // namespace Valdrenn
