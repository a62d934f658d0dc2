// GameCombatSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "app/records/VelkoLocalizationId.h"
#include "combat/records/UnitAttributeType.h"
#include "framework/VelkoPair.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "app/records/Color.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// Default of a setting below; in app/gamedata/settings/GameSettings.cpp.
// Status-effect types that count as beneficial (registered type names).
std::vector<std::string> DefaultBeneficialEffects();

// Combat, units and status effects.
struct GameCombatSettings {
    // share of the hero's health healed after each wave; 0 switches it off
    float HealFactorPerWave = 1.0f;
    // factor of the shield restored per wave
    float ShieldFactorPerWave = 1.0f;
    // least distance between an enemy spawn point and the player
    float MinimumSpawnDistance = 4.0f;
    float PierceDamageReduction = 0.9f;
    // damage reduction per repeated hit of one firing, in percent (25 = a quarter; 100 = all): the k-th hit of
    // one firing loses k x this percentage, limited to 0..100 %. Always read as a percentage, never as a fraction.
    float UniqueMultipleHitsReduction = 25.0f;
    // status-effect types that count as beneficial (cleanse, strip and dispel leave or take them accordingly)
    std::vector<std::string> BeneficialEffects = DefaultBeneficialEffects();
    // global cooldown in seconds after a unit casts
    float GlobalSpellCooldown = 0.33f;
    // armour mitigation base per stage level
    float ArmorPerStageLevel = 0.0f;
    // armour mitigation increase per stage-level step
    float ArmorIncreaseByStageLevelStep = 0.0f;
    // stage levels per step
    float ArmorStageLevelStep = 0.0f;
    // skill efficiency by weapon type
    std::map<WeaponTypes, float> WeaponSkillEfficiency;
    // selects the newer damage-per-second formula of unit stats
    bool UseNewDamageFormula = false;
    // extra damage share against a focused target group
    float FocusAdditionalDamage = 0.2f;
    // damage factor received by a unit without element
    float NeutralReceiveElementFactor = 1.2f;
    // damage factor dealt by a unit without element
    float NeutralDealingElementFactor = 0.8f;
    // damage factor against an element that resists
    float AttributeWeaknessFactor = 0.6f;
    // damage factor against an element that is weak
    float AttributeAdvantageFactor = 1.4f;
    // icon of each element
    std::optional<std::map<UnitAttributeType, AssetReference>> AttributeSymbol;
    // colour of each element
    std::optional<std::map<UnitAttributeType, Color>> AttributeColor;
    float EnergyAutoUpdateStartDelay = 0.1f;
    float HealthAutoUpdateStartDelayAlwaysRegen = 0.01f;
    float HealthAutoUpdateStartDelay = 1.0f;
    // health regeneration factor out of combat
    float HealthRegenOutOfCombatMultiplier = 1.0f;
    // energy regeneration factor out of combat
    float EnergyRegenOutOfCombatMultiplier = 1.0f;
    // seconds after the last combat action from which a unit is out of combat
    float OutOfCombatTime = 3.0f;
    // seconds between heal-over-time ticks
    float HealingOverTimeHealInterval = 0.5f;
    // seconds between poison ticks
    float PoisonInterval = 0.5f;
    // seconds between bleed ticks
    float BleedInterval = 0.5f;
    // seconds between burn ticks
    float BurnInterval = 0.5f;
    // strength factor of each status-effect type (damage over time, descriptions)
    std::map<std::string, float> AbilityEffectFactors;
    // status icon of each status-effect type
    std::map<std::string, AssetReference> AbilityEffectIcons;
    // colour of each status-effect type
    std::map<std::string, Color> AbilityEffectColors;
    // floating text shown for each status-effect type
    std::optional<std::map<std::string, std::string>> StatusEffectText;
    // seconds before a dead unit is released
    float UnitDelayDestroyTime = 4.0f;
    // seconds before a dead unit is released once the wave has ended
    float UnitDelayDestroyTimeWaveEnded = 2.0f;
};
BOOST_DESCRIBE_STRUCT(GameCombatSettings, (), (HealFactorPerWave, ShieldFactorPerWave, MinimumSpawnDistance, PierceDamageReduction, UniqueMultipleHitsReduction, BeneficialEffects, GlobalSpellCooldown, ArmorPerStageLevel, ArmorIncreaseByStageLevelStep, ArmorStageLevelStep, WeaponSkillEfficiency, UseNewDamageFormula, FocusAdditionalDamage, NeutralReceiveElementFactor, NeutralDealingElementFactor, AttributeWeaknessFactor, AttributeAdvantageFactor, AttributeSymbol, AttributeColor, EnergyAutoUpdateStartDelay, HealthAutoUpdateStartDelayAlwaysRegen, HealthAutoUpdateStartDelay, HealthRegenOutOfCombatMultiplier, EnergyRegenOutOfCombatMultiplier, OutOfCombatTime, HealingOverTimeHealInterval, PoisonInterval, BleedInterval, BurnInterval, AbilityEffectFactors, AbilityEffectIcons, AbilityEffectColors, StatusEffectText, UnitDelayDestroyTime, UnitDelayDestroyTimeWaveEnded))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameCombatSettings)
