// The player's inventory and storage operations: capacity, sort order,
// item events and when the inventory table is marked dirty.
#include "playerdata/PlayerSaveData.h"

#include "playerdata/PlayerTables.h"

#include <algorithm>
#include <map>

namespace Valdrenn {

namespace {

using ItemList = InventorySaveData::ItemList;

// The record an operation works on: the passed one, else the table's
// cached one (null when the table has none).
InventorySaveData* Target(RequestHelper<InventoryDB>& table, InventorySaveData* saveData, std::shared_ptr<InventorySaveData>& holder)
{
    // The holder stays null for a passed record. For the cached one it shares ownership, so the
    // raw pointer returned stays valid as long as the caller keeps the holder.
    if (saveData != nullptr) {
        return saveData;
    }
    if (const std::shared_ptr<InventoryDB> db = table.CurrentData()) {
        holder = db->GetData(true);
    }
    return holder.get();
}

// Does nothing without a table row or a record, so an operation that found no cached record cannot
// save one by accident.
void MarkDirty(RequestHelper<InventoryDB>& table, const std::shared_ptr<InventorySaveData>& record)
{
    if (const std::shared_ptr<InventoryDB> db = table.CurrentData(); db && record) {
        db->SaveData(record);
    }
}

ItemList Sorted(std::int32_t sortType, const ItemList& items, bool* changed = nullptr)
{
    ItemList sorted;
    // The sorted items go into a new list and the input stays as it was. The returned flag is what
    // InventoryAddItems uses to notice a change of order when no item was added.
    const bool moved = InventorySaveData::SortItems(static_cast<InventorySortType>(sortType), items, sorted);
    if (changed != nullptr) {
        *changed = moved;
    }
    return sorted;
}

// An owned copy with its derived data refreshed, as the bags keep it.
ItemData Refreshed(const ItemData& item)
{
    ItemData copy = item;
    copy.UpdateItemData();
    return copy;
}

// The best item of each slot over `all` (equipped first): the highest
// power level, the first of equal ones.
std::map<ItemTypes, ItemData> BestPerSlot(ItemList& all)
{
    std::map<ItemTypes, ItemData> best;
    std::map<ItemTypes, std::int32_t> power;
    for (ItemData& item : all) {
        // Items that fit no slot cannot be worn and take no part.
        const std::optional<ItemTypes> slot = InventorySaveData::SlotOf(item);
        if (!slot) {
            continue;
        }
        const std::int32_t p = item.GetPowerLevel();
        // Only a strictly higher power replaces the choice: with powers 120, 150 and 150 for one
        // slot, the second item is kept.
        if (auto it = power.find(*slot); it == power.end() || p > it->second) {
            power[*slot] = p;
            best.insert_or_assign(*slot, item);
        }
    }
    return best;
}

// The summed power of what is worn and of the best choice per slot, with copies of the chosen
// items.
struct OptimizePlan {
    std::int64_t worn = 0;
    std::int64_t best = 0;
    std::map<ItemTypes, ItemData> items;
};

OptimizePlan Plan(InventorySaveData& record)
{
    OptimizePlan plan;
    if (record.EquippedItems) {
        for (auto& [slot, item] : *record.EquippedItems) {
            if (item) {
                plan.worn += item->GetPowerLevel();
            }
        }
    }
    // The candidates come from GetAllItems, and the plan itself changes nothing in the record, so
    // HasItemToOptimize can ask for it freely.
    ItemList all = record.GetAllItems();
    plan.items = BestPerSlot(all);
    for (auto& [slot, item] : plan.items) {
        plan.best += item.GetPowerLevel();
    }
    return plan;
}

}  // namespace

bool PlayerSaveData::HasInventorySpace() const
{
    const std::shared_ptr<InventoryDB> db = _inventory.CurrentData();
    const std::shared_ptr<InventorySaveData> record = db ? db->GetData(true) : nullptr;
    // Without a loaded record there is no space. A bag exactly at its unlocked slots counts as
    // full.
    return record && record->InventorySize < record->InventorySlotsUnlocked;
}

bool PlayerSaveData::HasStorageSpace() const
{
    const std::shared_ptr<InventoryDB> db = _inventory.CurrentData();
    const std::shared_ptr<InventorySaveData> record = db ? db->GetData(true) : nullptr;
    return record && record->StorageSize < record->StorageSlotsUnlocked;
}

bool PlayerSaveData::InventoryAddItem(const ItemData& itemData, InventorySaveData* saveData)
{
    std::shared_ptr<InventorySaveData> cached;
    InventorySaveData* record = Target(_inventory, saveData, cached);
    if (record == nullptr) {
        return false;
    }
    // This is a copy of the bag, so nothing reaches the record until SetInventory; the early
    // return below leaves it untouched.
    ItemList items = record->GetInventory();
    if (static_cast<std::int64_t>(items.size()) >= record->InventorySlotsUnlocked) {
        return false;
    }
    ItemData added = Refreshed(itemData);
    items.push_back(added);
    record->SetInventory(Sorted(record->InventorySortType, items));
    // Raised after the bag is stored, so listeners that read the record already find the item in
    // it.
    InventoryItemAddedEvent.Invoke(*record, added);
    // A passed record is not saved here; that is left to its owner.
    if (saveData == nullptr) {
        MarkDirty(_inventory, cached);
    }
    return true;
}

// True means that something changed, not that everything fitted. With 3 slots unlocked and 2 in
// use, two given items end with the first one added, the second one skipped and true returned.
bool PlayerSaveData::InventoryAddItems(const std::vector<ItemData>& itemDatas, InventorySaveData* saveData)
{
    std::shared_ptr<InventorySaveData> cached;
    InventorySaveData* record = Target(_inventory, saveData, cached);
    if (record == nullptr) {
        return false;
    }
    ItemList items = record->GetInventory();
    ItemList added;
    for (const ItemData& item : itemDatas) {
        // What does not fit is left to the caller, who checked the room.
        if (static_cast<std::int64_t>(items.size()) >= record->InventorySlotsUnlocked) {
            continue;
        }
        added.push_back(Refreshed(item));
        items.push_back(added.back());
    }
    bool reordered = false;
    record->SetInventory(Sorted(record->InventorySortType, items, &reordered));
    for (ItemData& item : added) {
        InventoryItemAddedEvent.Invoke(*record, item);
    }
    // Re-sorting alone counts as a change: a full bag that was out of order is stored sorted and
    // reported as true.
    if (added.empty() && !reordered) {
        return false;
    }
    // Dirty whenever something changed, even on a passed record: the batch
    // grants of the reward claim rely on it.
    if (saveData == nullptr) {
        MarkDirty(_inventory, cached);
    } else if (const std::shared_ptr<InventoryDB> db = _inventory.CurrentData()) {
        // The passed record may not be the table's own, so the table is only marked and its cached
        // record is not replaced.
        db->SetDirty(true);
    }
    return true;
}

bool PlayerSaveData::InventoryRemoveItem(const ItemData& itemData, InventorySaveData* saveData)
{
    std::shared_ptr<InventorySaveData> cached;
    InventorySaveData* record = Target(_inventory, saveData, cached);
    if (record == nullptr) {
        return false;
    }
    ItemList items = record->GetInventory();
    // When no equal item is found, the bag is not written back and no event is raised.
    if (!record->RemoveItemFromInventory(items, false, {itemData})) {
        return false;
    }
    record->SetInventory(Sorted(record->InventorySortType, items));
    ItemData removed = itemData;
    InventoryItemRemovedEvent.Invoke(*record, removed);
    if (saveData == nullptr) {
        MarkDirty(_inventory, cached);
    }
    return true;
}

bool PlayerSaveData::InventoryRemoveItems(const std::vector<ItemData>& itemDatas, InventorySaveData* saveData)
{
    std::shared_ptr<InventorySaveData> cached;
    InventorySaveData* record = Target(_inventory, saveData, cached);
    if (record == nullptr) {
        return false;
    }
    ItemList items = record->GetInventory();
    // Each given item takes out the first equal one still there, so a
    // listed duplicate removes a second copy only when there is one.
    ItemList removed;
    for (const ItemData& item : itemDatas) {
        if (record->RemoveItemFromInventory(items, false, {item})) {
            removed.push_back(item);
        }
    }
    // One match is enough to go on. Items that were not found are ignored and raise no event, and
    // true does not say that all were removed.
    if (removed.empty()) {
        return false;
    }
    record->SetInventory(Sorted(record->InventorySortType, items));
    // The events follow once the whole batch is out, so the first listener already sees the final
    // bag.
    for (ItemData& item : removed) {
        InventoryItemRemovedEvent.Invoke(*record, item);
    }
    if (saveData == nullptr) {
        MarkDirty(_inventory, cached);
    }
    return true;
}

bool PlayerSaveData::StorageAddItem(const ItemData& itemData, InventorySaveData* saveData)
{
    std::shared_ptr<InventorySaveData> cached;
    InventorySaveData* record = Target(_inventory, saveData, cached);
    if (record == nullptr) {
        return false;
    }
    ItemList items = record->GetStorage();
    // Storage has its own limit and sort order, separate from the inventory's.
    if (static_cast<std::int64_t>(items.size()) >= record->StorageSlotsUnlocked) {
        return false;
    }
    ItemData added = Refreshed(itemData);
    items.push_back(added);
    // Storage listeners hear of the item before the bag is re-sorted.
    StorageItemAddedEvent.Invoke(*record, added);
    record->SetStorage(Sorted(record->StorageSortType, items));
    if (saveData == nullptr) {
        MarkDirty(_inventory, cached);
    }
    return true;
}

bool PlayerSaveData::StorageRemoveItem(const ItemData& itemData, InventorySaveData* saveData)
{
    std::shared_ptr<InventorySaveData> cached;
    InventorySaveData* record = Target(_inventory, saveData, cached);
    if (record == nullptr) {
        return false;
    }
    ItemList items = record->GetStorage();
    if (!record->RemoveItemFromStorage(items, false, {itemData})) {
        return false;
    }
    ItemData removed = itemData;
    // Raised before SetStorage, unlike the inventory's removal, which stores the bag first. A
    // listener has to take the item from the event and not rely on the record's storage being
    // updated.
    StorageItemRemovedEvent.Invoke(*record, removed);
    record->SetStorage(Sorted(record->StorageSortType, items));
    if (saveData == nullptr) {
        MarkDirty(_inventory, cached);
    }
    return true;
}

// Searches the worn items, then the inventory, then the storage, and changes only the first match.
// It works on the cached record alone, so a success always goes on to mark the table.
bool PlayerSaveData::InventoryLockItem(const ItemData& data, bool lockState)
{
    std::shared_ptr<InventorySaveData> cached;
    InventorySaveData* record = Target(_inventory, nullptr, cached);
    if (record == nullptr) {
        return false;
    }
    bool found = false;
    if (record->EquippedItems) {
        for (auto& [slot, item] : *record->EquippedItems) {
            if (item && *item == data) {
                // Worn items are changed in place through the reference, so no write-back is
                // needed here, while the two bags below are copies and must be set again.
                item->IsLocked = lockState;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        // The stored copy equal to the given one (as the caller last read
        // it, lock flag included) takes the new flag.
        ItemList items = record->GetInventory();
        if (auto it = std::find(items.begin(), items.end(), data); it != items.end()) {
            it->IsLocked = lockState;
            record->SetInventory(items);
            found = true;
        }
    }
    if (!found) {
        ItemList items = record->GetStorage();
        if (auto it = std::find(items.begin(), items.end(), data); it != items.end()) {
            it->IsLocked = lockState;
            record->SetStorage(items);
            found = true;
        }
    }
    if (!found) {
        return false;
    }
    MarkDirty(_inventory, cached);
    return true;
}

bool PlayerSaveData::HasItemToOptimize()
{
    std::shared_ptr<InventorySaveData> cached;
    InventorySaveData* record = Target(_inventory, nullptr, cached);
    if (record == nullptr) {
        return false;
    }
    const OptimizePlan plan = Plan(*record);
    // The totals are compared, not the slots: worn 500 against best 500 gives false, even if an
    // equally strong item is in the bag.
    return plan.worn < plan.best;
}

void PlayerSaveData::OptimizeItems()
{
    std::shared_ptr<InventorySaveData> cached;
    InventorySaveData* record = Target(_inventory, nullptr, cached);
    if (record == nullptr) {
        return;
    }
    const OptimizePlan plan = Plan(*record);
    // The same test as in HasItemToOptimize, so a call without a gain moves nothing and leaves the
    // table unmarked.
    if (plan.worn >= plan.best) {
        return;
    }
    std::vector<ItemData> order;
    for (const auto& [slot, item] : plan.items) {
        order.push_back(item);
    }
    // The plan is keyed by slot; sorting by instance id makes the order of the swaps follow the
    // items and not the slot values. The list holds copies, so the swaps below cannot disturb the
    // loop.
    std::stable_sort(order.begin(), order.end(),
        [](const ItemData& a, const ItemData& b) { return a.UniqueInstanceId < b.UniqueInstanceId; });
    for (const ItemData& item : order) {
        // A swap keeps the bag's size, so the item worn before never leaves
        // the player; an item already worn is left where it is.
        record->TryEquipItem(item);
    }
    MarkDirty(_inventory, cached);
}

}  // namespace Valdrenn
