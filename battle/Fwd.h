// Forward declarations of the types of the battle flow (battle/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

#include <cstdint>

namespace Valdrenn {

struct CollectTargetData;
struct GameStatistics;
struct HordeData;
class LevelManager;
class VelkoCollectId;
class VelkoHordeId;
class Wave;
// Complete as a value type; its kinds are in battle/WaveTypes.h.
enum class WaveTypes : std::int32_t;

}  // namespace Valdrenn
