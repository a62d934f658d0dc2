// The horde records' helpers and type tables.
#include "battle/HordeData.h"

namespace Valdrenn {

std::shared_ptr<HordeSpawnData> HordeSpawnData::Clone() const
{
    auto copy = std::make_shared<HordeSpawnData>();
    copy->SpawnRangeMinMax = SpawnRangeMinMax;
    copy->GroupSpawnOffsetMinMax = GroupSpawnOffsetMinMax;
    copy->DelayAfterSpawn = DelayAfterSpawn;
    copy->SpawnRateWaitTime = SpawnRateWaitTime;
    // The clone gets a curve of its own even when the source has none; it is then empty, so users
    // of a clone need no null check.
    copy->MaxEnemiesByTime = std::make_shared<AnimationCurve>();
    if (MaxEnemiesByTime) {
        copy->MaxEnemiesByTime->keys = MaxEnemiesByTime->keys;
    }
    copy->SpawnInfoByTime = SpawnInfoByTime;
    return copy;
}

std::shared_ptr<HordeSpawnData> HordeData::SpawnDataForLevel(std::int32_t level) const
{
    for (const auto& entry : SpawnDatas) {
        // Both ends count and list order decides overlaps: with ranges 1 to 10 and 10 to 20, level
        // 10 takes the first.
        if (entry.Key.x <= level && level <= entry.Key.y) {
            return entry.Value;
        }
    }
    return nullptr;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::HordeSpawnData, Valdrenn::HordeData)
