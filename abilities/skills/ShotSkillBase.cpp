// The projectile side of the throw and shot skills.
#include "abilities/skills/ShotSkillBase.h"

#include "app/SubsystemSeams.h"
#include "combat/CombatSeams.h"
#include "combat/units/Unit.h"

namespace Valdrenn {

engine::AssetReferenceGameObjectPtr SkillTemplate(const AssetReference& reference)
{
    if (!reference.RuntimeKeyIsValid()) return nullptr;
    return std::make_shared<engine::AssetReferenceGameObject>(reference.AssetGUID);
}

bool SkillInArena() { return Subsystem<IUnitBattleContext>().InArena(); }

ProjectileSpellValues ProjectileSkillBase::SpellValues() const
{
    return {SpellInfo.ProjectileSpeed, SpellInfo.SpellDuration, SpellInfo.SpellValue,
            SpellInfo.AreaEffectSize,  SpellInfo.ImpactRadius,  SpellInfo.Ticks};
}

engine::AssetReferenceGameObjectPtr ProjectileSkillBase::ProjectileTemplate() const
{
    return SkillTemplate(ProjectileAssetReference());
}

engine::AssetReferenceGameObjectPtr ProjectileSkillBase::AreaEffectTemplate() const
{
    return SkillTemplate(AreaEffectAssetReference());
}

engine::AssetReferenceGameObjectPtr ProjectileSkillBase::MuzzleFlashTemplate() const
{
    return SkillTemplate(MuzzleFlashAssetReference());
}

engine::AssetReferenceGameObjectPtr ProjectileSkillBase::EjectedShellTemplate() const
{
    const Valdrenn::Unit* owner = Owner();
    const UnitAbility* attack = owner != nullptr ? owner->DefaultAbility.get() : nullptr;
    return attack != nullptr ? SkillTemplate(attack->SpawnAssets().EjectedShellAssetReference) : nullptr;
}

std::vector<VelkoAudioId> ProjectileSkillBase::SpawnAudios() const { return SpawnAssets().SpawnAudios; }

std::shared_ptr<ProjectileData> ProjectileSkillBase::BaseProjectileData(HeroProjectile& projectile)
{
    return IProjectileAbility::SetupProjectileData(projectile);
}

std::shared_ptr<AreaEffectData> ProjectileSkillBase::BaseAreaEffectData(AreaEffect& effect, HeroProjectile* projectile)
{
    return IProjectileAbility::SetupAreaEffectData(effect, projectile);
}

const ImpactAssets* ProjectileSkillBase::GetImpactAssets(const ProjectileData* data)
{
    const VelkoImpactAssetData from = GetImpactAssets(static_cast<const void*>(data));
    _impactAssets.UnitHumanImpactAssetReference = SkillTemplate(from.UnitHumanImpactAssetReference);
    _impactAssets.UnitHumanImpactAudios = from.UnitHumanImpactAudios;
    _impactAssets.UnitZombieImpactAssetReference = SkillTemplate(from.UnitZombieImpactAssetReference);
    _impactAssets.UnitZombieImpactAudios = from.UnitZombieImpactAudios;
    _impactAssets.OtherImpactAssetReference = SkillTemplate(from.OtherImpactAssetReference);
    _impactAssets.OtherImpactAudios = from.OtherImpactAudios;
    _impactAssets.NullImpactAssetReference = SkillTemplate(from.NullImpactAssetReference);
    _impactAssets.NullImpactAudios = from.NullImpactAudios;
    return &_impactAssets;
}

}  // namespace Valdrenn
