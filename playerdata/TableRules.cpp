// The load and after-load rules of the player tables other than user data.
#include "playerdata/PlayerTables.h"

#include "framework/Logger.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoTime.h"
#include "app/GameDataManager.h"
#include "items/ItemPrefabData.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/DateTimeRange.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <map>

namespace Valdrenn {

namespace {

engine::DateTime ServerNow()
{
    return ::VelkoTime::CurrentServerTime().ToUniversalTime();
}

// Absent (or null): an empty list. Anything else is kept as the server has it.
void EnsureArray(std::optional<TableJson>& value)
{
    if (!value || value->is_null()) {
        value = TableJson::array();
    }
}

std::int32_t SpentTotal(const TableJson& utils)
{
    std::int64_t total = 0;
    if (utils.is_array()) {
        for (const TableJson& entry : utils) {
            if (entry.is_object() && entry.contains("Value") && entry["Value"].is_number_integer()) {
                total += entry["Value"].get<std::int64_t>();
            }
        }
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

}  // namespace

// ------------------------------------------------------------------ talents

std::int32_t UserTalentSaveData::GetTotalSpendUtilityPoint() const
{
    std::int64_t total = 0;
    if (SpentUtils) {
        for (const auto& entry : *SpentUtils) {
            total += entry.Value;
        }
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

void UserTalentDB::ApplyLoadRules(UserTalentSaveData& record)
{
    if (record.SpentUtils) {
        std::erase_if(*record.SpentUtils, [](const auto& entry) { return entry.Value <= 0; });
    } else {
        record.SpentUtils.emplace();
    }
}

void UserTalentDB::AllDataLoaded()
{
    AfterLoad([](UserTalentSaveData& record) {
        if (record.MaxUtilityPoints != 0) {
            return;
        }
        std::int32_t spent = record.GetTotalSpendUtilityPoint();
        if (const std::shared_ptr<InventoryDB> inventory = PlayerSaveData::Instance().Inventory().CurrentData();
            inventory && inventory->Cached && inventory->Cached->CharacterLoadouts
            && inventory->Cached->CharacterLoadouts->is_array()) {
            for (const TableJson& loadout : *inventory->Cached->CharacterLoadouts) {
                if (loadout.is_object() && loadout.contains("SpentUtils")) {
                    spent = std::max(spent, SpentTotal(loadout["SpentUtils"]));
                }
            }
        }
        record.MaxUtilityPoints = spent;
        VelkoCore::Logger::Core().Log(fmt::format("Set Max utility: {}", spent));
    });
}

// ------------------------------------------------------------------ mailbox

void MailboxDB::ApplyLoadRules(MailboxSaveData& record)
{
    if (!record.Entries || record.Entries->is_null()) {
        record.Entries = TableJson::array();
        return;
    }
    if (!record.Entries->is_array()) {
        return;
    }
    if (const auto& expired = PlayerDataHooks::Current().MailExpired) {
        TableJson kept = TableJson::array();
        for (TableJson& entry : *record.Entries) {
            if (!expired(entry)) {
                kept.push_back(std::move(entry));
            }
        }
        record.Entries = std::move(kept);
    }
}

// ------------------------------------------------------------- daily quests

void UserDailyQuestDataDB::ApplyLoadRules(UserDailyQuestSaveData& record)
{
    EnsureArray(record.DailyLoginTimes);
}

void UserDailyQuestDataDB::AllDataLoaded()
{
    AfterLoad([](UserDailyQuestSaveData& record) {
        const PlayerDataHooks& hooks = PlayerDataHooks::Current();
        const engine::DateTime now = ServerNow();
        const bool newDay = !record.GeneratedAt || record.GeneratedAt->ToUniversalTime().Date() != now.Date();
        if ((!record.Entries || newDay) && hooks.GenerateDailyQuests) {
            record.Entries = hooks.GenerateDailyQuests();
            record.GeneratedAt = now;
        }
        if (!hooks.CompleteAllQuestEntry) {
            return;
        }
        EnsureArray(record.Entries);
        if (!record.Entries->is_array()) {
            return;  // a shape this client does not know: left as it is
        }
        const bool hasCompleteAll = std::any_of(record.Entries->begin(), record.Entries->end(), [](const TableJson& e) {
            return e.is_object() && e.value("qi", 0) == -2;
        });
        if (!hasCompleteAll) {
            if (std::optional<TableJson> entry = hooks.CompleteAllQuestEntry()) {
                record.Entries->push_back(std::move(*entry));
            }
        }
    });
}

// -------------------------------------------------------------- game events

void UserGameEventDataDB::ApplyLoadRules(UserGameEventSaveData& record)
{
    EnsureArray(record.GameEventEntries);
}

void UserGameEventDataDB::AllDataLoaded()
{
    AfterLoad([](UserGameEventSaveData& record) {
        if (const auto& refresh = PlayerDataHooks::Current().RefreshGameEvents) {
            refresh(record);
        }
    });
}

// ---------------------------------------------------------------- dimension

void UserDimensionDB::ApplyLoadRules(UserDimensionSaveData& record)
{
    record.OnDeserializedMethod();
}

void UserDimensionDB::AllDataLoaded()
{
    AfterLoad([](UserDimensionSaveData& record) {
        if (record.UnstableEnergyLastClaimTicks != 0) {
            return;
        }
        const PlayerDataHooks& hooks = PlayerDataHooks::Current();
        PlayerSaveData& save = PlayerSaveData::Instance();
        UserDataDB* userTable = save.UserData_();
        // The energy rule answers unless the composition root or a test
        // overrides it; it needs the dimension design data.
        GameDataManager* design = GameDataManager::RuntimeInstance();
        const bool maximumKnown = hooks.MaxUnstableEnergy || (design != nullptr && design->DimensionManager());
        if (userTable == nullptr || !userTable->Cached || !maximumKnown) {
            return;  // refilled at a later sign-in, once the maximum is known
        }
        const std::shared_ptr<UserDataSaveData> user = userTable->Cached;
        const std::int32_t amount = hooks.MaxUnstableEnergy ? hooks.MaxUnstableEnergy(*user, record)
                                                            : save.GetUserMaxUnstableEnergy(user.get(), &record);
        user->UnstableEnergy = amount;
        userTable->SaveData(user);
        record.UnstableEnergyLastClaimTicks = ServerNow().Ticks();
        VelkoCore::Logger::Core().Log(fmt::format("Set unstable energy to {}", amount));
    });
}

// ---------------------------------------------------------------- inventory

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

void InventoryDB::ApplyLoadRules(InventorySaveData& r)
{
    const GameManagerData::GameGroup& game = LiveGameGroup();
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
        std::optional<ItemData>& entry = (*r.EquippedItems)[slot];
        if (entry || !design) {
            continue;
        }
        const std::shared_ptr<ItemData> copy = design->Clone();
        copy->ObtainedAt = engine::DateTime::UtcNow();
        copy->UniqueInstanceId = r.NewUniqueInstanceId();
        entry = *copy;
    }
    std::erase_if(*r.OldInventory_DO_NOT_USE, [](const ItemData& item) { return item.ItemId == 0; });
    std::erase_if(*r.OldStorage_DO_NOT_USE, [](const ItemData& item) { return item.ItemId == 0; });
    EnsureArray(r.CharacterLoadouts);
    if (!r.CharacterLoadouts->is_array()) {
        return;
    }
    while (static_cast<std::int32_t>(r.CharacterLoadouts->size()) < game.StartingLoadouts) {
        r.CharacterLoadouts->push_back(TableJson{{"LoadoutName", fmt::format("Set {}", r.CharacterLoadouts->size() + 1)},
            {"OldSpentTalents", TableJson::array()}, {"SpentUtils", TableJson::array()}});
    }
    const auto& oldSkills = PlayerDataHooks::Current().OldSkillAbilities;
    for (TableJson& loadout : *r.CharacterLoadouts) {
        if (!loadout.is_object() || !loadout.contains("OldSkills") || !loadout["OldSkills"].is_array()) {
            continue;
        }
        if (!loadout.contains("ActiveAbilities") || loadout["ActiveAbilities"].is_null()) {
            std::vector<std::string> names;
            for (const TableJson& name : loadout["OldSkills"]) {
                if (name.is_string()) {
                    names.push_back(name.get<std::string>());
                }
            }
            const std::vector<std::int32_t> ids = oldSkills ? oldSkills(names, UserDataSaveData{}, false)
                                                            : std::vector<std::int32_t>{};
            loadout["ActiveAbilities"] = ids;
        }
        for (const char* key : {"PassiveAbilities", "ActiveRunes", "PassiveRunes"}) {
            if (!loadout.contains(key) || loadout[key].is_null()) {
                loadout[key] = std::vector<std::int32_t>(4, 0);
            }
        }
        if (!loadout.contains("ParagonAttributes") || loadout["ParagonAttributes"].is_null()) {
            loadout["ParagonAttributes"] = TableJson::object();
        }
    }
}

void InventoryDB::AllDataLoaded()
{
    AfterLoad([](InventorySaveData& r) {
        const GameManagerData::GameGroup& game = LiveGameGroup();
        if (r.NewInventoryStorageConversion) {
            r.SetInventory(r.GetInventory());
            r.SetStorage(r.GetStorage());
        } else {
            if (r.OldInventory_DO_NOT_USE && !r.OldInventory_DO_NOT_USE->empty()) {
                r.SetInventory(*r.OldInventory_DO_NOT_USE);
                r.OldInventory_DO_NOT_USE->clear();
            }
            if (r.OldStorage_DO_NOT_USE && !r.OldStorage_DO_NOT_USE->empty()) {
                r.SetStorage(*r.OldStorage_DO_NOT_USE);
                r.OldStorage_DO_NOT_USE->clear();
            }
            r.NewInventoryStorageConversion = true;
        }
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
        for (const ItemData& item : r.GetAllItems()) {
            if (seen[item.UniqueInstanceId]++ == 0) {
                continue;
            }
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
        const bool refreshDefaults = inventory.empty() && !game.DefaultInventory.empty();
        // Derived data of the items stored before the defaults are added.
        for (auto& [slot, item] : *r.EquippedItems) {
            item->UpdateItemData(true);
        }
        for (int g = 0; g < InventorySaveData::InventoryGroups; ++g) {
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
                    copy->UniqueInstanceId = r.NewUniqueInstanceId();
                    defaults.push_back(*copy);
                    // Ids of the defaults added so far count as used.
                    InventorySaveData::ItemList grown = r.GetInventory();
                    r.AddItemToInventory(grown, true, {defaults.back()});
                }
            }
        }

        auto fixOld = [&game](ItemData& item) {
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
                    if (const std::shared_ptr<ItemPrefabData> prefab = item.GetPrefab()) {
                        prefab->GenerateSubStats(item, std::nullopt, nullptr, VelkoCore::SeedRandom::Default());
                    }
                }
            }
        };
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
