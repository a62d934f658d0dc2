// Wave: one wave placed in a battle map, in play order in Map::Waves. What
// the map load reads and sets so far: its kind, its objective and horde
// references, the objective object spawned for it, the point where its
// units gather, and the clean-up and first generation hooks. The wave run
// itself (spawning, objectives, the close of a wave) joins with the wave
// code. Main thread only.
#pragma once

#include "battle/BattleIds.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Valdrenn {

class CollectTarget;
class Team;
class Unit;

class Wave final : public engine::Component {
public:
    // The kind of the wave: one of the values in WaveTypes
    // (combat/weapons/WeaponUnitBehavior.h).
    std::int32_t WaveType = 2;
    // The wave's objective and horde in LevelManagerData (0: none).
    VelkoCollectId CollectId;
    VelkoHordeId HordeId;
    // The objective object spawned for this wave while the map loads.
    engine::Ref<Valdrenn::CollectTarget> CollectTarget;
    // Where the wave's units gather; the arena opponent spawns there.
    engine::Ref<engine::Transform> MoveTarget;

    // Stops what the wave started and forgets its units; safe to call when
    // the wave never ran.
    void Cleanup();
    // Prepares the wave before its first run; `waveType` is the kind it is
    // generated for. Nothing to prepare yet: ends in its first step.
    engine::Routine GenerateWave(std::int32_t waveType);

    // Puts `unit` into the battle: names it after the wave, moves it to
    // `team` (none: no team) and initialises it when it is new.
    static void SetUnit(Wave* wave, Unit& unit, std::shared_ptr<Team> team);

    // "Wave <name> (<type>)".
    std::string ToString() const;
};

}  // namespace Valdrenn
