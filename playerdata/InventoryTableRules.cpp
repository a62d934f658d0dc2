// The load and after-load rules of the inventory table.
#include "playerdata/PlayerTables.h"
#include "playerdata/records/CharacterLoadoutData.h"

#include "framework/Seam.h"
#include "framework/Logger.h"
#include "framework/SeedRandom.h"
#include "items/records/ItemPrefabData.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/TableRuleHelpers.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <map>

namespace Valdrenn {

using table_rules::EnsureArray;

// A record that cannot be read is logged with its raw data and reported as null instead of
// throwing, so callers have to test the result.
std::shared_ptr<InventorySaveData> InventoryDB::GetData(bool fromCache)
{
    try {
        return PlayerTableDB<InventorySaveData>::GetData(fromCache);
    } catch (const std::exception& error) {
        VelkoCore::Logger::Core().LogError(Data ? *Data : std::string("<no data>"));
        VelkoCore::Logger::Core().LogException(error);
        return nullptr;
    }
}

// Fills in what a stored record lacks, without replacing values that are already set. The lists
// and groups are created first, because the later steps dereference them.
void InventoryDB::ApplyLoadRules(InventorySaveData& r)
{
    const GameManagerData::GameGroup& game = LiveGameGroup();
    // Zero counts as not set, here and for the two unlocked slot counts below, so a stored 0 turns
    // into the default on load.
    if (r.MaxSlots == 0) {
        r.MaxSlots = DefaultSlot;
    }
    if (r.InventorySlotsUnlocked == 0) {
        r.InventorySlotsUnlocked = game.StartingInventorySlots;
    }
    if (r.StorageSlotsUnlocked == 0) {
        r.StorageSlotsUnlocked = game.StartingStorageSlots;
    }
    if (!r.EquippedItems) {
        r.EquippedItems.emplace();
    }
    if (!r.OldInventory_DO_NOT_USE) {
        r.OldInventory_DO_NOT_USE.emplace();
    }
    if (!r.OldStorage_DO_NOT_USE) {
        r.OldStorage_DO_NOT_USE.emplace();
    }
    for (int g = 0; g < InventorySaveData::InventoryGroups; ++g) {
        if (!r.InventoryGroup(g)) {
            r.InventoryGroup(g).emplace();
        }
    }
    for (int g = 0; g < InventorySaveData::StorageGroups; ++g) {
        if (!r.StorageGroup(g)) {
            r.StorageGroup(g).emplace();
        }
    }
    for (const auto& [slot, design] : game.DefaultEquippedItems) {
        // The lookup creates an empty entry for a slot the record does not have. If the design is
        // null too, that entry stays empty until AllDataLoaded drops it.
        std::optional<ItemData>& entry = (*r.EquippedItems)[slot];
        if (entry || !design) {
            continue;
        }
        const std::shared_ptr<ItemData> copy = design->Clone();
        copy->ObtainedAt = engine::DateTime::UtcNow();
        // Each default is stored in its slot before the next id is drawn, so the defaults cannot
        // share an id among themselves.
        copy->UniqueInstanceId = r.NewUniqueInstanceId();
        entry = *copy;
    }
    std::erase_if(*r.OldInventory_DO_NOT_USE, [](const ItemData& item) { return item.ItemId == 0; });
    std::erase_if(*r.OldStorage_DO_NOT_USE, [](const ItemData& item) { return item.ItemId == 0; });
    EnsureArray(r.CharacterLoadouts);
    // Loadouts stored as something other than an array are left as they are, and the steps below
    // are skipped.
    if (!r.CharacterLoadouts->is_array()) {
        return;
    }
    // Adds the missing loadouts and keeps any surplus. With 1 stored and 3 required, "Set 2" and
    // "Set 3" are added.
    while (static_cast<std::int32_t>(r.CharacterLoadouts->size()) < game.StartingLoadouts) {
        CharacterLoadoutData slot;
        slot.LoadoutName = fmt::format("Set {}", r.CharacterLoadouts->size() + 1);
        r.CharacterLoadouts->push_back(slot.ToStored());
    }
    const auto& oldSkills = PlayerDataHooks::Current().OldSkillAbilities;
    if (!oldSkills) {
        VelkoCore::SeamNotBuilt("PlayerDataHooks::OldSkillAbilities", "the hero screens (the skill tree)");
    }
    for (TableJson& loadout : *r.CharacterLoadouts) {
        // Builds of earlier clients carry the member names: stored again
        // under the short keys, contents kept.
        CharacterLoadoutData::NormalizeStoredKeys(loadout);
        // This test needs the short keys, so it comes after the renaming. A loadout without an
        // "sk" array gets none of the defaults below.
        if (!loadout.is_object() || !loadout.contains("sk") || !loadout["sk"].is_array()) {
            continue;
        }
        // Derives the ids from the skill names when "ac" is absent or null; ids already stored are
        // kept. Entries of "sk" that are not strings are passed over.
        if (!loadout.contains("ac") || loadout["ac"].is_null()) {
            std::vector<std::string> names;
            for (const TableJson& name : loadout["sk"]) {
                if (name.is_string()) {
                    names.push_back(name.get<std::string>());
                }
            }
            const std::vector<std::int32_t> ids = oldSkills ? oldSkills(names, UserDataSaveData{}, false)
                                                            : std::vector<std::int32_t>{};
            loadout["ac"] = ids;
        }
        // A missing or null entry becomes four zeros; an existing array keeps its length and
        // contents.
        for (const char* key : {"pa", "aru", "pru"}) {
            if (!loadout.contains(key) || loadout[key].is_null()) {
                loadout[key] = std::vector<std::int32_t>(4, 0);
            }
        }
        if (!loadout.contains("par_att") || loadout["par_att"].is_null()) {
            loadout["par_att"] = TableJson::object();
        }
    }
}

// Brings each loaded record up to date. The order matters: items reach the groups first, then
// empty worn entries and duplicate ids go, then derived data is refreshed, defaults are added and
// old items are corrected.
void InventoryDB::AllDataLoaded()
{
    AfterLoad([](InventorySaveData& r) {
        const GameManagerData::GameGroup& game = LiveGameGroup();
        if (r.NewInventoryStorageConversion) {
            // Reading and storing back looks redundant, but it spreads the items again by the
            // current group and slot settings, which may differ from those of the last save.
            r.SetInventory(r.GetInventory());
            r.SetStorage(r.GetStorage());
        } else {
            if (r.OldInventory_DO_NOT_USE && !r.OldInventory_DO_NOT_USE->empty()) {
                // A record not yet converted has its items in the old lists. They are moved into
                // the groups and the old lists emptied; the flag set below makes later loads take
                // the other branch.
                r.SetInventory(*r.OldInventory_DO_NOT_USE);
                r.OldInventory_DO_NOT_USE->clear();
            }
            if (r.OldStorage_DO_NOT_USE && !r.OldStorage_DO_NOT_USE->empty()) {
                r.SetStorage(*r.OldStorage_DO_NOT_USE);
                r.OldStorage_DO_NOT_USE->clear();
            }
            r.NewInventoryStorageConversion = true;
        }
        // Rebuilds the worn items without empty entries and without ItemId 0. The loops below
        // dereference each worn item unchecked and rely on this.
        std::map<ItemTypes, std::optional<ItemData>> equipped;
        if (r.EquippedItems) {
            for (auto& [slot, item] : *r.EquippedItems) {
                if (item && item->ItemId != 0) {
                    equipped.emplace(slot, std::move(item));
                }
            }
        }
        r.EquippedItems = std::move(equipped);

        // Duplicate instance ids: the first item keeps its place.
        std::map<std::int32_t, int> seen;
        // The loop runs over a copy, so removing from the record does not disturb it. Worn items
        // come first: if id 7 is worn and also in the inventory, the worn one sets the count to 1
        // and the inventory one is then treated as the duplicate.
        for (const ItemData& item : r.GetAllItems()) {
            if (seen[item.UniqueInstanceId]++ == 0) {
                continue;
            }
            // Read afresh for each duplicate, because an earlier pass may have stored a shorter
            // list.
            InventorySaveData::ItemList inventory = r.GetInventory();
            if (r.RemoveItemFromInventory(inventory, true, {item})) {
                VelkoCore::Logger::Core().Log("Removed duplicate item from Inventory: " + item.ToString());
                continue;
            }
            InventorySaveData::ItemList storage = r.GetStorage();
            if (r.RemoveItemFromStorage(storage, true, {item})) {
                VelkoCore::Logger::Core().Log("Removed duplicate item from Storage: " + item.ToString());
            }
        }

        InventorySaveData::ItemList inventory = r.GetInventory();
        // Decided after the duplicates are gone. Worn or stored items do not prevent the defaults;
        // an empty inventory is enough.
        const bool refreshDefaults = inventory.empty() && !game.DefaultInventory.empty();
        // Derived data of the items stored before the defaults are added.
        for (auto& [slot, item] : *r.EquippedItems) {
            item->UpdateItemData(true);
        }
        for (int g = 0; g < InventorySaveData::InventoryGroups; ++g) {
            // Works on the group lists by reference; GetInventory would hand out copies and the
            // updates would be lost.
            if (InventorySaveData::Items& group = r.InventoryGroup(g)) {
                for (ItemData& item : *group) {
                    item.UpdateItemData(true);
                }
            }
        }
        for (int g = 0; g < InventorySaveData::StorageGroups; ++g) {
            if (InventorySaveData::Items& group = r.StorageGroup(g)) {
                for (ItemData& item : *group) {
                    item.UpdateItemData(true);
                }
            }
        }
        if (refreshDefaults) {
            InventorySaveData::ItemList defaults;
            for (const std::shared_ptr<ItemData>& design : game.DefaultInventory) {
                if (design) {
                    const std::shared_ptr<ItemData> copy = design->Clone();
                    // The clone gets its own id and leaves the shared design item unchanged.
                    copy->UniqueInstanceId = r.NewUniqueInstanceId();
                    defaults.push_back(*copy);
                    // Ids of the defaults added so far count as used.
                    InventorySaveData::ItemList grown = r.GetInventory();
                    r.AddItemToInventory(grown, true, {defaults.back()});
                }
            }
        }

        auto fixOld = [&game](ItemData& item) {
            // Lowers the level to the cap when the item is above it and its ObtainedAt falls in
            // the configured range; the item itself is kept. Without a configured range no level
            // changes.
            if (item.ItemLevel > CappedItemLevel && game.DeleteItemsBeforeDate
                && game.DeleteItemsBeforeDate->InBetween(item.ObtainedAt)) {
                item.ItemLevel = CappedItemLevel;
            }
            if (item.ItemId == 68) {
                const auto before = item.SubStats.size();
                std::erase_if(item.SubStats, [](const SubStat& stat) { return stat.SubStatType == SubStat::SubStatTypes::REMOVED; });
                // Only an item that lost a retired stat rolls again, so a
                // settled item keeps its stats from one sign-in to the next.
                if (item.SubStats.size() != before) {
                    // Without a prefab the retired stats are still gone, but no new ones are
                    // rolled.
                    if (const std::shared_ptr<ItemPrefabData> prefab = item.GetPrefab()) {
                        prefab->GenerateSubStats(item, std::nullopt, nullptr, VelkoCore::SeedRandom::Default());
                    }
                }
            }
        };
        // Runs after the defaults are added, so they go through the same corrections as the older
        // items.
        for (auto& [slot, item] : *r.EquippedItems) {
            fixOld(*item);
        }
        for (int g = 0; g < InventorySaveData::InventoryGroups; ++g) {
            if (InventorySaveData::Items& group = r.InventoryGroup(g)) {
                std::for_each(group->begin(), group->end(), fixOld);
            }
        }
        for (int g = 0; g < InventorySaveData::StorageGroups; ++g) {
            if (InventorySaveData::Items& group = r.StorageGroup(g)) {
                std::for_each(group->begin(), group->end(), fixOld);
            }
        }
    });
}

}  // namespace Valdrenn
