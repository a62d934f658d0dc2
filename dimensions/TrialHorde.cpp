// The trial's preview dimension and the horde of one trial level.
#include "dimensions/TrialRules.h"

#include "app/gamedata/GameDataRecords.h"
#include "battle/HordeData.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/parameters/SpawnInfoDimensionParameter.h"
#include "framework/MersenneTwisterRandom.h"
#include "playerdata/PlayerSaveData.h"

#include <cmath>
#include <limits>

namespace Valdrenn {

// Generates an ordinary dimension to get a fully filled record, then overwrites what makes it a
// trial. The seed is fixed for the day, but the level follows the player's progression, so the
// preview can change within a day.
DimensionData TrialRules::PreviewDimension()
{
    const std::shared_ptr<DimensionManagerData> design = Design();
    if (!design) return DimensionData::Empty();
    const glm::ivec2 range = PlayerSaveData::Instance().GetItemLevelRangeFromProgression();
    // Uses the upper end of the item level range, rounded up: a factor of 1.5 and an upper end of
    // 25 give 37.5, so level 38.
    const double level = std::ceil(static_cast<double>(design->TrialStageMultiplier) * range.y);
    DimensionManagerData::DimensionGenerationSettings settings;
    settings.OverrideDimensionRaritiesDropWeight = {{Rarities::Common, 1.0f}};
    // Converting a non-finite or out-of-range double to an integer is undefined, hence the check
    // and the clamp before the cast.
    settings.OverrideStageLevel = std::isfinite(level)
        ? static_cast<std::int32_t>(std::clamp(level, -2147483648.0, 2147483647.0))
        : 0;
    settings.OverrideRarity = Rarities::Common;
    settings.DisableRandomLevelRange = true;
    VelkoCore::MersenneTwisterRandom random(TodaySeed());
    DimensionData dimension = design->GenerateNewDimension(SummonTypes::Unstable, settings, &random);
    // These assignments have to follow the generation, which fills the whole record. Rolled
    // rewards and modifiers are dropped because a run brings its own through its choices.
    dimension.Durability = 1;
    dimension.DimensionStageId = design->TrialDimensionStage;
    dimension.RewardSetRolls = std::vector<std::vector<VelkoRewardSetId>>{};
    dimension.RewardRolls = std::vector<std::vector<float>>{};
    dimension.MapParameters.clear();
    dimension.IsTrial = true;
    return dimension;
}

std::shared_ptr<HordeData> TrialRules::GeneratedTrialHorde(const Stage* stage)
{
    const std::shared_ptr<DimensionManagerData> design = Design();
    auto horde = std::make_shared<HordeData>();
    horde->HordeDataType = HordeType::Timer;
    horde->TargetGoalTimer = design ? design->TrialSurviveTimer : 0.0f;
    // Cloned because an entry is inserted into the spawns below; working on the shared record
    // would add another entry to the design data for each horde built.
    std::shared_ptr<HordeSpawnData> spawns = design && design->TrialHordeSpawnData
        ? design->TrialHordeSpawnData->Clone() : std::make_shared<HordeSpawnData>();
    HordeSpawnData::Group group;
    // The cast yields null for a null stage or one of another kind; the horde then has no units
    // from modifiers.
    if (const auto* dimension = dynamic_cast<const DimensionStage*>(stage)) {
        for (const auto& parameter : dimension->GetAllParameters()) {
            const auto* spawn = dynamic_cast<const SpawnInfoDimensionParameter*>(parameter.get());
            if (spawn == nullptr) continue;
            const std::optional<AssetReference> asset = spawn->UnitId.GetAssetReference();
            if (!asset) continue;  // no unit template to spawn
            const std::int32_t count = spawn->SpawnAmount();
            bool added = false;
            for (auto& pair : group) {
                // Modifiers naming the same unit template are merged: amounts of 2 and 3 give one
                // entry of 5. The sum is made in 64 bits and clamped.
                if (pair.Key.AssetGUID != asset->AssetGUID) continue;
                const std::int64_t sum = static_cast<std::int64_t>(pair.Value) + count;
                pair.Value = static_cast<std::int32_t>(std::clamp<std::int64_t>(
                    sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
                added = true;
                break;
            }
            if (!added) group.emplace_back(*asset, count);
        }
    }
    // The modifiers' units go in at time 0, ahead of the design's own entries. The entry is
    // inserted even when the group is empty.
    spawns->SpawnInfoByTime.insert(spawns->SpawnInfoByTime.begin(),
                                   HordeSpawnData::TimeEntry(0.0f, std::vector<HordeSpawnData::Group>{std::move(group)}));
    // One spawn record covers the whole range from 1 to the largest integer. The spawns are moved
    // here, so they must be complete by this point.
    horde->SpawnDatas.emplace_back(glm::ivec2(1, std::numeric_limits<std::int32_t>::max()), std::move(spawns));
    if (design) horde->MaxSpawnUnits = design->TrialMaxUnits;
    return horde;
}

}  // namespace Valdrenn
