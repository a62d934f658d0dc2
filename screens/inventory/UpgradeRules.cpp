/*
 * Computes what the upgrade and crafting screens show from items, blueprints and balances. The
 * reforge preview and the re-perk candidates put their results on clones of the item. The
 * blueprint list and the owned count share OwnedPairs and FirstWithId, so both resolve owned ids
 * in the same way. CanPayAll reads balances through the PlayerSaveData singleton, while CostText
 * just formats the numbers it is given. Input that cannot be used leads to fewer rows, an empty
 * result or a default, not to an error.
 */
#include "screens/inventory/UpgradeRules.h"

#include "abilities/ItemPerk.h"
#include "abilities/ItemPerkAction.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/StringExtensions.h"
#include "items/Blueprint.h"
#include "items/Currency.h"
#include "items/GameHelper.h"
#include "items/RaritiesExtensions.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"

#include <algorithm>

namespace Valdrenn {

std::shared_ptr<ItemData> ReforgePreview(const ItemData& item)
{
    // The accepted reforge's own steps on a copy: same seed, same draws.
    std::shared_ptr<ItemData> preview = item.Clone();
    preview->Reforge(true);
    return preview;
}

// Both inputs are fields of the item, so asking again before AmountReperked changes gives the same
// seed and therefore the same sequence of draws.
std::int32_t ReperkSeed(const ItemData& item)
{
    return static_cast<std::int32_t>(GameHelper::ItemRollSeed(item.UniqueInstanceId, item.AmountReperked));
}

std::vector<std::shared_ptr<ItemPerkAction>> ReperkCandidates(ItemData& item, std::int32_t perkIndex)
{
    std::vector<std::shared_ptr<ItemPerkAction>> candidates;
    if (perkIndex < 0 || static_cast<std::size_t>(perkIndex) >= item.ItemPerks.size()) {
        return candidates;
    }
    // The definitions of every other slot, in slot order.
    std::vector<std::shared_ptr<ItemPerk>> others;
    const auto& perks = item.GetItemPerks(true);
    for (std::size_t i = 0; i < perks.size(); ++i) {
        // The slot being replaced is not put on the exclusion list, so its present perk is not
        // ruled out by that list.
        if (static_cast<std::int32_t>(i) == perkIndex || !perks[i]) continue;
        if (std::shared_ptr<ItemPerk> definition = perks[i]->GetPrefab()) others.push_back(std::move(definition));
    }
    // One generator serves both rows, so the order of draws is part of the result: a row's perk
    // first, then its roll. An extra or reordered draw would shift everything after it and part
    // the preview from the stored result.
    VelkoCore::MersenneTwisterRandom generator(ReperkSeed(item));
    for (int row = 0; row < 2; ++row) {
        const std::shared_ptr<ItemPerk> definition = item.GenerateRandomItemPerk(perkIndex, generator, &others);
        if (!definition) {
            engine::Debug::LogWarning(engine::StringFormat(
                "Re-perk of item {0}: no perk fits slot {1}; fewer candidates are offered.", item.UniqueInstanceId, perkIndex));
            break;
        }
        // Each row gets its own clone, so writing one candidate into the slot affects neither the
        // passed item nor the other row.
        const std::shared_ptr<ItemData> carrier = item.Clone();
        // Drawn before the check for a missing rule, so a skipped row uses up the same draws as an
        // offered one and the next row's result does not shift.
        const float roll = VelkoCore::NumberExtensions::RoundValue(static_cast<float>(generator.NextDouble()), 2);
        if (!definition->ItemPerkAction) {
            engine::Debug::LogWarning(engine::StringFormat(
                "Re-perk of item {0}: perk {1} has no rule to offer; it is skipped.", item.UniqueInstanceId, definition->PerkId));
            continue;
        }
        std::shared_ptr<ItemPerkAction> candidate =
            definition->ItemPerkAction->Clone(definition, definition->PerkId, roll, carrier);
        if (!candidate) continue;
        // Comes after the candidate is made because the slot takes its perk id and roll from the
        // candidate itself. The index was checked against the item's perks at the top.
        carrier->ItemPerks[static_cast<std::size_t>(perkIndex)] = ItemData::PerkSlot(candidate->ItemPerkId, candidate->RollValue);
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

std::optional<std::int32_t> FixedReperkRow(const ItemData& item, std::size_t rowCount)
{
    if (!item.ReperkIndex || *item.ReperkIndex == -1) {
        return std::nullopt;
    }
    const std::int32_t index = *item.ReperkIndex;
    // With 3 rows the index 2 passes, while 3 is logged and treated as not fixed.
    if (index < 0 || static_cast<std::size_t>(index) >= rowCount) {
        engine::Debug::LogWarning(engine::StringFormat(
            "Item {0} names re-perk slot {1} but shows {2} perk rows; every slot may be picked.", item.UniqueInstanceId,
            index, static_cast<std::int32_t>(rowCount)));
        return std::nullopt;
    }
    return index;
}

glm::ivec2 CraftLevelRange(const Blueprint& blueprint)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> data = manager ? manager->GameManager() : nullptr;
    // The maximum is kept at 1 or more because std::clamp is undefined when its low bound exceeds
    // its high one. Without a manager or game data it is 1, and both ends of the range become 1.
    const std::int32_t maxLevel = std::max(1, data && data->Game ? data->Game->MaxItemLevel : 1);
    const glm::ivec2 range = blueprint.GetCraftItemLevelRange();
    return {std::clamp(range.x, 1, maxLevel), std::clamp(range.y, 1, maxLevel)};
}

namespace {

// Null entries are skipped and the first match wins when an id occurs twice; an unknown id gives
// null.
std::shared_ptr<Blueprint> FirstWithId(const std::vector<std::shared_ptr<Blueprint>>& all, std::int32_t id)
{
    for (const auto& blueprint : all) {
        if (blueprint && blueprint->InternalBlueprintId == id) return blueprint;
    }
    return nullptr;
}

std::vector<UserCraftSaveData::BlueprintCount> OwnedPairs(const UserCraftSaveData* craft)
{
    // A null record is answered by a default-built one instead of an empty list, so whatever
    // GetAllOwnedBlueprints reports without stored data still counts.
    return craft != nullptr ? craft->GetAllOwnedBlueprints() : UserCraftSaveData{}.GetAllOwnedBlueprints();
}

}  // namespace

std::size_t OwnedBlueprintCount(const std::vector<std::shared_ptr<Blueprint>>& allBlueprints,
    const UserCraftSaveData* craft)
{
    std::size_t count = 0;
    for (const auto& pair : OwnedPairs(craft)) {
        if (FirstWithId(allBlueprints, pair.Key)) ++count;
    }
    return count;
}

std::vector<CraftListRow> CraftListRows(const std::vector<std::shared_ptr<Blueprint>>& allBlueprints,
    const UserCraftSaveData* craft, bool showAll, std::optional<ItemTypes> category)
{
    const std::vector<UserCraftSaveData::BlueprintCount> pairs = OwnedPairs(craft);
    std::vector<std::shared_ptr<Blueprint>> owned;
    for (const auto& pair : pairs) {
        if (std::shared_ptr<Blueprint> blueprint = FirstWithId(allBlueprints, pair.Key)) owned.push_back(std::move(blueprint));
    }
    std::vector<CraftListRow> rows;
    for (const auto& blueprint : showAll ? allBlueprints : owned) {
        // A blueprint without an item template cannot be crafted or shown.
        if (!blueprint || blueprint->ItemId == 0) continue;
        const std::shared_ptr<ItemPrefabData> prefab = blueprint->GetItemPrefab();
        if (!prefab) continue;
        if (category && prefab->ItemType != *category) continue;
        CraftListRow row;
        row.Blueprint = blueprint;
        // Compares pointers, not ids: if two design blueprints share an owned id, the first one is
        // marked as owned and the other keeps level -1.
        row.Owned = std::find(owned.begin(), owned.end(), blueprint) != owned.end();
        if (row.Owned) {
            for (const auto& pair : pairs) {
                if (pair.Key == blueprint->InternalBlueprintId) {
                    row.Level = pair.Value;
                    break;
                }
            }
        }
        rows.push_back(std::move(row));
    }
    // The comparator dereferences GetItemPrefab() without a test, which relies on the loop above
    // having dropped the blueprints without a template. Rows equal in all three keys keep their
    // earlier order.
    std::stable_sort(rows.begin(), rows.end(), [](const CraftListRow& a, const CraftListRow& b) {
        if (a.Blueprint->Rarity != b.Blueprint->Rarity) return a.Blueprint->Rarity > b.Blueprint->Rarity;
        const ItemTypes ta = a.Blueprint->GetItemPrefab()->ItemType;
        const ItemTypes tb = b.Blueprint->GetItemPrefab()->ItemType;
        if (ta != tb) return ta > tb;
        return a.Blueprint->InternalBlueprintId < b.Blueprint->InternalBlueprintId;
    });
    return rows;
}

// Only checks and deducts nothing. Null entries are ignored, and an empty list counts as payable.
bool CanPayAll(const std::vector<std::shared_ptr<Currency>>& costs)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    for (const auto& cost : costs) {
        if (!cost) continue;
        const ICurrencySaveDataHelper* balance = save.GetCurrency(*cost);
        if (balance == nullptr || !balance->Has(cost->GetValue())) return false;
    }
    return true;
}

std::string CostText(std::int32_t have, std::int32_t need, const Color& enough, const Color& short_)
{
    // Both numbers share one colour, and an exact match is enough: 30 of 30 uses `enough`, 25 of
    // 30 uses `short_`.
    const std::string colour = ColorToHex(have < need ? short_ : enough);
    return engine::StringFormat("<color=#{0}>{1}</color> / <color=#{2}>{3}</color>", colour, have, colour, need);
}

}  // namespace Valdrenn
