// ProjectileSkill<T>: a skill on the ability base that fires projectiles and
// spawns area effects through the projectile helpers (IProjectileAbility):
// its spell numbers, templates and sounds come from its talent and rune as
// for the weapon attacks. The throw and shot skills derive from it and
// override the set-ups, calling these first. Main thread only.
#pragma once

#include "abilities/UnitAbility.h"
#include "combat/projectiles/ProjectileAbility.h"

#include <memory>
#include <vector>

namespace Valdrenn {

class ProjectileSkillBase : public UnitAbility, public IProjectileAbility {
public:
    // ---- IProjectileAbility ----
    UnitAbility* Ability() override { return this; }
    Valdrenn::Unit* AbilityOwner() const override { return Owner(); }
    Valdrenn::Unit* AbilityTarget() const override { return GetActualTarget(); }
    ProjectileSpellValues SpellValues() const override;
    engine::AssetReferenceGameObjectPtr ProjectileTemplate() const override;
    engine::AssetReferenceGameObjectPtr AreaEffectTemplate() const override;
    engine::AssetReferenceGameObjectPtr MuzzleFlashTemplate() const override;
    // The shell of the owner's default attack's spawn assets.
    engine::AssetReferenceGameObjectPtr EjectedShellTemplate() const override;
    std::vector<VelkoAudioId> SpawnAudios() const override;
    float GetCritBonus() const override { return 0; }
    using UnitAbility::GetImpactAssets;
    // The ability's impact set (rune override first) for the projectile.
    const ImpactAssets* GetImpactAssets(const ProjectileData* data) override;

protected:
    // The ability base's projectile and area records, which the kinds'
    // set-ups start from.
    std::shared_ptr<ProjectileData> BaseProjectileData(HeroProjectile& projectile);
    std::shared_ptr<AreaEffectData> BaseAreaEffectData(AreaEffect& effect, HeroProjectile* projectile);

private:
    ImpactAssets _impactAssets;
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
