// The projectile side of the throw and shot skills.
#include "abilities/skills/ShotSkillBase.h"
#include "battle/BattleQueries.h"

#include "app/SubsystemSeams.h"
#include "combat/units/Unit.h"

namespace Valdrenn {

// Turns design-data references into engine templates and gives the skills non-virtual access to
// the default projectile and area records, along with the arena check.
engine::AssetReferenceGameObjectPtr SkillTemplate(const AssetReference& reference)
{
    if (!reference.RuntimeKeyIsValid()) return nullptr;
    return std::make_shared<engine::AssetReferenceGameObject>(reference.AssetGUID);
}

bool SkillInArena() { return BattleQueries::InArena(); }

std::shared_ptr<ProjectileData> ProjectileSkillBase::BaseProjectileData(HeroProjectile& projectile)
{
    // The qualified call skips virtual dispatch; an unqualified one would re-enter the derived
    // override that called this helper and recurse without end.
    return IProjectileAbility::SetupProjectileData(projectile);
}

std::shared_ptr<AreaEffectData> ProjectileSkillBase::BaseAreaEffectData(AreaEffect& effect, HeroProjectile* projectile)
{
    return IProjectileAbility::SetupAreaEffectData(effect, projectile);
}

}  // namespace Valdrenn
