/*
 * Holds a player's worn, inventory and storage items, with inventory and storage each spread over
 * a fixed number of group lists. Reading joins the groups into one copied list; callers change
 * that working list and store it back whole, which spreads it over the groups again by the live
 * game settings. Equipping and removing are built on these two steps, so the group layout stays
 * inside the two helpers at the top. Searches go through worn items first, then inventory, then
 * storage. The record changes in memory here; saving the table is left to the caller.
 */
#include "playerdata/PlayerTables.h"

#include "framework/Logger.h"
#include "framework/SeedRandom.h"
#include "items/records/ItemPrefabData.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerSaveData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace Valdrenn {

namespace {

using ItemList = InventorySaveData::ItemList;

// Concatenates the groups in index order and skips a group without a list. The result is a copy,
// so editing it leaves the record alone until it is stored again. The joined count is also written
// to `size`, so even the getters change the record.
ItemList Join(InventorySaveData& record, InventorySaveData::Items& (InventorySaveData::*group)(int), int count,
    std::int32_t& size)
{
    ItemList items;
    for (int g = 0; g < count; ++g) {
        if (const InventorySaveData::Items& list = (record.*group)(g)) {
            items.insert(items.end(), list->begin(), list->end());
        }
    }
    size = static_cast<std::int32_t>(items.size());
    return items;
}

// Fills the groups in order, so a later Join returns the items in the order given here. `items`
// must not be one of the record's own group lists, because each list is cleared before it is
// refilled.
void Split(InventorySaveData& record, InventorySaveData::Items& (InventorySaveData::*group)(int), int existing,
    std::int32_t max, std::int32_t groups, const ItemList& items, std::int32_t& size, const char* what)
{
    // Returns before any group is touched, and keeps the division below from dividing by zero.
    if (groups < 1) {
        VelkoCore::Logger::Core().LogError(fmt::format(
            "The {} has {} groups in the design data; nothing was stored. Set its group count to 1 or more.", what, groups));
        size = 0;
        return;
    }
    // Single precision, as the slot maths of the stored record was made.
    const auto perGroup = static_cast<std::size_t>(
        std::max(1.0f, std::ceil(static_cast<float>(std::max(max, 0)) / static_cast<float>(groups))));
    const int used = std::min(groups, existing);
    // With max 50 and 4 groups, 50 / 4 rounds up to 13, and 50 items land as 13, 13, 13 and 11. If
    // the settings ask for 5 groups on a max of 100 but the record has 4, each takes 20 and the
    // capacity is 80.
    const std::size_t capacity = std::min<std::size_t>(static_cast<std::size_t>(std::max(max, 0)), perGroup * used);
    std::size_t next = 0;
    for (int g = 0; g < existing; ++g) {
        InventorySaveData::Items& list = (record.*group)(g);
        if (!list) {
            list.emplace();
        }
        list->clear();
        if (g >= used) {
            continue;  // a group the settings no longer use keeps nothing
        }
        // The end is counted over the whole list: with 13 per group, group 1 stops before index
        // 26.
        const std::size_t end = std::min(capacity, std::min(items.size(), (g + 1) * perGroup));
        for (; next < end; ++next) {
            list->push_back(items[next]);
        }
    }
    if (next < items.size()) {
        // Never drop an item: the overflow waits in the last group until the
        // player makes room.
        InventorySaveData::Items& last = (record.*group)(used - 1);
        // Groups after this one were just emptied, so appending here keeps the overall order. With
        // a capacity of 50, a list of 53 adds 3 items.
        last->insert(last->end(), items.begin() + static_cast<std::ptrdiff_t>(next), items.end());
        VelkoCore::Logger::Core().LogWarning(fmt::format(
            "The {} holds {} items, {} more than its {} slots; they are kept in its last group until the player "
            "moves them.",
            what, items.size(), items.size() - next, capacity));
    }
    size = static_cast<std::int32_t>(items.size());
}

// Each requested item takes out one equal entry, the first: removing A and C from A, A, B leaves
// A, B and returns true. False means that nothing matched.
bool RemoveEach(ItemList& working, const ItemList& items)
{
    bool removed = false;
    for (const ItemData& item : items) {
        if (auto it = std::find(working.begin(), working.end(), item); it != working.end()) {
            working.erase(it);
            removed = true;
        }
    }
    return removed;
}

}  // namespace

ItemList InventorySaveData::GetInventory()
{
    return Join(*this, &InventorySaveData::InventoryGroup, InventoryGroups, InventorySize);
}

