// What the inventory grid shows: the slot count, the unlocked bound and the
// items of one tab, optionally filtered to the item type of an equipment
// slot with that slot's item first. The screen draws the result; the rule
// holds no state. Main thread (it reads the design data).
#pragma once

#include "items/ItemData.h"
#include "items/records/ItemEnums.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Valdrenn {

struct InventoryGridView {
    // Slots in the grid; the first `Unlocked` open on a click, the rest offer
    // the slot purchase.
    std::int32_t SlotCount = 0;
    std::int32_t Unlocked = 0;
    // Items in display order (pointers into the tab list or the equipped item).
    std::vector<const ItemData*> Items;
    // Items[0] is the equipment slot's own item.
    bool EquippedFirst = false;
};

// The item type of an item's template; none when its template id is not in
// the design data (such an item matches no type filter).
std::optional<ItemTypes> TemplateItemType(const ItemData& item);

// The grid of a tab with `maxSlots` slots, `unlocked` of them open. With a
// `filter`, only items of that template type, and `equipped` (the filtering
// equipment slot's item, may be null) first in an extra slot. `equipped`
// must outlive the view.
InventoryGridView BuildInventoryGridView(const std::vector<ItemData>& tabItems, std::int32_t maxSlots,
    std::int32_t unlocked, std::optional<ItemTypes> filter, const ItemData* equipped);

}  // namespace Valdrenn
