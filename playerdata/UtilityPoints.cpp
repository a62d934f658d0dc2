// Utility points: the points spent per utility-tree node in the talent
// record, node lookup and the reset of the whole tree.
#include "playerdata/PlayerSaveData.h"

#include "abilities/TalentAction.h"
#include "abilities/records/TalentNode.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/hero/UtilityTreeRegistry.h"

#include <algorithm>

namespace Valdrenn {

namespace {

using SpentList = std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>;

// A linear search by talent id. A missing record, a missing list and an id without a pair all give
// 0, so callers cannot tell "never spent" from "no data loaded".
std::int32_t PointsOf(const UserTalentSaveData* record, const std::string& talentId)
{
    if (record == nullptr || !record->SpentUtils) {
        return 0;
    }
    for (const auto& pair : *record->SpentUtils) {
        if (pair.Key == talentId) {
            return pair.Value;
        }
    }
    return 0;
}

}  // namespace

std::int32_t PlayerSaveData::GetUtilityPointSpend(const PointTreeEntry& data) const
{
    const TalentNode* node = data.TalentNode();
    return node != nullptr ? GetUtilityPointSpend(node->TalentId) : 0;
}

std::int32_t PlayerSaveData::GetUtilityPointSpend(const std::string& talentId) const
{
    const std::shared_ptr<UserTalentDB> db = _talent.CurrentData();
    // Asks for the cached record, so a lookup does not parse the table again while one is held.
    const std::shared_ptr<UserTalentSaveData> record = db ? db->GetData(true) : nullptr;
    return PointsOf(record.get(), talentId);
}

std::shared_ptr<const TalentNode> PlayerSaveData::GetUtilityNodeById(const std::string& talentId) const
{
    return UtilityTreeRegistry::Instance().GetUtilityNodeById(talentId);
}

// `points` is the node's new total, not an amount to add: with 2 stored, a call with 3 stores 3.
// Zero removes the pair, so the list holds no zero entries from here.
void PlayerSaveData::SetUtilityPointSpend(PointTreeEntry& data, std::int32_t points, std::int32_t cost)
{
    (void)cost;  // the price was taken by the tree screen
    const TalentNode* node = data.TalentNode();
    if (node == nullptr) {
        return;
    }
    // The talent's values change with its points, whatever happens next.
    if (node->TalentAction) {
        node->TalentAction->ClearCache();
    }
    const std::shared_ptr<UserTalentDB> db = _talent.CurrentData();
    const std::shared_ptr<UserTalentSaveData> record = db ? db->GetData(true) : nullptr;
    if (!record) {
        return;
    }
    if (!record->SpentUtils) {
        record->SpentUtils.emplace();
    }
    SpentList& spent = *record->SpentUtils;
    // Matched by talent id, the same key PointsOf reads.
    auto it = std::find_if(spent.begin(), spent.end(), [&](const auto& pair) { return pair.Key == node->TalentId; });
    if (points != 0) {
        if (it == spent.end()) {
            spent.emplace_back(node->TalentId, 0);
            // Growing the vector invalidates iterators, so the new pair is found again from the
            // end. Its value 0 cannot equal `points` here, so a first spend always passes the
            // equality test below.
            it = spent.end() - 1;
        }
        // An unchanged total causes neither a save nor an event.
        if (it->Value == points) {
            return;
        }
        it->Value = points;
    } else if (it != spent.end()) {
        spent.erase(it);
    }
    // The record is handed over before the event, so listeners that read the points back find the
    // new total.
    db->SaveData(record);
    UtilityPointSpentEvent.Invoke(data, points);
}

// Works in a fixed order: talent caches, spent points, item values, event. Items must come after
// the points are cleared, or they would be computed from the old ones.
void PlayerSaveData::ResetUserUtility()
{
    if (const std::shared_ptr<UserTalentDB> db = _talent.CurrentData()) {
        if (const std::shared_ptr<UserTalentSaveData> record = db->GetData(true)) {
            if (record->SpentUtils) {
                // The caches are cleared while the list still names the talents that had points;
                // an id the registry does not know is skipped.
                for (const auto& pair : *record->SpentUtils) {
                    if (const std::shared_ptr<const TalentNode> node = GetUtilityNodeById(pair.Key);
                        node && node->TalentAction) {
                        node->TalentAction->ClearCache();
                    }
                }
                record->SpentUtils->clear();
            }
            db->SaveData(record);
        }
    }
    // Item values that depend on utility talents are computed again.
    if (const std::shared_ptr<InventoryDB> db = _inventory.CurrentData()) {
        if (const std::shared_ptr<InventorySaveData> record = db->GetData(true)) {
            if (record->EquippedItems) {
                // Equipped items are updated in place; empty slots are passed over.
                for (auto& [slot, item] : *record->EquippedItems) {
                    if (item) {
                        item->UpdateItemData(true);
                    }
                }
            }
            // Inventory and storage are each updated in a local list and then set back, so that
            // the save below carries the new values.
            InventorySaveData::ItemList inventory = record->GetInventory();
            for (ItemData& item : inventory) {
                item.UpdateItemData(true);
            }
            record->SetInventory(inventory);
            InventorySaveData::ItemList storage = record->GetStorage();
            for (ItemData& item : storage) {
                item.UpdateItemData(true);
            }
            record->SetStorage(storage);
            db->SaveData(record);
        }
    }
    // Raised even when a table or record is missing, so listeners cannot take it as proof that
    // points were removed.
    UtilityResetEvent.Invoke();
}

}  // namespace Valdrenn
