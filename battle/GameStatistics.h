// GameStatistics: the running figures of one battle. The hero's recording
// listeners (Unit::StartRecordUnitStats) fill the combat counters; the
// stage driver fills EnemyKilled and CombatTime when it takes the figures
// and adds the battle to the player's lifetime totals. A plain value
// record: every field starts at 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Valdrenn {

struct UserDataSaveData;

struct GameStatistics {
    // Enemies killed on the map.
    std::int32_t EnemyKilled = 0;
    // The hero's weapon impacts: damage plus what shields absorbed, summed.
    float DamageDealt = 0;
    // Damage the hero took after its shield.
    float DamageTaken = 0;
    // Health increases plus heals received that are not wave heals.
    float HealthRegenerated = 0;
    // Energy increases.
    float EnergyRegenerated = 0;
    // What the hero's shield absorbed.
    float DamageTakenWithShield = 0;
    // Weapon shots (one per projectile fired).
    std::int32_t ShotsFired = 0;
    // Seconds of combat in the battle.
    float CombatTime = 0;
    // The largest single impact dealt and hit taken (damage plus shield part).
    float HighestDamageDealt = 0;
    float HighestDamageTaken = 0;

    // Adds this battle to the lifetime totals of `userData`: kills, damage
    // dealt and taken, combat time and shots are summed; the highest-damage
    // records (truncated to whole numbers) rise when beaten, the "New" pair
    // only for battles within 25 levels of `averagePlayerLevel`. A
    // non-finite figure is left out, never converted. Without a level (no
    // hero) the "New" pair is left alone. The caller stores the record.
    void AddToUserData(UserDataSaveData& userData, std::optional<std::int32_t> averagePlayerLevel,
                       std::int32_t stageLevel) const;

    // "EnemyKilled: 3, DamageDealt: 12.5, ..." over the first eight fields.
    std::string ToString() const;
};

}  // namespace Valdrenn
