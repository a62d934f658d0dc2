#include "battle/LevelManager.h"

#include "app/GameManager.h"

namespace Valdrenn {

void LevelManager::Initialize()
{
    GameManagerHooks::BattleHooks& hooks = GameManager::Hooks().Battle;
    hooks.MapLoaded = [] {
        LevelManager* level = LevelManager::Instance();
        return level != nullptr && level->CurrentMap != nullptr;
    };
    hooks.SetCanSaveGame = [](bool canSave) {
        if (LevelManager* level = LevelManager::Instance()) {
            level->CanSaveGame = canSave;
        }
    };
    hooks.UnloadCurrentMap = [] {
        if (LevelManager* level = LevelManager::Instance()) {
            level->UnloadCurrentMap();
        }
    };
    hooks.CleanupWave = [] {
        if (LevelManager* level = LevelManager::Instance()) {
            level->CleanupWave();
        }
    };
    hooks.ClearCollectedItems = [] {
        if (LevelManager* level = LevelManager::Instance()) {
            level->CollectedItems.clear();
        }
    };
}

void LevelManager::Destroy()
{
    GameManager::Hooks().Battle = GameManagerHooks::BattleHooks{};
}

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
