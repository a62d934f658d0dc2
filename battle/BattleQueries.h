// What units and their behaviours read of the battle in progress and the
// ends they call, answered directly by the stage driver (LevelManager), its
// running wave and its loaded Map. Outside a battle (no driver, no wave, no
// map) every query gives the "no battle running" answer stated on it and the
// calls do nothing. Light on purpose: combat code includes it without the
// driver's headers. Main thread only.
#pragma once

#include "battle/WaveTypes.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace engine {
class Transform;
}  // namespace engine

namespace Valdrenn {

class InteractableAlly;
class Unit;
struct HitInfo;

namespace BattleQueries {

// The player's hero of the battle (GameManager.PlayerHero, written by the
// driver's hero spawning); none without a game manager or outside a battle.
Unit* PlayerHero();

// The battle waits for dead units to be released before the next wave
// (LevelManager.WaitForDeadUnits); false without a driver.
bool WaitForDeadUnits();
// A battle map is loaded or being loaded (LevelManager.IsInGame).
bool IsInGame();
// The automatic-repeat run is active (GameManager.AutoBattleActive).
bool AutoBattleActive();
// The current wave's kind; none without a wave.
std::optional<WaveTypes> CurrentWaveType();
// The current wave's walk target; none without a wave.
engine::Transform* CurrentWaveMoveTarget();
// The waves started so far: a routine tied to one wave ends when it changes.
std::int64_t CurrentWaveSerial();
// The loaded map's ally of event and conversation waves; none without a map.
InteractableAlly* CurrentInteractableAlly();
// The loaded map's transform, under which claimed units are put; none
// without a map.
engine::Transform* MapTransform();
// The loaded stage's level (its own level evaluator's answer when it has
// one); none while no stage is loaded.
std::optional<std::int32_t> StageLevel();
// The loaded stage is a dimension stage (no loot); false without a map.
bool IsDimensionStage();
// The loaded map runs in the squad-dimension mode (no experience).
bool IsSquadDimensionMode();
// A map is loaded and its game mode is Arena.
bool InArena();
// The loaded map's CurrentArenaMultiplierTier value when one is set.
std::optional<float> CurrentArenaMultiplierTier();
// The loaded map's combat time in seconds; 0 without a map.
float CombatTime();
// The battle's combat has started (LevelManager.CombatStarted): no ability
// is castable outside a battle; false without a driver.
bool CombatStarted();
// The current wave is the stage's first wave (never in arena mode).
bool IsFirstWave();
// One more enemy killed on the loaded map; nothing without a map.
void AddEnemyKilled();
// The current wave's trial experience multiplier while it runs a trial; none
// without one (a non-finite or negative factor from patched data gives none).
std::optional<float> TrialExperienceMultiplier();
// The hit's InfoObject is a wave of the battle (a wave heal).
bool IsWaveHit(const HitInfo& hit);
// LevelManager.Victory, Defeat and StartHordeEvent; nothing without a driver.
void Victory();
void Defeat(bool surrendered, bool forceQuit);
void StartHordeEvent(std::function<void()> victoryAction, std::function<void()> defeatAction);

}  // namespace BattleQueries
}  // namespace Valdrenn