ItemList InventorySaveData::GetStorage()
{
    return Join(*this, &InventorySaveData::StorageGroup, StorageGroups, StorageSize);
}

void InventorySaveData::SetInventory(const ItemList& items)
{
    const GameManagerData::GameGroup& game = LiveGameGroup();
    Split(*this, &InventorySaveData::InventoryGroup, InventoryGroups, game.MaxInventorySlots, game.InventoryGroupsCount,
        items, InventorySize, "inventory");
}

void InventorySaveData::SetStorage(const ItemList& items)
{
    const GameManagerData::GameGroup& game = LiveGameGroup();
    Split(*this, &InventorySaveData::StorageGroup, StorageGroups, game.MaxStorageSlots, game.StorageGroupsCount, items,
        StorageSize, "storage");
}

// With `save` set, `working` replaces the whole stored inventory, so it has to be the complete
// list, as GetInventory returns it. Without `save` the change stays in the caller's list.
void InventorySaveData::AddItemToInventory(ItemList& working, bool save, const ItemList& items)
{
    working.insert(working.end(), items.begin(), items.end());
    if (save) {
        SetInventory(working);
    }
}

void InventorySaveData::AddItemToStorage(ItemList& working, bool save, const ItemList& items)
{
    working.insert(working.end(), items.begin(), items.end());
    if (save) {
        SetStorage(working);
    }
}

bool InventorySaveData::RemoveItemFromInventory(ItemList& working, bool save, const ItemList& items)
{
    const bool removed = RemoveEach(working, items);
    if (removed && save) {
        SetInventory(working);
    }
    return removed;
}

bool InventorySaveData::RemoveItemFromStorage(ItemList& working, bool save, const ItemList& items)
{
    const bool removed = RemoveEach(working, items);
    if (removed && save) {
        SetStorage(working);
    }
    return removed;
}

// Returns a copy of the first match, so changes to it do not reach the record.
std::optional<ItemData> InventorySaveData::FindItemByInstanceId(std::int32_t instanceId)
{
    for (const ItemData& item : GetAllItems()) {
        if (item.UniqueInstanceId == instanceId) {
            return item;
        }
    }
    return std::nullopt;
}

bool InventorySaveData::FindItem(const ItemData& item)
{
    return GetItemLocation(item) != InventoryItemLocation::Unknown;
}

// The first place that matches wins: an item equal to a worn one is reported as Equipped even if
// an equal one also lies in the inventory.
InventoryItemLocation InventorySaveData::GetItemLocation(const ItemData& item)
{
    if (EquippedItems) {
        for (const auto& [slot, equipped] : *EquippedItems) {
            if (equipped && *equipped == item) {
                return InventoryItemLocation::Equipped;
            }
        }
    }
    const ItemList inventory = GetInventory();
    if (std::find(inventory.begin(), inventory.end(), item) != inventory.end()) {
        return InventoryItemLocation::Inventory;
    }
    const ItemList storage = GetStorage();
    if (std::find(storage.begin(), storage.end(), item) != storage.end()) {
        return InventoryItemLocation::Storage;
    }
    return InventoryItemLocation::Unknown;
}

ItemList InventorySaveData::GetAllItems()
{
    ItemList all;
    if (EquippedItems) {
        for (const auto& [slot, equipped] : *EquippedItems) {
            if (equipped) {
                all.push_back(*equipped);
            }
        }
    }
    const ItemList inventory = GetInventory();
    all.insert(all.end(), inventory.begin(), inventory.end());
    const ItemList storage = GetStorage();
    all.insert(all.end(), storage.begin(), storage.end());
    return all;
}

// The prefab decides the slot; the item's own fallback type counts when no prefab is found. An
// empty result means the item cannot be equipped.
std::optional<ItemTypes> InventorySaveData::SlotOf(const ItemData& item)
{
    if (const std::shared_ptr<ItemPrefabData> prefab = item.GetPrefab()) {
        return prefab->ItemType;
    }
    return item.FallbackItemType();
}

