#include "combat/records/UnitIds.h"

#include "app/ContentIdLookup.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/records/UnitData.h"

namespace Valdrenn {

using namespace content_ids;

namespace {

using UnitGroup = GameManagerData::UnitGroup;

// The index of `key` in the group's list, or none.
std::optional<std::size_t> Find(const UnitGroup& group, const std::string& key) {
    for (std::size_t i = 0; i < group.UnitDataList.size(); ++i)
        if (group.UnitDataList[i].Key == key) return i;
    return std::nullopt;
}

}  // namespace

std::shared_ptr<UnitData> VelkoUnitId::GetData() const {
    if (UnitGuid.empty()) return nullptr;
    if (_cachedGroup) {
        // Asked every frame per unit: the group is read through the cached
        // pointer, and only the answer takes a reference count.
        auto* group = static_cast<UnitGroup*>(_cachedGroup.get());
        auto& list = group->UnitDataList;
        if (_cachedIndex >= list.size() || list[_cachedIndex].Key != _cachedKey) {
            const std::optional<std::size_t> at = Find(*group, _cachedKey);
            if (!at) {
                _cachedGroup.reset();  // the entry left its group: resolve anew
                _cachedKey.clear();
                return GetData();
            }
            _cachedIndex = *at;
        }
        return std::shared_ptr<UnitData>(_cachedGroup, &list[_cachedIndex].Value.Data);
    }
    const auto configuration = Configuration();
    if (!configuration || !configuration->Unit) return nullptr;
    const std::shared_ptr<UnitGroup> group = configuration->Unit;
    const std::optional<std::size_t> at = Find(*group, UnitGuid);
    if (!at) return nullptr;
    _cachedGroup = group;
    _cachedIndex = *at;
    _cachedKey = UnitGuid;
    return std::shared_ptr<UnitData>(group, &group->UnitDataList[*at].Value.Data);
}

std::optional<AssetReference> VelkoUnitId::GetAssetReference() const {
    if (UnitGuid.empty()) return std::nullopt;
    return AssetReference{UnitGuid};
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::VelkoUnitId)
