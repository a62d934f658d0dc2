/*
 * Folds one battle's figures into the player's lifetime record and formats them as a line of text.
 * Sums and records are guarded differently: float totals skip non-finite values, while the highest
 * hits are first cut to whole numbers and skipped when they do not fit 32 bits.
 */
#include "battle/GameStatistics.h"

#include "platform/system/NumberFormat.h"
#include "playerdata/UserDataSaveData.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace Valdrenn {

namespace {

// Truncation towards zero; none for a non-finite value or one outside the
// 32-bit range, which must never reach the integer conversion.
std::optional<std::int32_t> Truncated(float value)
{
    // The upper bound is excluded because 2147483647 has no exact float and would round up to
    // 2147483648; the lower bound is exact and allowed.
    if (!std::isfinite(value) || value >= 2147483648.0f || value < -2147483648.0f) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// A single NaN added to a lifetime total would keep it NaN for good.
void AddFinite(float& total, float value)
{
    if (std::isfinite(value)) {
        total += value;
    }
}

}  // namespace

void GameStatistics::AddToUserData(UserDataSaveData& userData, std::optional<std::int32_t> averagePlayerLevel,
                                   std::int32_t stageLevel) const
{
    // Integer sums wrap in two's complement rather than overflowing.
    userData.StatsTotalZombieKilled = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(userData.StatsTotalZombieKilled) + static_cast<std::uint32_t>(EnemyKilled));
    AddFinite(userData.StatsTotalDamageDealt, DamageDealt);
    AddFinite(userData.StatsTotalDamageTaken, DamageTaken);
    AddFinite(userData.StatsTotalCombatTime, CombatTime);
    userData.StatsTotalShotsFired = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(userData.StatsTotalShotsFired) + static_cast<std::uint32_t>(ShotsFired));

    const std::optional<std::int32_t> dealt = Truncated(HighestDamageDealt);
    const std::optional<std::int32_t> taken = Truncated(HighestDamageTaken);
    // Whole numbers are compared: a hit of 812.9 becomes 812 and does not beat a stored 812.
    if (dealt && userData.StatsHighestDamageDealt < static_cast<float>(*dealt)) {
        userData.StatsHighestDamageDealt = static_cast<float>(*dealt);
    }
    if (taken && userData.StatsHighestDamageTaken < static_cast<float>(*taken)) {
        userData.StatsHighestDamageTaken = static_cast<float>(*taken);
    }
    // Subtracts in 64 bits so that extreme levels cannot overflow. With an average level of 40,
    // stage 65 still counts and stage 66 does not.
    if (!averagePlayerLevel || std::llabs(static_cast<long long>(*averagePlayerLevel) - stageLevel) > 25) {
        return;
    }
    if (dealt && userData.StatsHighestDamageDealtNew < *dealt) {
        userData.StatsHighestDamageDealtNew = *dealt;
    }
    if (taken && userData.StatsHighestDamageTakenNew < *taken) {
        userData.StatsHighestDamageTakenNew = *taken;
    }
}

std::string GameStatistics::ToString() const
{
    using engine::FormatNumber;
    return "EnemyKilled: " + FormatNumber(EnemyKilled) + ", DamageDealt: " + FormatNumber(DamageDealt) +
           ", DamageTaken: " + FormatNumber(DamageTaken) + ", HealthRegenerated: " + FormatNumber(HealthRegenerated) +
           ", EnergyRegenerated: " + FormatNumber(EnergyRegenerated) +
           ", DamageTakenWithShield: " + FormatNumber(DamageTakenWithShield) +
           ", ShotsFired: " + FormatNumber(ShotsFired) + ", CombatTime: " + FormatNumber(CombatTime);
}

}  // namespace Valdrenn