// The result is built apart and moved into `sorted` at the end, so both parameters may be the same
// list. Returns whether any item changed its position.
bool InventorySaveData::SortItems(Valdrenn::InventorySortType sortType, const ItemList& items, ItemList& sorted)
{
    // One key per item, computed once (the derived levels are not free).
    struct Keyed {
        std::int64_t primary;
        std::int64_t secondary;
        std::size_t index;
    };
    std::vector<Keyed> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        ItemData copy = items[i];
        Keyed key{0, copy.ItemId, i};
        switch (sortType) {
        case Valdrenn::InventorySortType::New:
            // Both keys sort ascending: items without the new flag come first, then the flagged
            // ones, each part from the earliest ObtainedAt to the latest.
            key = {copy.IsNew ? 1 : 0, copy.ObtainedAt.Ticks(), i};
            break;
        case Valdrenn::InventorySortType::ItemLevel:
            // Negated so that the highest level comes first; levels 10 and 40 become -10 and -40.
            // Equal levels fall back to ascending ItemId.
            key.primary = -static_cast<std::int64_t>(copy.TotalItemLevel());
            break;
        case Valdrenn::InventorySortType::ItemType:
            // An item without a known type sorts among the helmets.
            key.primary = static_cast<std::int64_t>(SlotOf(copy).value_or(ItemTypes::Helmet));
            break;
        case Valdrenn::InventorySortType::Rarity:
            key.primary = -static_cast<std::int64_t>(copy.Rarity);
            break;
        case Valdrenn::InventorySortType::GearPower:
            key.primary = -static_cast<std::int64_t>(copy.GetPowerLevel());
            break;
        default:
            // An unknown sort type still fills `sorted`, so callers can store it without checking
            // the result.
            sorted = items;
            return false;
        }
        keys.push_back(key);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        return a.primary != b.primary ? a.primary < b.primary : a.secondary < b.secondary;
    });
    ItemList result;
    result.reserve(items.size());
    bool changed = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        changed = changed || keys[i].index != i;
        result.push_back(items[keys[i].index]);
    }
    sorted = std::move(result);
    return changed;
}

// Swaps an owned item into its slot and puts the replaced one into the list it came from. `item`
// must not refer into the record's groups, since storing the list clears them before `item` is
// read again.
bool InventorySaveData::TryEquipItem(const ItemData& item)
{
    const std::optional<ItemTypes> slot = SlotOf(item);
    if (!slot) {
        return false;
    }
    std::optional<ItemData> current;
    if (EquippedItems) {
        if (auto it = EquippedItems->find(*slot); it != EquippedItems->end()) {
            current = it->second;
        }
    }
    if (current && *current == item) {
        return false;
    }
    const InventoryItemLocation from = GetItemLocation(item);
    // An item that is already worn or not owned is refused before anything changes.
    if (from != InventoryItemLocation::Inventory && from != InventoryItemLocation::Storage) {
        return false;
    }
    const bool storage = from == InventoryItemLocation::Storage;
    ItemList list = storage ? GetStorage() : GetInventory();
    if (!RemoveEach(list, {item})) {
        return false;
    }
    if (current) {
        // The replaced item takes the place the new one leaves, so the list
        // never grows past what it held: nothing is lost on a full list.
        list.push_back(*current);
    }
    // The bag keeps its chosen order, as after any move into it.
    ItemList sorted;
    InventorySaveData::SortItems(
        static_cast<Valdrenn::InventorySortType>(storage ? StorageSortType : InventorySortType), list, sorted);
    if (storage) {
        SetStorage(sorted);
    } else {
        SetInventory(sorted);
    }
    if (!EquippedItems) {
        EquippedItems.emplace();
    }
    (*EquippedItems)[*slot] = item;
    // Open screens hear of both moves as of any other.
    PlayerSaveData& save = PlayerSaveData::Instance();
    // The events are raised after the list and the slot are both updated, so handlers see the
    // finished swap.
    ItemData moved = item;
    (storage ? save.StorageItemRemovedEvent : save.InventoryItemRemovedEvent).Invoke(*this, moved);
    if (current) {
        (storage ? save.StorageItemAddedEvent : save.InventoryItemAddedEvent).Invoke(*this, *current);
    }
    return true;
}

std::int32_t InventorySaveData::NewUniqueInstanceId()
{
    std::unordered_set<std::int32_t> used;
    for (const ItemData& item : GetAllItems()) {
        used.insert(item.UniqueInstanceId);
    }
    const auto& draw = PlayerDataHooks::Current().UniqueItemInstanceId;
    // Draw until the id is free: a collision would make the after-load
    // duplicate pass delete the player's item.
    for (int attempt = 0;; ++attempt) {
        // The hook gets the first 64 tries; after that, or without a hook, the id comes from the
        // random generator, so a hook that repeats used ids cannot hold up the loop for good.
        const std::int32_t id = draw && attempt < 64 ? draw(*this) : VelkoCore::SeedRandom::Default().Next(1, 2147483647);
        if (id != 0 && !used.contains(id)) {
            return id;
        }
    }
}

}  // namespace Valdrenn
