// LevelManager: the stage driver. Only what the application core relies on
// exists so far: whether a map is loaded, the save switch, the items
// collected in the battle, and the unload and wave clean-up steps of a
// logout, which GameManager calls. Main thread only.
#pragma once

#include "battle/GameMode.h"
#include "dimensions/DimensionIds.h"
#include "framework/IRandomizer.h"
#include "framework/MonoSingleton.h"
#include "items/IDropable.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// What the item rules read of the stage a map runs: its rewards, its own
// item-level range and whether enemies drop items (the stage record itself
// lands with the stage flow).
struct MapStage {
    std::vector<std::shared_ptr<IDropable>> Rewards;
    // Inclusive item levels (x = min, y = max) of the stage.
    glm::ivec2 ItemLevelRange{1, 1};
    bool IncludeItemMonsterDrops = false;
    // The stage's level (the player experience of a cleared stage depends
    // on it).
    std::int32_t Level = 0;
    // A simulated stage: kills give experience but no loot.
    bool Simulation = false;
    // The dimension stage this stage is, when it is one (a dimension or
    // dungeon battle); none for every other stage.
    std::optional<VelkoDimensionStageId> DimensionStageId;
};

// A loaded battle map (its contents land with the battle flow).
struct Map {
    std::string Name;
    // The game mode of the stage the map runs.
    Valdrenn::GameMode Mode = Valdrenn::GameMode::Story;
    // The stage the map runs; none while no stage is set.
    std::shared_ptr<MapStage> CurrentStage;

    // The item level of a game-over reward of the current stage, both ends
    // inclusive: drawn in the range of the stage's random item generators
    // with the highest middle ((x + y) / 2 truncated; the first of equal
    // middles wins), else in the stage's own range. One Next of
    // `randomizer`. Precondition: CurrentStage is set.
    std::int32_t RandomItemLevel(VelkoCore::IRandomizer& randomizer) const;
};

class LevelManager final : public VelkoCore::MonoSingleton<LevelManager> {
public:
    // The loaded map, or none.
    std::shared_ptr<Map> CurrentMap;
    // False from the start of a map load until the battle ends; true
    // otherwise (also set true on logout).
    bool CanSaveGame = true;
    std::vector<std::shared_ptr<IDropable>> CollectedItems;
    // Whether a battle runs (from the battle start to its end).
    bool InGame = false;
    // Whether a wave loop runs.
    bool WaveLoopRunning = false;
    // Aggro sounds playing now: raised and lowered only by the units' aggro
    // sounds (UnitBehavior), never reset.
    std::int32_t CurrentAggroSounds = 0;

    // Stops waves and removes the loaded map with its units and ground drops.
    void UnloadCurrentMap();
    // Cleans every wave and stops a running wave loop.
    void CleanupWave();
};

}  // namespace Valdrenn
