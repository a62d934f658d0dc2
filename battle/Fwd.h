// Forward declarations of the types of the battle flow (battle/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

namespace Valdrenn {

struct CollectTargetData;
struct GameStatistics;
struct HordeData;
class LevelManager;
class VelkoCollectId;
class VelkoHordeId;

}  // namespace Valdrenn
