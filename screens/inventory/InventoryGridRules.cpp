/*
 * Turns one tab's item list into a display list of pointers, without copying items.
 * TemplateItemType supplies the type that BuildInventoryGridView matches against the filter.
 */
#include "screens/inventory/InventoryGridRules.h"

#include "items/records/ItemPrefabData.h"

#include <algorithm>

namespace Valdrenn {

std::optional<ItemTypes> TemplateItemType(const ItemData& item)
{
    if (const auto prefab = item.GetPrefab()) {
        return prefab->ItemType;
    }
    return std::nullopt;
}

InventoryGridView BuildInventoryGridView(const std::vector<ItemData>& tabItems, std::int32_t maxSlots,
    std::int32_t unlocked, std::optional<ItemTypes> filter, const ItemData* equipped)
{
    InventoryGridView view;
    view.SlotCount = std::max(0, maxSlots);
    view.Unlocked = unlocked;
    // With a filter and a worn item, 20 slots become 21.
    if (filter && equipped != nullptr) {
        view.SlotCount += 1;
        view.Items.push_back(equipped);
        view.EquippedFirst = true;
    }
    view.Items.reserve(view.Items.size() + tabItems.size());
    for (const ItemData& item : tabItems) {
        // An item with an unknown template compares as nullopt, which never equals a set filter.
        if (!filter || TemplateItemType(item) == filter) {
            // Points into `tabItems`, so that vector must stay alive and unchanged while the view
            // is used.
            view.Items.push_back(&item);
        }
    }
    return view;
}

}  // namespace Valdrenn
