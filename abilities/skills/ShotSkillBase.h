// ProjectileSkill<T>: a skill on the ability base that fires projectiles and
// spawns area effects through the projectile helpers (IProjectileAbility,
// implemented by the ability base): its spell numbers, templates and sounds
// come from its talent and rune as for the weapon attacks. The throw and shot skills derive from it and
// override the set-ups, calling these first. Main thread only.
#pragma once

#include "abilities/UnitAbility.h"
#include "combat/projectiles/ProjectileAbility.h"

#include <memory>
#include <vector>

namespace Valdrenn {

class ProjectileSkillBase : public UnitAbility {
protected:
    // The ability base's projectile and area records, which the kinds'
    // set-ups start from.
    std::shared_ptr<ProjectileData> BaseProjectileData(HeroProjectile& projectile);
    std::shared_ptr<AreaEffectData> BaseAreaEffectData(AreaEffect& effect, HeroProjectile* projectile);
};

template <class TTalent>
class ProjectileSkill : public ProjectileSkillBase {
public:
    // The talent as TTalent; none when it is of another class.
    std::shared_ptr<TTalent> TalentAction() const
    {
        return std::dynamic_pointer_cast<TTalent>(UnitAbility::TalentAction());
    }
};

// A template reference from a design-data asset reference; none when invalid.
engine::AssetReferenceGameObjectPtr SkillTemplate(const AssetReference& reference);
// Whether a map is loaded and runs the arena mode.
bool SkillInArena();

}  // namespace Valdrenn
