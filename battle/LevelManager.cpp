#include "battle/LevelManager.h"

namespace Valdrenn {

void LevelManager::UnloadCurrentMap()
{
    WaveLoopRunning = false;
    CurrentMap.reset();
}

void LevelManager::CleanupWave()
{
    WaveLoopRunning = false;
}

}  // namespace Valdrenn
