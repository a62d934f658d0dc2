// ProjectileSkillT: a skill that spawns projectiles or area effects through
// the ability projectile helpers (AbilityProjectiles). It answers what the
// helpers read of a firing ability from the skill's own spell values and
// asset references; the kinds override the set-ups (calling the base
// first). Used by the take-cover aura, the flashbang, the healing aura and
// the poison cloud. Main thread only.
#pragma once

#include "abilities/UnitAbility.h"
#include "combat/projectiles/ProjectileAbility.h"
#include "platform/engine/assets/AssetReference.h"

#include <memory>

namespace Valdrenn {

// The template of a design-data reference; none for an empty one.
inline engine::AssetReferenceGameObjectPtr SkillAssetTemplate(const AssetReference& reference)
{
    if (!reference.RuntimeKeyIsValid()) return nullptr;
    return std::make_shared<engine::AssetReferenceGameObject>(reference.AssetGUID);
}

template <class TTalent>
class ProjectileSkillT : public UnitAbilityT<TTalent>, public IProjectileAbility {
public:
    UnitAbility* Ability() override { return this; }
    Valdrenn::Unit* AbilityOwner() const override { return this->Owner(); }
    Valdrenn::Unit* AbilityTarget() const override { return this->GetActualTarget(); }
    ProjectileSpellValues SpellValues() const override
    {
        const UISpellInfo& spell = this->SpellInfo;
        return {spell.ProjectileSpeed, spell.SpellDuration, spell.SpellValue,
                spell.AreaEffectSize,  spell.ImpactRadius,  spell.Ticks};
    }
    engine::AssetReferenceGameObjectPtr ProjectileTemplate() const override
    {
        return SkillAssetTemplate(this->ProjectileAssetReference());
    }
    engine::AssetReferenceGameObjectPtr AreaEffectTemplate() const override
    {
        return SkillAssetTemplate(this->AreaEffectAssetReference());
    }
    engine::AssetReferenceGameObjectPtr MuzzleFlashTemplate() const override
    {
        return SkillAssetTemplate(this->MuzzleFlashAssetReference());
    }
    std::vector<VelkoAudioId> SpawnAudios() const override { return this->SpawnAssets().SpawnAudios; }
    float GetCritBonus() const override { return UnitAbility::GetCritBonus(); }
};

}  // namespace Valdrenn
