// The player's rules without a server: live design data (helmet template 1,
// body template 2), a fresh PlayerSaveData whose inventory, user-data,
// talent and craft tables hold records set up in code, each table clean.
#pragma once

#include "items/records/ItemPrefabData.h"
#include "items/tests/ItemsTestSupport.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Valdrenn::testing {

// Fills PlayerSaveData by hand where a load would normally do it. For each of the four tables
// SetUp prepares a record, saves it into the table and makes that table current; only then is the
// data declared loaded and the tables marked clean. Tests change the records or call Save() and
// watch the dirty marks.
class RecordRulesFixture : public LiveItemData {
protected:
    using ItemList = InventorySaveData::ItemList;

    void SetUp() override
    {
        LiveItemData::SetUp();
        // Drops an instance left by an earlier test, so the tables below are attached to a fresh
        // one.
        PlayerSaveData::DestroyInstance();
        for (auto [id, type] : {std::pair{1, ItemTypes::Helmet}, std::pair{2, ItemTypes::Body}}) {
            auto prefab = std::make_shared<ItemPrefabData>();
            prefab->Id = id;
            prefab->Name = "Template " + std::to_string(id);
            prefab->ItemType = type;
            Item().Items[type].push_back(prefab);
        }
        // Cleared after the templates are added, so that no lookup is answered from a cache filled
        // before them.
        Item().CachedItemDict.clear();
        Game().MaxInventorySlots = 20;
        Game().InventoryGroupsCount = 2;
        Game().MaxStorageSlots = 20;
        Game().StorageGroupsCount = 2;

        inventoryTable = std::make_shared<InventoryDB>();
        inventory = std::make_shared<InventorySaveData>();
        // Makes the equipment present but empty, which is not the same as having no value.
        inventory->EquippedItems.emplace();
        // The two counts differ, 3 and 2, so code that mixes up inventory and storage gives a
        // visibly wrong result.
        inventory->InventorySlotsUnlocked = 3;
        inventory->StorageSlotsUnlocked = 2;
        inventory->SetInventory({});
        inventory->SetStorage({});
        inventoryTable->SaveData(inventory);
        Save().Inventory().SetCurrentData(inventoryTable);

        userTable = std::make_shared<UserDataDB>();
        user = std::make_shared<UserDataSaveData>();
        user->Level = 1;
        userTable->SaveData(user);
        Save().UserData().SetCurrentData(userTable);

        talentTable = std::make_shared<UserTalentDB>();
        talent = std::make_shared<UserTalentSaveData>();
        talentTable->SaveData(talent);
        Save().Talent().SetCurrentData(talentTable);

        craftTable = std::make_shared<UserCraftDB>();
        craft = std::make_shared<UserCraftSaveData>();
        craftTable->SaveData(craft);
        Save().Craft().SetCurrentData(craftTable);

        Save().SetDataLoaded(true);
        // Comes last: saving the records may mark the tables dirty, and a test should see only the
        // marks of its own changes. It can be called again within a test, after further
        // preparation.
        CleanTables();
    }

    void TearDown() override { PlayerSaveData::DestroyInstance(); }

    void CleanTables()
    {
        inventoryTable->SetDirty(false);
        userTable->SetDirty(false);
        talentTable->SetDirty(false);
        craftTable->SetDirty(false);
    }

    static PlayerSaveData& Save() { return PlayerSaveData::Instance(); }

    // An item of template `itemId` (1 helmet, 2 body) at `level`.
    static ItemData MakeItem(std::int32_t uid, std::int32_t itemId = 1, std::int32_t level = 10)
    {
        // Fields not set here keep the defaults of ItemData. Nothing checks the uid, so a test
        // must pick different ones for items it wants to tell apart.
        ItemData item;
        item.UniqueInstanceId = uid;
        item.ItemId = itemId;
        item.ItemLevel = level;
        return item;
    }

    // Keeps the order of the list, so comparing the result also checks where each item stands.
    static std::vector<std::int32_t> Uids(const ItemList& items)
    {
        std::vector<std::int32_t> uids;
        for (const ItemData& item : items) uids.push_back(item.UniqueInstanceId);
        return uids;
    }

    // The fixture shares ownership of the tables and records, so these pointers stay valid even
    // after PlayerSaveData::DestroyInstance.
    std::shared_ptr<InventoryDB> inventoryTable;
    std::shared_ptr<InventorySaveData> inventory;
    std::shared_ptr<UserDataDB> userTable;
    std::shared_ptr<UserDataSaveData> user;
    std::shared_ptr<UserTalentDB> talentTable;
    std::shared_ptr<UserTalentSaveData> talent;
    std::shared_ptr<UserCraftDB> craftTable;
    std::shared_ptr<UserCraftSaveData> craft;
};

}  // namespace Valdrenn::testing
