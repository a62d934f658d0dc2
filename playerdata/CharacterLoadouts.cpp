/*
 * Compares a saved build with the player's present setup and turns its stored item ids back into
 * items. A build holds only instance ids, so item data has to come from the inventory record.
 * HasEquippedItem needs the build alone; the other two queries fetch the records through
 * PlayerSaveData on each call, and a missing record gives false or empty slots.
 */
#include "playerdata/CharacterLoadouts.h"

#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"

namespace Valdrenn {

namespace {

std::shared_ptr<InventorySaveData> InventoryRecord()
{
    const std::shared_ptr<InventoryDB> db = PlayerSaveData::Instance().Inventory().CurrentData();
    return db ? db->GetData(true) : nullptr;
}

}  // namespace

bool IsSameAsOriginal(const CharacterLoadoutData& build)
{
    // Has to stay first: the comparisons below dereference the build's four lists without asking
    // again.
    if (build.IsNull()) return false;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    const auto talentTable = save.Talent().CurrentData();
    const std::shared_ptr<UserTalentSaveData> talents = talentTable ? talentTable->GetData(true) : nullptr;
    const std::shared_ptr<InventorySaveData> inventory = InventoryRecord();
    if (!user || !talents || !inventory) return false;
    // Stands in for a list the record lacks, so an absent list equals an empty one in the build.
    const std::vector<std::int32_t> none;
    if (*build.ActiveAbilities != user->SelectedActiveSkills.value_or(none)) return false;
    if (*build.PassiveAbilities != user->SelectedPassiveSkills.value_or(none)) return false;
    const CharacterLoadoutData::SpentList noSpending;
    const CharacterLoadoutData::SpentList& spent = talents->SpentUtils ? *talents->SpentUtils : noSpending;
    if (build.SpentUtils->size() != spent.size()) return false;
    for (std::size_t i = 0; i < spent.size(); ++i) {
        if ((*build.SpentUtils)[i].Key != spent[i].Key || (*build.SpentUtils)[i].Value != spent[i].Value) return false;
    }
    // Empty slots are left out here: slot A with item 7 and slot B empty give only (A, 7), which a
    // build that also stores an entry for B does not equal.
    std::vector<std::pair<ItemTypes, std::int32_t>> worn;
    if (inventory->EquippedItems) {
        for (const auto& [slot, item] : *inventory->EquippedItems) {
            if (item) worn.emplace_back(slot, item->UniqueInstanceId);
        }
    }
    const std::vector<std::pair<ItemTypes, std::int32_t>> stored(build.EquippedItems->begin(), build.EquippedItems->end());
    return stored == worn;
}

bool HasEquippedItem(const CharacterLoadoutData& build, const ItemData& item)
{
    if (!build.EquippedItems) return false;
    for (const auto& [slot, id] : *build.EquippedItems) {
        if (id == item.UniqueInstanceId) return true;
    }
    return false;
}

std::map<ItemTypes, std::optional<ItemData>> GetEquippedItems(const CharacterLoadoutData& build)
{
    const std::shared_ptr<InventorySaveData> inventory = InventoryRecord();
    if (!build.EquippedItems) {
        return inventory && inventory->EquippedItems ? *inventory->EquippedItems : std::map<ItemTypes, std::optional<ItemData>>{};
    }
    std::map<ItemTypes, std::optional<ItemData>> items;
    for (const auto& [slot, id] : *build.EquippedItems) {
        // The slot is entered even when no item is found, so the result keeps each slot the build
        // names.
        items[slot] = inventory ? inventory->FindItemByInstanceId(id) : std::nullopt;
    }
    return items;
}

}  // namespace Valdrenn
