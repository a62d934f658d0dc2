// What units and their behaviours read of the battle in progress and the
// ends they call, answered directly by the stage driver (LevelManager), its
// running wave and its loaded Map. Outside a battle (no driver, no wave, no
// map) every query gives the "no battle running" answer stated on it and the
// calls do nothing. Light on purpose: combat code includes it without the
// driver's headers. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class Transform;
}  // namespace engine

namespace Valdrenn {

class InteractableAlly;

namespace BattleQueries {

// The battle waits for dead units to be released before the next wave
// (LevelManager.WaitForDeadUnits); false without a driver.
bool WaitForDeadUnits();
// A battle map is loaded or being loaded (LevelManager.IsInGame).
bool IsInGame();
// The automatic-repeat run is active (GameManager.AutoBattleActive).
bool AutoBattleActive();
// The current wave's type; -1 without a wave.
std::int32_t CurrentWaveType();
// The current wave's walk target; none without a wave.
engine::Transform* CurrentWaveMoveTarget();
// The waves started so far: a routine tied to one wave ends when it changes.
std::int64_t CurrentWaveSerial();
// The loaded map's ally of event and conversation waves; none without a map.
InteractableAlly* CurrentInteractableAlly();
// LevelManager.Victory, Defeat and StartHordeEvent; nothing without a driver.
void Victory();
void Defeat(bool surrendered, bool forceQuit);
void StartHordeEvent(std::function<void()> victoryAction, std::function<void()> defeatAction);

}  // namespace BattleQueries
}  // namespace Valdrenn
