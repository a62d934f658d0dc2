// The queries of a saved build against the player's current records (the
// user, talent and inventory tables' cached copies). None changes anything.
// Main thread only.
#pragma once

#include "items/ItemData.h"
#include "playerdata/records/CharacterLoadoutData.h"

#include <map>
#include <optional>

namespace Valdrenn {

// Whether the build is the player's current setup: the same active and
// passive skills slot by slot, the same spent talent points in the same
// order, the same items in the same slots (slot by slot: the order in which
// the slots were filled does not count). Runes, pet, skin and paragon
// points are not compared; an empty slot never matches.
bool IsSameAsOriginal(const CharacterLoadoutData& build);
// Whether the build names the item's instance id.
bool HasEquippedItem(const CharacterLoadoutData& build, const ItemData& item);
// The build's items by slot: without EquippedItems the player's current
// equipped items; otherwise each stored slot with the first of the
// player's items (equipped, inventory, storage) of that instance id, none
// when the player no longer owns it.
std::map<ItemTypes, std::optional<ItemData>> GetEquippedItems(const CharacterLoadoutData& build);

}  // namespace Valdrenn
