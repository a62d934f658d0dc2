// Registered type names of the status effects that design data lists by
// type (beneficial effects, immunities). Design data names a status-effect
// type by this text; the effect classes register under the same names.
#pragma once

namespace Valdrenn::StatusEffectTypeNames {

inline constexpr const char* HealingOverTimeEffect = "HealingOverTimeEffect";
inline constexpr const char* AttackBuffEffect = "AttackBuffEffect";
inline constexpr const char* ImmunityEffect = "ImmunityEffect";
inline constexpr const char* FreeCastEffect = "FreeCastEffect";
inline constexpr const char* ArmorBuffEffect = "ArmorBuffEffect";
inline constexpr const char* DamageReductionEffect = "DamageReductionEffect";

}  // namespace Valdrenn::StatusEffectTypeNames
