/*
 * Resolves stored ids to the records they name in the current DimensionManagerData. The record is
 * fetched on each call, so an id holds no pointer into game data, and a lookup gives null when
 * there is no current record or no match. Bosses, stages, hunters and reward sets are returned as
 * found, while a map parameter set is returned as a clone.
 */
#include "dimensions/DimensionIds.h"

#include "app/ContentIdLookup.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/SubsystemSeams.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/MapParameters.h"
#include "dimensions/UserDimensionSaveData.h"

namespace Valdrenn {

using namespace content_ids;

std::shared_ptr<DimensionBoss> VelkoDimensionBossId::GetData() const {
    if (DimensionBossId == 0) return nullptr;
    const auto dimensions = CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    return dimensions ? FindShared(dimensions->DimensionBosses, &DimensionBoss::Id, DimensionBossId) : nullptr;
}

std::shared_ptr<DimensionStage> VelkoDimensionStageId::GetData() const {
    if (DimensionStageId == 0) return nullptr;
    const auto dimensions = CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    return dimensions ? FindShared(dimensions->DimensionStages, &DimensionStage::Id, DimensionStageId) : nullptr;
}

std::shared_ptr<HunterData> VelkoHunterId::GetData() const {
    const auto dimensions = CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    return dimensions ? FindShared(dimensions->HunterDatas, &HunterData::Name, HunterId) : nullptr;
}

// A record passed in takes precedence; the current save is consulted only for a null argument.
std::shared_ptr<HunterUpgradeData> VelkoHunterId::GetUpgradeData(std::shared_ptr<UserDimensionSaveData> saveData) const {
    if (!saveData)
        saveData = Subsystem<IDimensionSaveTable>().CurrentDimensionSaveData();
    return saveData ? saveData->GetHunterUpgradeData(*this) : nullptr;
}

std::shared_ptr<MapParameters> VelkoMapParametersId::GetData(const DimensionData* dimensionData) const {
    const auto dimensions = CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    if (!dimensions) return nullptr;
    for (const auto& group : dimensions->MapParameterGroups) {
        // Ids share one space across all groups: a set repeating an id of an earlier group cannot
        // be reached through this lookup.
        if (!group || !group->MapParameters) continue;
        const auto found = FindShared(*group->MapParameters, &MapParameters::Id, MapParametersId);
        if (!found) continue;
        // The roll is written into the set below. Without the clone it would change the shared
        // design record, and with it every dimension using that set.
        std::shared_ptr<MapParameters> copy = found->Clone();
        // A set without a main parameter has nothing to take the roll.
        if (dimensionData && copy->MainParameter) copy->MainParameter->RollValue = dimensionData->RollValue;
        return copy;
    }
    return nullptr;
}

std::shared_ptr<DimensionRewardSet> VelkoRewardSetId::GetData() const {
    if (RewardSetId == 0) return nullptr;
    const auto dimensions = CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    if (!dimensions) return nullptr;
    for (const auto& [rarity, sets] : dimensions->DimensionDifficultyRewardSets)
        if (auto found = FindShared(sets, &DimensionRewardSet::Id, RewardSetId)) return found;
    return nullptr;
}

}  // namespace Valdrenn

// Must list the same id types as VALDRENN_EXTERN_RECORDS in the header; a new id type goes into
// both.
VALDRENN_RECORD_TABLES(Valdrenn::VelkoDimensionBossId, Valdrenn::VelkoDimensionStageId, Valdrenn::VelkoHunterId, Valdrenn::VelkoMapParametersId, Valdrenn::VelkoRewardSetId)
