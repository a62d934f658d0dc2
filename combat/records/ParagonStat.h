// Unit stats gained per paragon attribute point (design data of the game
// configuration's paragon table).
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>

namespace Valdrenn {

// The paragon attribute; the comment names the unit stat it raises.
enum class ParagonStatsTypes : std::int32_t {
    DamagePercentage = 0,   // DamageBonusPercentage
    Health = 1,             // MaxHealth
    HealthPercentage = 2,   // MaxHealthBonusPercentage
    MaxEnergy = 3,          // MaxEnergy
    EnergyRegen = 4,        // EnergyRegen
    HealthRegen = 5,        // HealthRegen
    Armor = 6,              // Armor
    ArmorPercentage = 7,    // ArmorBonusPercentage
    Shield = 8,             // MaxShield
    ShieldPercentage = 9,   // MaxShieldBonusPercentage
    MovementSpeedPercentage = 10,   // MovementSpeedBonusPercentage
    FireRatePercentage = 11,        // FireRateBonusPercentage
    CriticalChancePercentage = 12,  // CriticalChanceBonusPercentage
    CriticalDamagePercentage = 13,  // CriticalDamageBonusPercentage
    MagicFind = 14,                 // MagicFindPercentage
};
BOOST_DESCRIBE_ENUM(ParagonStatsTypes, DamagePercentage, Health, HealthPercentage, MaxEnergy, EnergyRegen,
                    HealthRegen, Armor, ArmorPercentage, Shield, ShieldPercentage, MovementSpeedPercentage,
                    FireRatePercentage, CriticalChancePercentage, CriticalDamagePercentage, MagicFind)

struct ParagonStat {
    std::int32_t Limit = 0;  // 0: no limit
    float IncreasePerLevel = 0;
    friend bool operator==(const ParagonStat&, const ParagonStat&) = default;
};
BOOST_DESCRIBE_STRUCT(ParagonStat, (), (Limit, IncreasePerLevel))

}  // namespace Valdrenn

// Type tables built once, in ParagonStat.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ParagonStat)
