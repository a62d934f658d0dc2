// The type tables of the combat, movement, joystick and graphics settings, and
// the default beneficial effects.
#include "app/gamedata/settings/GameCombatSettings.h"
#include "app/gamedata/settings/GameGraphicsSettings.h"
#include "app/gamedata/settings/GameJoystickSettings.h"
#include "app/gamedata/settings/GameMovementSettings.h"
#include "combat/records/StatusEffectTypes.h"

namespace Valdrenn {

std::vector<std::string> DefaultBeneficialEffects() {
    namespace names = StatusEffectTypeNames;
    return {names::HealingOverTimeEffect, names::AttackBuffEffect, names::ImmunityEffect,
            names::FreeCastEffect,        names::ArmorBuffEffect,  names::DamageReductionEffect};
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::GameCombatSettings, Valdrenn::GameMovementSettings, Valdrenn::GameJoystickSettings, Valdrenn::GameGraphicsSettings)
