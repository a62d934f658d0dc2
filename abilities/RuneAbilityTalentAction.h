// Runes: optional modifiers of one skill, listed in the talent tree under the
// skill they belong to with the rule that unlocks them. A rune is shared
// design data: every ability that loads it reads the same object. It may
// replace the skill's assets, its description and any of its standard
// values; the rune kinds give their value overrides.
#pragma once

#include "abilities/TalentAction.h"
#include "framework/VelkoPair.h"
#include "platform/serializer/Describe.h"
#include "ui/LevelUnlock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Valdrenn {

class RuneAbilityTalentAction : public TalentAction, public ITalentActionId {
public:
    std::int32_t Id = 0;
    // The unlock rule taken from the talent-tree entry that lists the rune.
    LevelUnlock UnlockLevel;
    // The skill's talent the rune is linked to; set when the rune is
    // resolved (VelkoRuneId::GetData). Not design data.
    std::shared_ptr<TalentAction> LinkedAbility;
    // The rune's text goes under the skill's instead of replacing it.
    bool AppendDescription = false;
    // Assets used instead of the skill's where set.
    std::optional<AssetReference> OverrideMuzzleFlashAssetReference;
    std::optional<AssetReference> OverrideProjectileAssetReference;
    std::optional<AssetReference> OverrideAreaEffectAssetReference;
    std::optional<VelkoImpactAssetData> OverrideImpactAssets;
    std::optional<VelkoSpawnAssetData> OverrideSpawnAssets;
    std::optional<VelkoCastAssetData> OverrideStartCastAbility;
    std::optional<VelkoCastAssetData> OverrideFinishCastAbility;

    // The rune's value of a standard kind for `talent`'s ability; none
    // leaves the talent's value. The base overrides nothing.
    virtual std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
    {
        (void)kind, (void)talent;
        return std::nullopt;
    }

    std::int32_t TalentId() const override { return Id; }
    void SetTalentId(std::int32_t value) override { Id = value; }
};
BOOST_DESCRIBE_STRUCT(RuneAbilityTalentAction, (TalentAction, ITalentActionId),
                      (Id, UnlockLevel, AppendDescription, OverrideMuzzleFlashAssetReference,
                       OverrideProjectileAssetReference, OverrideAreaEffectAssetReference, OverrideImpactAssets,
                       OverrideSpawnAssets, OverrideStartCastAbility, OverrideFinishCastAbility))

// The runes one skill can take, each with its unlock rule, in unlock order.
struct UnlockAbilities {
    std::vector<VelkoCore::VelkoPair<LevelUnlock, std::shared_ptr<RuneAbilityTalentAction>>> Abilities;
};
BOOST_DESCRIBE_STRUCT(UnlockAbilities, (), (Abilities))

}  // namespace Valdrenn

// Type tables built once, in RuneAbilityTalentAction.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::RuneAbilityTalentAction, Valdrenn::UnlockAbilities)
