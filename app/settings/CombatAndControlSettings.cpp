// The type tables of the combat, movement, joystick and graphics settings, and
// the default beneficial effects.
#include "app/settings/GameCombatSettings.h"
#include "app/settings/GameGraphicsSettings.h"
#include "app/settings/GameJoystickSettings.h"
#include "app/settings/GameMovementSettings.h"
#include "combat/StatusEffectTypes.h"

namespace Valdrenn {

std::vector<std::string> DefaultBeneficialEffects() {
    namespace names = StatusEffectTypeNames;
    return {names::HealingOverTimeEffect, names::AttackBuffEffect, names::ImmunityEffect,
            names::FreeCastEffect,        names::ArmorBuffEffect,  names::DamageReductionEffect};
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::GameCombatSettings, Valdrenn::GameMovementSettings, Valdrenn::GameJoystickSettings, Valdrenn::GameGraphicsSettings)
