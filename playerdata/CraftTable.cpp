// The player's craft table: its load rules (the retired blueprint's copies
// moved), the blueprints the player holds and the item levels of crafting.
#include "playerdata/PlayerTables.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "items/Blueprint.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

using BlueprintCount = UserCraftSaveData::BlueprintCount;

// Gives the first entry with the id, or end. The iterator points into the list, so it has to be
// used before an erase or an append moves the entries.
std::vector<BlueprintCount>::iterator FindEntry(std::vector<BlueprintCount>& list, std::int32_t id)
{
    return std::find_if(list.begin(), list.end(), [id](const BlueprintCount& pair) { return pair.Key == id; });
}

// Adds in 64 bits and clamps, so a full count stays full: 2147483647 + 1 gives 2147483647 and does
// not wrap to a negative count.
std::int32_t SaturatingSum(std::int32_t a, std::int32_t b)
{
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Leaves the list present, if empty, and moves the copies of the retired blueprint to its
// replacement. A record without a retired entry passes through unchanged, so applying the rules
// again does no harm.
void UserCraftDB::ApplyLoadRules(UserCraftSaveData& record)
{
    if (!record.CraftBlueprintList) {
        record.CraftBlueprintList.emplace();
    }
    auto& list = *record.CraftBlueprintList;
    const auto retired = FindEntry(list, RetiredBlueprintId);
    if (retired == list.end()) {
        return;
    }
    // The count is read before the erase, which invalidates the iterator; the replacement is
    // looked up only afterwards for the same reason. With 3 retired and 5 replacement copies, one
    // entry of 8 remains.
    const std::int32_t copies = retired->Value;
    list.erase(retired);
    // The moved copies are not limited by the stack size: nothing owned is lost.
    if (const auto replacement = FindEntry(list, ReplacementBlueprintId); replacement != list.end()) {
        replacement->Value = SaturatingSum(replacement->Value, copies);
    } else {
        list.emplace_back(ReplacementBlueprintId, copies);
    }
}

// Works on a copy of the stored list, so the record itself does not change. The defaults go in
// before the pre-pulled blueprints, which then count on top of them.
std::vector<BlueprintCount> UserCraftSaveData::GetAllOwnedBlueprints(
    const std::vector<std::shared_ptr<Blueprint>>* prePulledBlueprints) const
{
    std::vector<BlueprintCount> owned = CraftBlueprintList.value_or(std::vector<BlueprintCount>{});
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    if (const std::shared_ptr<CraftManagerData> craft = manager ? manager->CraftManager() : nullptr) {
        for (const auto& blueprint : craft->DefaultBlueprints) {
            // A default counts as one copy only when its id is not listed yet. A stored entry wins
            // even with a count of 0.
            if (blueprint && FindEntry(owned, blueprint->InternalBlueprintId) == owned.end()) {
                owned.emplace_back(blueprint->InternalBlueprintId, 1);
            }
        }
    }
    if (prePulledBlueprints) {
        for (const auto& blueprint : *prePulledBlueprints) {
            if (!blueprint) {
                continue;
            }
            // Each pre-pulled blueprint is one more copy: two of an id not yet listed first append
            // an entry of 1, then raise it to 2.
            if (const auto it = FindEntry(owned, blueprint->InternalBlueprintId); it != owned.end()) {
                *it = BlueprintCount(it->Key, SaturatingSum(it->Value, 1));
            } else {
                owned.emplace_back(blueprint->InternalBlueprintId, 1);
            }
        }
    }
    return owned;
}

// Gives the lowest and the highest item level of crafting, both at least 1. The highest is the
// current stage unless the scaling curve of the rarity applies.
glm::ivec2 UserCraftSaveData::GetCraftingLevel(Rarities rarity)
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const std::int32_t stage = user ? user->CurrentStageLevel : 0;
    std::int32_t level = stage;
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> data = manager ? manager->GameManager() : nullptr;
    const GameManagerData::GameGroup* game = data ? data->Game.get() : nullptr;
    if (stage >= 100 && game && game->HighestItemLevelScaleCrafting) {
        const auto curve = game->HighestItemLevelScaleCrafting->find(rarity);
        if (curve != game->HighestItemLevelScaleCrafting->end() && curve->second) {
            const auto highest = static_cast<float>(user ? user->HighestItemLevel : 0);
            // Rounded to the nearest integer, halves to the even neighbour.
            const float scaled = std::nearbyint(curve->second->Evaluate(highest) * highest);
            // The value is bounded before the cast, because converting a NaN or an out-of-range
            // number to an integer is undefined.
            const double bounded = std::isfinite(scaled) ? std::clamp<double>(scaled, 0.0, game->MaxItemLevel) : 0.0;
            const std::int32_t v = static_cast<std::int32_t>(bounded);
            // The stage, capped by the base crafting level, is the floor of the scaled value. With
            // a scaled value of 180, stage 150 and a base cap of 120 the level is 180; with a
            // scaled value of 45 it is 120.
            level = std::clamp(std::max(v, std::min(game->MaxBaseCraftingItemLevel, stage)), 0,
                               std::max(0, game->MaxItemLevel));
        }
    }
    const std::shared_ptr<LevelManagerData> levels = manager ? manager->LevelManager() : nullptr;
    const float factor = levels ? levels->ItemLevelMinRangeProgressionFactor : LevelManagerData().ItemLevelMinRangeProgressionFactor;
    // Rounded down: a factor of 0.5 at level 101 gives 50.
    const auto lowest = static_cast<std::int32_t>(std::floor(factor * static_cast<float>(level)));
    return {std::max(1, lowest), std::max(1, level)};
}

std::shared_ptr<UserCraftSaveData> UserCraftSaveData::Current()
{
    const std::shared_ptr<UserCraftDB> table = PlayerSaveData::Instance().Craft().CurrentData();
    return table ? table->GetData(true) : nullptr;
}

}  // namespace Valdrenn
