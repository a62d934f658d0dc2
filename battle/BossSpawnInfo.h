// BossSpawnInfo: the boss spawns of a stage. The map load warms their pools
// and the unload shrinks them again; the boss wave itself joins with the
// wave code. Design data.
#pragma once

#include "combat/units/SpawnInfo.h"
#include "platform/serializer/Describe.h"

#include <optional>
#include <vector>

namespace Valdrenn {

class Stage;

struct BossSpawnInfo {
    // None: the stage has no boss list (a boss set may be drawn for it).
    std::optional<std::vector<SpawnInfo>> Spawns;

    // Warms the pool of every boss entry; ends when all have run.
    engine::Routine Init(const Stage& stage);
};
BOOST_DESCRIBE_STRUCT(BossSpawnInfo, (), (Spawns))

}  // namespace Valdrenn

// Type tables built once, in BossSpawnInfo.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::BossSpawnInfo)
