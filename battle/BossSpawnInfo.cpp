/*
 * Yields the Init routine of each boss spawn in list order. Spawns must not be resized meanwhile,
 * because the loop keeps its place in the vector across suspensions.
 */
#include "battle/BossSpawnInfo.h"

VALDRENN_RECORD_TABLES(Valdrenn::BossSpawnInfo)

namespace Valdrenn {

engine::Routine BossSpawnInfo::Init(const Stage& stage)
{
    (void)stage;
    if (!Spawns) {
        co_return;
    }
    for (SpawnInfo& spawn : *Spawns) {
        co_yield spawn.Init();
    }
}

}  // namespace Valdrenn
