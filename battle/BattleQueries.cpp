/*
 * Answers questions about the battle by reading the game manager, the level manager, its current
 * wave or its current map at the moment of the call; nothing is stored here. The lookups check for
 * null on the way and fall back to null, false, 0 or an empty optional. Pointers handed out are
 * borrowed, so fetch them again after a wave or map change instead of keeping them. The few
 * commands go on to the level manager or count a kill on the map.
 */
#include "battle/BattleQueries.h"

#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "combat/hero/Hero.h"
#include "combat/units/HitInfo.h"
#include "combat/units/InteractableAlly.h"
#include "dimensions/TrialData.h"
#include "dimensions/DimensionStage.h"
#include "progression/stages/Stage.h"

#include <cmath>

namespace Valdrenn::BattleQueries {

namespace {

// Null both without a driver and with a driver that has no wave, so callers need one check for the
// two cases.
Wave* RunningWave()
{
    LevelManager* levels = LevelManager::Instance();
    return levels != nullptr ? levels->CurrentWave.get() : nullptr;
}

Map* LoadedMap()
{
    LevelManager* levels = LevelManager::Instance();
    return levels != nullptr ? levels->CurrentMap.get() : nullptr;
}

}  // namespace

Unit* PlayerHero()
{
    const GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PlayerHero.get() : nullptr;
}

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

std::optional<WaveTypes> CurrentWaveType()
{
    const Wave* wave = RunningWave();
    if (wave == nullptr) return std::nullopt;
    return wave->WaveType;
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
    Map* map = LoadedMap();
    return map != nullptr ? map->CurrentInteractableAlly.get() : nullptr;
}

engine::Transform* MapTransform()
{
    Map* map = LoadedMap();
    return map != nullptr ? map->transform() : nullptr;
}

std::optional<std::int32_t> StageLevel()
{
    const Map* map = LoadedMap();
    if (map == nullptr || !map->CurrentStage) {
        return std::nullopt;
    }
    const Stage& stage = *map->CurrentStage;
    // A set evaluator wins over the stored Level: with Level 10 and an evaluator that answers 14,
    // the result is 14. It runs on every call, so the answer need not stay the same during a
    // stage.
    return stage.CustomLevelEvaluator ? stage.CustomLevelEvaluator() : stage.Level;
}

bool IsDimensionStage()
{
    const Map* map = LoadedMap();
    // dynamic_cast passes a null pointer through, so a map without a stage also answers false.
    // Classes derived from DimensionStage count as well.
    return map != nullptr && dynamic_cast<const DimensionStage*>(map->CurrentStage.get()) != nullptr;
}

bool IsSquadDimensionMode()
{
    const Map* map = LoadedMap();
    // Looks at the map's mode and not at the type of its stage, so this answer is independent of
    // IsDimensionStage.
    return map != nullptr && map->GameMode == GameMode::SquadDimension;
}

bool InArena()
{
    const Map* map = LoadedMap();
    return map != nullptr && map->GameMode == GameMode::Arena;
}

std::optional<float> CurrentArenaMultiplierTier()
{
    const Map* map = LoadedMap();
    if (map == nullptr || !map->CurrentArenaMultiplierTier) {
        return std::nullopt;
    }
    return map->CurrentArenaMultiplierTier->Value;
}

float CombatTime()
{
    const Map* map = LoadedMap();
    return map != nullptr ? map->CombatTime : 0.0f;
}

bool CombatStarted()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->CombatStarted;
}

bool IsFirstWave()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->IsFirstWave();
}

void AddEnemyKilled()
{
    if (Map* map = LoadedMap()) {
        ++map->EnemyKilled;
    }
}

std::optional<float> TrialExperienceMultiplier()
{
    const Wave* wave = RunningWave();
    // The order matters: each pointer is tested before the next test reads through it.
    if (wave == nullptr || !wave->CurrentTrialData || !wave->CurrentTrialData->TrialData) return std::nullopt;
    const float factor = wave->CurrentTrialData->TrialData->TrialExperienceMultiplier;
    // A factor of 0 is valid and passed on; -0.5, infinity and NaN give none.
    return std::isfinite(factor) && factor >= 0 ? std::optional<float>(factor) : std::nullopt;
}

// Matches a wave object of any kind, without comparing it to the running wave.
bool IsWaveHit(const HitInfo& hit) { return hit.InfoObject.As<Wave>() != nullptr; }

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
        // Both actions are moved on to the driver. Without a driver they are dropped uncalled, so
        // a caller must not depend on one of them running.
        levels->StartHordeEvent(std::move(victoryAction), std::move(defeatAction));
    }
}

}  // namespace Valdrenn::BattleQueries
