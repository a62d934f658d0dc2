// LevelManager: the stage driver. Only what the application core relies on
// exists so far: whether a map is loaded, the save switch, the items
// collected in the battle, and the unload and wave clean-up steps of a
// logout, which GameManager calls. Main thread only.
#pragma once

#include "battle/GameMode.h"
#include "framework/MonoSingleton.h"
#include "items/IDropable.h"

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

// A loaded battle map (its contents land with the battle flow).
struct Map {
    std::string Name;
    // The game mode of the stage the map runs.
    Valdrenn::GameMode Mode = Valdrenn::GameMode::Story;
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

    // Stops waves and removes the loaded map with its units and ground drops.
    void UnloadCurrentMap();
    // Cleans every wave and stops a running wave loop.
    void CleanupWave();
};

}  // namespace Valdrenn
