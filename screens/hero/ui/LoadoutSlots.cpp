/*
 * Fills skill slots from the stored loadout and recomputes item values once that loadout has
 * changed. Both slot rows go through one helper, which empties a row before it looks at any data
 * and then assigns by slot position. The refresh covers equipped items, inventory and storage, and
 * only afterwards hands the record to an open inventory screen, so the screen loads the new
 * values.
 */
#include "screens/hero/ui/LoadoutSlots.h"

#include "abilities/TalentAction.h"
#include "abilities/records/AbilityData.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/hero/SkillLoadoutRules.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "ui/slots/VelkoSkillSlot.h"

namespace Valdrenn {

namespace {

void DrawRow(const std::vector<engine::Ref<VelkoSkillSlot>>& slots, bool activeSkill, const TalentTreeData* tree,
    const UserDataSaveData* user)
{
    // Clearing comes before the null check, so a missing tree or user record leaves an empty row,
    // not the skills of an earlier draw.
    for (const auto& slot : slots) {
        if (slot) slot->Unassign();
    }
    if (tree == nullptr || user == nullptr) return;
    const std::vector<LoadoutCandidate> candidates = LoadoutCandidates(*tree, activeSkill, *user);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i]) continue;
        // The position in the vector is the stored slot number. A null widget is skipped but still
        // counts: with slots A, null, B, the last one shows stored slot 2.
        const auto content = StoredLoadoutSlot(candidates, *user, activeSkill, static_cast<std::int32_t>(i));
        if (!content) continue;
        auto info = std::make_shared<UISpellInfo>(content->Candidate.Skill->GetSkillInfo(false, 1));
        slots[i]->Assign(SkillSlotSettings(info, content->Candidate.Talent, content->Rune, true, LevelUnlock::None(), {}, {}));
    }
}

}  // namespace

void DrawLoadoutSlots(const std::vector<engine::Ref<VelkoSkillSlot>>& activeSlots,
    const std::vector<engine::Ref<VelkoSkillSlot>>& passiveSlots)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    // These shared pointers keep the tree and the user record alive while DrawRow works on the raw
    // pointers.
    const std::shared_ptr<TalentTreeData> tree = data != nullptr ? data->TalentTree() : nullptr;
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    DrawRow(activeSlots, true, tree.get(), user.get());
    DrawRow(passiveSlots, false, tree.get(), user.get());
}

void RefreshItemsAfterLoadoutChange(bool redrawInventorySkills)
{
    const std::shared_ptr<InventoryDB> db = PlayerSaveData::Instance().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> record = db ? db->GetData(true) : nullptr;
    if (!record) return;
    if (record->EquippedItems) {
        for (auto& [slot, item] : *record->EquippedItems) {
            if (item) item->UpdateItemData(true);
        }
    }
    // The items are updated in a local list, which then has to be put back with SetInventory;
    // storage below follows the same pattern.
    InventorySaveData::ItemList inventory = record->GetInventory();
    for (ItemData& item : inventory) item.UpdateItemData(true);
    record->SetInventory(inventory);
    InventorySaveData::ItemList storage = record->GetStorage();
    for (ItemData& item : storage) item.UpdateItemData(true);
    record->SetStorage(storage);
    if (InventoryUI* screen = InventoryUI::Current(); screen != nullptr && screen->IsOpen()) {
        if (redrawInventorySkills) screen->RedrawSlots();
        screen->LoadInventory(*record);
    }
}

}  // namespace Valdrenn
