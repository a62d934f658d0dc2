#include "combat/records/UnitIds.h"

#include "app/ContentIdLookup.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/records/UnitData.h"

namespace Valdrenn {

using namespace content_ids;

std::shared_ptr<UnitData> VelkoUnitId::GetData() const {
    if (UnitGuid.empty()) return nullptr;
    if (_cachedUnitData) return _cachedUnitData;
    const auto configuration = Configuration();
    if (!configuration || !configuration->Unit) return nullptr;
    const std::shared_ptr<GameManagerData::UnitGroup> group = configuration->Unit;
    for (auto& pair : group->UnitDataList)
        if (pair.Key == UnitGuid) {
            _cachedUnitData = std::shared_ptr<UnitData>(group, &pair.Value.Data);
            return _cachedUnitData;
        }
    return nullptr;
}

std::optional<AssetReference> VelkoUnitId::GetAssetReference() const {
    if (UnitGuid.empty()) return std::nullopt;
    return AssetReference{UnitGuid};
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::VelkoUnitId)
