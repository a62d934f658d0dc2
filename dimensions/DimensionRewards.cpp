// The completion rewards of a dimension record.
#include "dimensions/DimensionData.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/MapParameters.h"
#include "dimensions/parameters/CustomGroupedDimensionParameter.h"
#include "dimensions/parameters/GuaranteedItemQualityDimensionParameter.h"
#include "dimensions/parameters/ItemLevelIncreaseDimensionParameter.h"
#include "dimensions/parameters/RewardDimensionParameter.h"
#include "items/GameHelper.h"
#include "items/IDropableExtensions.h"
#include "items/RandomItemDrop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

// A design value truncated toward zero; a non-finite one adds nothing.
std::int64_t Truncated(float value)
{
    // NaN passes through std::clamp unchanged and its cast would be undefined. An infinity also
    // counts as 0 instead of as the bound below.
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int64_t>(std::clamp(value, -2.0e9f, 2.0e9f));
}

std::int32_t Saturated(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Collects modifiers into one pool from the difficulty defaults, the rolled reward sets and the
// map parameters, then reads that pool in several passes. Nothing removes duplicates from the
// pool, so a modifier reached twice counts twice.
std::vector<std::shared_ptr<IDropable>> DimensionData::GetRewards(bool forVisualization) const
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    // May be null. The difficulty defaults are then left out and the item level range comes from
    // the simpler overload.
    const std::shared_ptr<DimensionManagerData> design = manager != nullptr ? manager->DimensionManager() : nullptr;

    std::vector<std::shared_ptr<DimensionParameter>> pool;
    if (design) {
        if (const auto defaults = design->DimensionDifficultyDefaultParameters.find(Rarity);
            defaults != design->DimensionDifficultyDefaultParameters.end())
            pool = defaults->second;
    }
    // A set rolled twice adds its rewards twice. An id that resolves to no set is skipped.
    if (RewardSetRolls) {
        for (const auto& rolls : *RewardSetRolls)
            for (const VelkoRewardSetId& id : rolls)
                if (const std::shared_ptr<DimensionRewardSet> set = id.GetData())
                    pool.insert(pool.end(), set->Rewards.begin(), set->Rewards.end());
    }
    for (const auto& set : GetMapParameters()) {
        if (!set) continue;
        // Held in a local so that begin and end below come from the same container.
        const auto all = set->GetAllParameters(false);
        pool.insert(pool.end(), all.begin(), all.end());
    }

    std::vector<std::shared_ptr<IDropable>> rewards;
    for (const auto& parameter : pool)
        if (auto* reward = dynamic_cast<RewardDimensionParameter*>(parameter.get()); reward && reward->RewardObject)
            rewards.push_back(reward->RewardObject);
    // Groups are opened one level deep and only for their reward objects, which follow the direct
    // rewards in the list. The level and quality passes below look at the pool's own entries.
    for (const auto& parameter : pool) {
        auto* grouped = dynamic_cast<CustomGroupedDimensionParameter*>(parameter.get());
        if (grouped == nullptr) continue;
        for (const auto& member : grouped->DimensionParameters)
            if (auto* reward = dynamic_cast<RewardDimensionParameter*>(member.get()); reward && reward->RewardObject)
                rewards.push_back(reward->RewardObject);
    }

    // Each value is truncated before it is added, so two increases of 1.6 add 2, not 3. The sums
    // are 64-bit to leave room for many large values.
    std::int64_t minAddition = 0, maxAddition = 0;
    for (const auto& parameter : pool) {
        if (auto* increase = dynamic_cast<ItemLevelIncreaseDimensionParameter*>(parameter.get())) {
            minAddition += Truncated(increase->Value.MinValue);
            maxAddition += Truncated(increase->Value.MaxValue);
        }
    }
    // An override that is set replaces the evaluated level entirely, even when it is 0.
    const std::int32_t level = OverrideRewardLevel ? *OverrideRewardLevel : GetEvaluatedDimensionLevel(true);
    glm::ivec2 range = design ? GameHelper::GetItemLevelRange(level, design->ItemLevelDropsWithUtility,
                                                              design->ItemLevelMinRangeProgressionFactor)
                              : GameHelper::GetItemLevelRange(level, false);
    // The two ends move separately: a range of 40 to 50 with an increase of 2 to 5 becomes 42 to
    // 55. Adding in 64 bits and then saturating keeps an extreme increase from wrapping.
    range.x = Saturated(std::int64_t{range.x} + minAddition);
    range.y = Saturated(std::int64_t{range.y} + maxAddition);

    // Runs after the range is final, so the guaranteed drops use item levels that already include
    // the increases.
    for (const auto& parameter : pool) {
        auto* quality = dynamic_cast<GuaranteedItemQualityDimensionParameter*>(parameter.get());
        if (quality == nullptr) continue;
        auto drop = std::make_shared<MultiRandomItemDrop>();
        // Only the guaranteed list is filled. The random list is set but empty and there is no
        // filler, so the drop holds just this modifier's entry.
        drop->GuaranteedDrops = std::vector<std::shared_ptr<DropDataInt>>{quality->ToDropData(range.x, range.y)};
        drop->RandomDrops = std::vector<std::shared_ptr<DropDataFloat>>{};
        drop->FillerDrops = nullptr;
        rewards.push_back(std::move(drop));
    }
    return IDropableExtensions::MergeObjectsTogether(rewards, forVisualization);
}

}  // namespace Valdrenn
