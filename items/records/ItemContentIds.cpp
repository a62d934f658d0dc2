/*
 * Resolves ids to design-data objects by searching the currently loaded records. Artifacts and
 * blueprints are shared and remembered in the id object after the first hit, while boosts are
 * searched on each call and returned by value.
 */
#include "items/records/ItemContentIds.h"

#include "app/ContentIdLookup.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/records/XPBoostSaveData.h"

namespace Valdrenn {

using namespace content_ids;

std::shared_ptr<Artifact> VelkoArtifactId::GetData() const {
    if (ArtifactId == 0) return nullptr;
    if (_cachedArtifact) return _cachedArtifact;
    // Only a hit fills the cache: when the record is absent or holds no match, null is returned
    // and the next call searches again.
    if (const auto dimensions = CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager))
        _cachedArtifact = FindShared(dimensions->GetAllArtifacts(), &Artifact::ArtifactId, ArtifactId);
    return _cachedArtifact;
}

std::shared_ptr<Blueprint> VelkoBlueprintId::GetData() const {
    if (_cachedData) return _cachedData;
    if (const auto craft = CurrentRecord<CraftManagerData>(&GameDataManager::CraftManager))
        _cachedData = FindShared(craft->AllBlueprints(), &Blueprint::InternalBlueprintId, BlueprintId);
    return _cachedData;
}

XPBoostSaveData VelkoXpBoostId::GetData() const {
    if (XpBoostId == 0) return XPBoostSaveData{};
    const auto configuration = Configuration();
    if (!configuration || !configuration->Game) return XPBoostSaveData{};
    // The first entry with the id wins if the list holds duplicates.
    for (const XPBoostSaveData& boost : configuration->Game->ExperienceBoostDatas)
        if (boost.XpBoostId == XpBoostId) return boost;
    return XPBoostSaveData{};
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::VelkoArtifactId, Valdrenn::VelkoBlueprintId, Valdrenn::VelkoXpBoostId)
