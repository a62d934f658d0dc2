/*
 * Ties the members of the player's table records to the JSON keys they are stored under, and gives
 * access by index to the item groups of the inventory. The DescribeMarks overloads supply the
 * keys, and the macro at the end builds the type tables that the header declares extern. The keys
 * are part of the stored format: if one changes, data saved under the old key no longer reaches
 * its member.
 */
#include "playerdata/PlayerTables.h"

#include <string>

namespace Valdrenn {

void DescribeMarks(engine::serializer::Marks<UserTalentSaveData>& m)
{
    m["PointsLeftToSpend"].JsonProperty("pts");
    m["UtilityPointsLeftToSpend"].JsonProperty("upts");
    m["MaxUtilityPoints"].JsonProperty("mupts");
    m["OldSpentTalents"].JsonProperty("stp");
    m["SpentUtils"].JsonProperty("util");
}

void DescribeMarks(engine::serializer::Marks<UserDailyQuestSaveData>& m)
{
    m["Entries"].JsonProperty("ent");
    m["GeneratedAt"].JsonProperty("gen");
    m["DailyLoginFirstDayOfMonth"].JsonProperty("dlm");
    m["DailyLoginTimes"].JsonProperty("dlt");
}

void DescribeMarks(engine::serializer::Marks<UserGameEventSaveData>& m)
{
    m["GameEventEntries"].JsonProperty("gee");
}

void DescribeMarks(engine::serializer::Marks<MailboxSaveData>& m)
{
    m["Entries"].JsonProperty("entries");
}

void DescribeMarks(engine::serializer::Marks<UserCraftSaveData>& m)
{
    m["CraftBlueprintList"].JsonProperty("crl");
}

// EquippedItems and MaxSlots get no mark here, as they are stored under their own names.
void DescribeMarks(engine::serializer::Marks<InventorySettings>& m)
{
    m["InventorySlotsUnlocked"].JsonProperty("isu");
    m["StorageSlotsUnlocked"].JsonProperty("StorageSlots");
    // The plain keys belong to the old whole lists; the current items are under the group keys of
    // InventorySaveData.
    m["OldInventory_DO_NOT_USE"].JsonProperty("Inventory");
    m["OldStorage_DO_NOT_USE"].JsonProperty("Storage");
    m["NewInventoryStorageConversion"].JsonProperty("nisc");
    m["CharacterLoadouts"].JsonProperty("cl");
    m["ArenaDefenseLoadout"].JsonProperty("defal");
    m["SquadLoadout"].JsonProperty("sqload");
    m["InventorySortType"].JsonProperty("inv_st");
    m["StorageSortType"].JsonProperty("sto_st");
    m["AutoRaritySelection"].JsonProperty("ars");
    m["DisableLoadoutSellProtection"].JsonProperty("lsp");
}

void DescribeMarks(engine::serializer::Marks<InventorySaveData>& m)
{
    // The built name must match a described member exactly: i = 10 marks Inv10 with the key
    // "inv10". A new group needs the member, its description, the count and the array in
    // InventoryGroup.
    for (int i = 0; i < InventorySaveData::InventoryGroups; ++i) {
        m["Inv" + std::to_string(i)].JsonProperty("inv" + std::to_string(i));
    }
    for (int i = 0; i < InventorySaveData::StorageGroups; ++i) {
        m["Sto" + std::to_string(i)].JsonProperty("sto" + std::to_string(i));
    }
}

// index must be 0 to 10; it is not checked here. The result refers to the record's own list, so
// writing to it changes the record.
InventorySaveData::Items& InventorySaveData::InventoryGroup(int index)
{
    Items* groups[] = {&Inv0, &Inv1, &Inv2, &Inv3, &Inv4, &Inv5, &Inv6, &Inv7, &Inv8, &Inv9, &Inv10};
    return *groups[index];
}

// Same rule as InventoryGroup, with an index from 0 to 19.
InventorySaveData::Items& InventorySaveData::StorageGroup(int index)
{
    Items* groups[] = {&Sto0, &Sto1, &Sto2, &Sto3, &Sto4, &Sto5, &Sto6, &Sto7, &Sto8, &Sto9, &Sto10, &Sto11, &Sto12,
        &Sto13, &Sto14, &Sto15, &Sto16, &Sto17, &Sto18, &Sto19};
    return *groups[index];
}

}  // namespace Valdrenn

// Keep this list equal to the extern one in the header.
VALDRENN_RECORD_TABLES(Valdrenn::UserTalentSaveData, Valdrenn::UserDailyQuestSaveData, Valdrenn::UserGameEventSaveData,
    Valdrenn::MailboxSaveData, Valdrenn::UserCraftSaveData, Valdrenn::InventorySettings,
    Valdrenn::InventorySaveData)
