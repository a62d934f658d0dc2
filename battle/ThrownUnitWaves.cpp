/*
 * Lets a thrown unit join the battle in progress: the test for a running wave also gates the
 * adoption, so both rest on the level manager's state.
 */
#include "battle/ThrownUnitWaves.h"

#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/units/Unit.h"

namespace Valdrenn {

bool ThrownUnitWaves::WaveRunning()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->CurrentMap && levels->CurrentWave && levels->ActiveWaveCoroutine.running();
}

void ThrownUnitWaves::AdoptAndSpawn(Unit& unit, const glm::vec3& position)
{
    LevelManager* levels = LevelManager::Instance();
    TeamManager* teams = TeamManager::Instance();
    if (!WaveRunning() || teams == nullptr) return;
    Wave* wave = levels->CurrentWave.get();
    // The team and first set-up come before the placement, as for the wave's own units.
    Wave::SetUnit(wave, unit, teams->EnemyTeam());
    wave->SpawnUnit(unit, position);
}

}  // namespace Valdrenn
