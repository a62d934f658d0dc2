#include "battle/BattleQueries.h"

#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "combat/units/InteractableAlly.h"

namespace Valdrenn::BattleQueries {

namespace {

Wave* RunningWave()
{
    LevelManager* levels = LevelManager::Instance();
    return levels != nullptr ? levels->CurrentWave.get() : nullptr;
}

}  // namespace

bool WaitForDeadUnits()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->WaitForDeadUnits;
}

bool IsInGame()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->IsInGame;
}

bool AutoBattleActive() { return GameManager::AutoBattleActive(); }

std::int32_t CurrentWaveType()
{
    const Wave* wave = RunningWave();
    return wave != nullptr ? wave->WaveType : -1;
}

engine::Transform* CurrentWaveMoveTarget()
{
    const Wave* wave = RunningWave();
    return wave != nullptr ? wave->MoveTarget.get() : nullptr;
}

std::int64_t CurrentWaveSerial()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr ? levels->WavesStarted() : 0;
}

InteractableAlly* CurrentInteractableAlly()
{
    LevelManager* levels = LevelManager::Instance();
    Map* map = levels != nullptr ? levels->CurrentMap.get() : nullptr;
    return map != nullptr ? map->CurrentInteractableAlly.get() : nullptr;
}

void Victory()
{
    if (LevelManager* levels = LevelManager::Instance()) levels->Victory();
}

void Defeat(bool surrendered, bool forceQuit)
{
    if (LevelManager* levels = LevelManager::Instance()) levels->Defeat(surrendered, forceQuit);
}

void StartHordeEvent(std::function<void()> victoryAction, std::function<void()> defeatAction)
{
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->StartHordeEvent(std::move(victoryAction), std::move(defeatAction));
    }
}

}  // namespace Valdrenn::BattleQueries
