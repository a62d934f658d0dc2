// ProjectileSkillT: a skill that spawns projectiles or area effects through
// the ability projectile helpers (AbilityProjectiles). The ability base
// answers what the helpers read of a firing ability from the skill's spell
// values and asset references; the kinds override the set-ups (calling the
// base first). Used by the take-cover aura, the flashbang, the healing aura and
// the poison cloud. Main thread only.
#pragma once

#include "abilities/UnitAbility.h"
#include "combat/projectiles/ProjectileAbility.h"
#include "platform/engine/assets/AssetReference.h"

#include <memory>

namespace Valdrenn {

// Kept as the name these skills derive from; the ability base answers the
// projectile helpers itself.
template <class TTalent>
class ProjectileSkillT : public UnitAbilityT<TTalent> {};

}  // namespace Valdrenn
