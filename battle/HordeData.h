// HordeData: one horde of the stage design data: its key and what it
// spawns per stage-level range. The horde run joins with the wave code;
// the map load reads the spawn tables to size the unit pools.
#pragma once

#include "app/records/AssetReference.h"
#include "framework/VelkoPair.h"
#include "platform/serializer/Describe.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Valdrenn {

// What a horde may spawn from given running times on.
struct HordeSpawnData {
    // One unit template and how many of it a group spawns.
    using Spawn = VelkoCore::VelkoPair<AssetReference, std::int32_t>;
    using Group = std::vector<Spawn>;
    // (seconds of running time from which the entry applies, its groups).
    std::vector<VelkoCore::VelkoPair<float, std::vector<Group>>> SpawnInfoByTime;
};
BOOST_DESCRIBE_STRUCT(HordeSpawnData, (), (SpawnInfoByTime))

struct HordeData {
    // The key a horde reference matches.
    std::int32_t HordeId = 0;
    // (first and last stage level, both included) -> the spawns; the first
    // entry holding the stage's level applies.
    std::vector<VelkoCore::VelkoPair<glm::ivec2, std::shared_ptr<HordeSpawnData>>> SpawnDatas;
};
BOOST_DESCRIBE_STRUCT(HordeData, (), (HordeId, SpawnDatas))

}  // namespace Valdrenn

// Type tables built once, in HordeData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::HordeSpawnData, Valdrenn::HordeData)
