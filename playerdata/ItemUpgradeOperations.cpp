// Item upgrades through the player's data (quest message, inventory stored
// back, item event), learned blueprints, the worn-item test and fresh item
// instance ids.
#include "playerdata/PlayerSaveData.h"

#include "framework/Seam.h"
#include "abilities/ItemPerkAction.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/SeedRandom.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/PlayerTables.h"
#include "progression/quests/QuestManager.h"

#include <algorithm>

namespace Valdrenn {

namespace {

void SendQuest(const char* kind)
{
    QuestManager::SendQuestMessage(kind, true);
}

// Puts `after` in the place of the first owned item equal to `before`
// (worn, inventory, storage); whether there was one.
bool ReplaceOwned(InventorySaveData& record, const ItemData& before, const ItemData& after)
{
    if (record.EquippedItems) {
        for (auto& [slot, worn] : *record.EquippedItems) {
            if (worn && *worn == before) {
                worn = after;
                return true;
            }
        }
    }
    InventorySaveData::ItemList items = record.GetInventory();
    if (auto it = std::find(items.begin(), items.end(), before); it != items.end()) {
        *it = after;
        record.SetInventory(items);
        return true;
    }
    items = record.GetStorage();
    if (auto it = std::find(items.begin(), items.end(), before); it != items.end()) {
        *it = after;
        record.SetStorage(items);
        return true;
    }
    return false;
}

}  // namespace

// The bookkeeping every upgrade shares: quest message, the record stored
// back when it owns the item, then the event (raised for any item). The
// item may be the record's own (changed in place) or a copy of an owned
// one (`before` is its state before the upgrade): the owned item equal to
// `before` takes the upgraded state, since equality ignores links, perks
// and counters and a copy's upgrade would otherwise never be stored.
void PlayerSaveData::AfterItemUpgrade(ItemData& item, const ItemData& before, const char* questKind,
    InventorySaveData* inventory, engine::Event<ItemData&>& event)
{
    SendQuest(questKind);
    if (const std::shared_ptr<InventoryDB> db = _inventory.CurrentData()) {
        const std::shared_ptr<InventorySaveData> cached = db->GetData(true);
        InventorySaveData* record = inventory != nullptr ? inventory : cached.get();
        if (record != nullptr && (ReplaceOwned(*record, before, item) || record->FindItem(item))) {
            if (record == cached.get()) {
                db->SaveData(cached);
            } else {
                // A passed record other than the live one: the table is
                // marked dirty for the caller's save.
                db->SetDirty(true);
            }
        }
    }
    event.Invoke(item);
}

void PlayerSaveData::PowerUpItem(ItemData* item, std::int32_t amount, bool updateInventory, bool updatePerks,
    InventorySaveData* inventory)
{
    if (item == nullptr) {
        return;
    }
    const ItemData before = *item;
    item->PowerUp(amount, updatePerks);
    if (updateInventory) {
        AfterItemUpgrade(*item, before, "PowerUpItemQuest", inventory, ItemPowerUpEvent);
    }
}

void PlayerSaveData::ApplyArtifactItem(ItemData* item, const Artifact* artifact, bool updateInventory,
    InventorySaveData* inventory)
{
    if (item == nullptr || artifact == nullptr) {
        return;
    }
    const ItemData before = *item;
    item->ApplyArtifact(*artifact);
    if (updateInventory) {
        AfterItemUpgrade(*item, before, "ApplyArtifactQuest", inventory, ItemPowerUpEvent);
    }
}

void PlayerSaveData::ReperkItem(ItemData* item, std::int32_t perkIndex, const ItemPerkAction* newPerk, bool updateInventory)
{
    if (item == nullptr || newPerk == nullptr) {
        return;
    }
    // A slot the item does not have changes nothing and is not counted.
    const ItemData before = *item;
    if (!item->Reperk(perkIndex, *newPerk)) {
        return;
    }
    if (updateInventory) {
        AfterItemUpgrade(*item, before, "ReperkItemQuest", nullptr, ItemReforgeEvent);
    }
}

void PlayerSaveData::ReforgeItem(ItemData* item, bool doActualReforge, bool updateInventory)
{
    if (item == nullptr) {
        return;
    }
    const ItemData before = *item;
    item->Reforge(doActualReforge);
    if (updateInventory) {
        AfterItemUpgrade(*item, before, "ReforgeItemQuest", nullptr, ItemReforgeEvent);
    }
}

void PlayerSaveData::CraftAddBlueprint(const Blueprint* blueprint)
{
    const std::shared_ptr<UserCraftDB> db = _craft.CurrentData();
    const std::shared_ptr<UserCraftSaveData> record = db ? db->GetData(true) : nullptr;
    if (blueprint == nullptr || !record) {
        return;
    }
    if (!record->CraftBlueprintList) {
        record->CraftBlueprintList.emplace();
    }
    auto& list = *record->CraftBlueprintList;
    auto it = std::find_if(list.begin(), list.end(),
        [&](const auto& pair) { return pair.Key == blueprint->InternalBlueprintId; });
    if (it != list.end()) {
        // A rarity without a stack limit does not block, as for the pull
        // rules, so a pulled copy is never wasted.
        GameDataManager* manager = GameDataManager::RuntimeInstance();
        const std::shared_ptr<CraftManagerData> craft = manager ? manager->CraftManager() : nullptr;
        if (craft) {
            if (auto limit = craft->MaxBlueprintStackByRarity.find(blueprint->Rarity);
                limit != craft->MaxBlueprintStackByRarity.end() && it->Value >= limit->second) {
                return;
            }
        }
        ++it->Value;
    } else {
        list.emplace_back(blueprint->InternalBlueprintId, 1);
    }
    db->SaveData(record);
}

bool PlayerSaveData::HasItemEquipped(const ItemData& itemData, std::optional<ItemData>& equippedItem)
{
    equippedItem.reset();
    const std::shared_ptr<InventoryDB> db = _inventory.CurrentData();
    const std::shared_ptr<InventorySaveData> record = db ? db->GetData(true) : nullptr;
    const std::optional<ItemTypes> slot = InventorySaveData::SlotOf(itemData);
    if (!record || !record->EquippedItems || !slot) {
        return false;
    }
    const auto it = record->EquippedItems->find(*slot);
    if (it == record->EquippedItems->end()) {
        return false;
    }
    equippedItem = it->second;
    return equippedItem && *equippedItem == itemData;
}

std::int32_t PlayerSaveData::GetUniqueItemInstanceId(InventorySaveData* saveData)
{
    std::shared_ptr<InventorySaveData> cached;
    if (saveData == nullptr) {
        if (const std::shared_ptr<InventoryDB> db = _inventory.CurrentData()) {
            cached = db->GetData(true);
        }
        saveData = cached.get();
    }
    if (saveData == nullptr) {
        // No record anywhere: the player holds no item to collide with.
        return VelkoCore::SeedRandom::Default().Next(1, 2147483647);
    }
    // Checked against every held item (worn, inventory, storage), also for
    // a record the table does not hold yet (the load rules' default gear).
    return saveData->NewUniqueInstanceId();
}

}  // namespace Valdrenn
