// GameStatistics: the running figures of one battle. The hero's recording
// listeners (Unit::StartRecordUnitStats) fill the combat counters; the
// stage driver fills EnemyKilled and CombatTime when it takes the figures.
// A plain value record: every field starts at 0.
#pragma once

#include <cstdint>

namespace Valdrenn {

struct GameStatistics {
    // Seconds of combat in the battle.
    float CombatTime = 0;
    // Enemies killed on the map.
    std::int32_t EnemyKilled = 0;
    // The hero's weapon impacts: damage plus what shields absorbed, summed,
    // and the largest single one.
    float DamageDealt = 0;
    float HighestDamageDealt = 0;
    // Damage the hero took after its shield, what its shield absorbed, and
    // the largest single hit (both parts).
    float DamageTaken = 0;
    float DamageTakenWithShield = 0;
    float HighestDamageTaken = 0;
    // Health increases plus heals received that are not wave heals.
    float HealthRegenerated = 0;
    // Energy increases.
    float EnergyRegenerated = 0;
    // Weapon shots (one per projectile fired).
    std::int32_t ShotsFired = 0;
};

}  // namespace Valdrenn
