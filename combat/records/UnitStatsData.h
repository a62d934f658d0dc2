// UnitStatsData: every combat number of a unit (damage ranges, attribute
// maxima and regeneration, speed, criticals, armour, resistances and the
// percent bonuses the stat computation folds in at its end), with its
// arithmetic and the rule that applies one stat boost. A value record held
// twice per unit kind in design data and by every unit. Main thread only.
#pragma once

#include "combat/Fwd.h"
#include "platform/serializer/Describe.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace Valdrenn {

enum class StatsBoostTypes : std::int32_t {
    ItemLevel = 0,
    Damage = 1,
    SkillDamage = 2,
    MovementSpeed = 3,
    FireRate = 4,
    Health = 5,
    EnergyRegen = 6,
    HealthRegen = 7,
    CriticalChance = 8,
    CriticalDamage = 9,
    Shield = 10,
    Ammo = 11,
    Range = 12,
    GoldFind = 13,
    MagicFind = 14,
    Energy = 15,
    Armor = 16,
    FireResistance = 17,
    PoisonResistance = 18,
    BleedResistance = 19,
    SkillResistance = 20,
};
BOOST_DESCRIBE_ENUM(StatsBoostTypes, ItemLevel, Damage, SkillDamage, MovementSpeed, FireRate, Health, EnergyRegen,
                    HealthRegen, CriticalChance, CriticalDamage, Shield, Ammo, Range, GoldFind, MagicFind, Energy, Armor,
                    FireResistance, PoisonResistance, BleedResistance, SkillResistance)

// How a boost value applies: an amount, a fraction of the base, a fraction
// of the total.
enum class BoostType : std::int32_t { Flat = 0, PercentageBase = 1, PercentageTotal = 2 };
BOOST_DESCRIBE_ENUM(BoostType, Flat, PercentageBase, PercentageTotal)


struct UnitStatsData {
    glm::vec2 MinMaxDamage{0.0f};
    glm::vec2 MinMaxSkillDamage{0.0f};
    float MaxHealth = 0;
    float MaxShield = 0;
    float MaxEnergy = 0;
    float EnergyRegen = 0;
    float HealthRegen = 0;
    float MovementSpeed = 0;
    float FireRate = 0;
    float CriticalChance = 0;  // fraction
    float CriticalDamage = 0;
    float Armor = 0;
    float FireResistance = 0;    // fraction
    float PoisonResistance = 0;  // fraction
    float BleedResistance = 0;   // fraction
    float SkillResistance = 0;   // chance (fraction) to resist a new harmful status effect
    float WeaponFireRate = 0;
    float AttackRange = 0;
    float AttackSafeDistance = 0;
    float ExtraBulletTravelDistance = 0;
    // Percent values (10 means +10 %).
    float DamageBonusPercentage = 0;
    float FireRateBonusPercentage = 0;
    float MovementSpeedBonusPercentage = 0;
    float CriticalChanceBonusPercentage = 0;
    float CriticalDamageBonusPercentage = 0;
    float ArmorBonusPercentage = 0;
    float SkillDamageBonusPercentage = 0;
    float MaxHealthBonusPercentage = 0;
    float MaxEnergyBonusPercentage = 0;
    float MaxShieldBonusPercentage = 0;
    float EnergyRegenBonusPercentage = 0;
    float HealthRegenBonusPercentage = 0;
    float FireResistanceBonusPercentage = 0;
    float PoisonResistanceBonusPercentage = 0;
    float BleedResistanceBonusPercentage = 0;
    float SkillResistanceBonusPercentage = 0;
    float MagicFindPercentage = 0;
    std::int32_t DamageReduction = 0;     // flat damage removed from each hit
    float DamageReductionPercentage = 0;  // fraction of each hit removed
    float DOTMultiplier = 0;
    float SkillDamageFactor = 0;

    friend bool operator==(const UnitStatsData&, const UnitStatsData&) = default;

    // Field by field.
    friend UnitStatsData operator+(const UnitStatsData& a, const UnitStatsData& b);
    UnitStatsData& operator+=(const UnitStatsData& b) { return *this = *this + b; }
    // Every field times f, except the resistances, their bonus percentages,
    // MagicFindPercentage and DOTMultiplier, which are 0 in the result;
    // DamageReduction is scaled as a float and truncated.
    friend UnitStatsData operator*(const UnitStatsData& a, float f);

    float DamagePerSecond() const;
    // Fraction of damage the armour removes against an attacker of `unit`'s
    // level (without a unit: the player's current story stage level; at
    // least 1); 0 for penetration at or above the armour and for unusable
    // design constants.
    float GetArmorMitigation(const Unit* unit, float ignoreFlatArmor, float ignoreArmorPercentage) const;
    float EffectiveHealth() const;

    // Adds one stat boost of `value` to `stats` by `statsBoostType` and
    // `boostType`. `PercentageBase` reads `unit`'s design-data base stats and
    // level scaling (nothing is added where that needs a unit and there is
    // none). `PercentageTotal` and the kinds without a rule change nothing.
    static void ApplyStats(const Unit* unit, float value, BoostType boostType, StatsBoostTypes statsBoostType,
                           UnitStatsData& stats);
    // The same with the base stats and scaling given directly.
    static void ApplyStats(const UnitStatsData& baseStats, float baseDamageScale, float baseHealthScale,
                           float armorFromCurve, float value, BoostType boostType, StatsBoostTypes statsBoostType,
                           UnitStatsData& stats);
};
BOOST_DESCRIBE_STRUCT(UnitStatsData, (),
                      (MinMaxDamage, MinMaxSkillDamage, MaxHealth, MaxShield, MaxEnergy, EnergyRegen, HealthRegen,
                       MovementSpeed, FireRate, CriticalChance, CriticalDamage, Armor, FireResistance, PoisonResistance,
                       BleedResistance, SkillResistance, WeaponFireRate, AttackRange, AttackSafeDistance,
                       ExtraBulletTravelDistance, DamageBonusPercentage, FireRateBonusPercentage,
                       MovementSpeedBonusPercentage, CriticalChanceBonusPercentage, CriticalDamageBonusPercentage,
                       ArmorBonusPercentage, SkillDamageBonusPercentage, MaxHealthBonusPercentage,
                       MaxEnergyBonusPercentage, MaxShieldBonusPercentage, EnergyRegenBonusPercentage,
                       HealthRegenBonusPercentage, FireResistanceBonusPercentage, PoisonResistanceBonusPercentage,
                       BleedResistanceBonusPercentage, SkillResistanceBonusPercentage, MagicFindPercentage,
                       DamageReduction, DamageReductionPercentage, DOTMultiplier, SkillDamageFactor))

}  // namespace Valdrenn

// Type tables built once, in UnitStatsData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::UnitStatsData)
