/*
 * Resolves collect-target and horde ids against the level record that is current at the time of
 * the call. Neither id type caches its result, so the same id can resolve differently once another
 * record is current.
 */
#include "battle/BattleIds.h"

#include "app/ContentIdLookup.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/CollectTargetData.h"
#include "battle/HordeData.h"

namespace Valdrenn {

using namespace content_ids;

std::shared_ptr<CollectTargetData> VelkoCollectId::GetData() const {
    if (Id == 0) return nullptr;
    const auto level = CurrentRecord<LevelManagerData>(&GameDataManager::LevelManager);
    // A missing level record gives null just as id 0 does, so callers need a single null check.
    return level ? FindShared(level->CollectTargetData, &CollectTargetData::CollectId, Id) : nullptr;
}

std::shared_ptr<HordeData> VelkoHordeId::GetData() const {
    if (Id == 0) return nullptr;
    const auto level = CurrentRecord<LevelManagerData>(&GameDataManager::LevelManager);
    return level ? FindShared(level->HordeData, &HordeData::HordeId, Id) : nullptr;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::VelkoCollectId, Valdrenn::VelkoHordeId)
