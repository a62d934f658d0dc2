// Runes: optional modifiers of one skill, listed in the talent tree under the
// skill they belong to with the rule that unlocks them. A rune is shared
// design data: every ability that loads it reads the same object. It may
// replace the skill's assets, its description and any of its standard
// values; the rune kinds give their value overrides.
#pragma once

#include "abilities/TalentAction.h"
#include "framework/VelkoPair.h"
#include "platform/serializer/Describe.h"
#include "playerdata/LevelUnlock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class RuneAbilityTalentAction : public TalentAction, public ITalentActionId {
public:
    std::int32_t Id = 0;
    std::string RuneName;
    // The design text of the description (the localized one is shown).
    std::string RuneDescription;
    VelkoLocalizationId RuneDescriptionLocalized;
    AssetReference RuneSpriteAssetReference;
    Color RuneSpriteColor = Color::white();
    // The unlock rule taken from the talent-tree entry that lists the rune.
    LevelUnlock UnlockLevel;
    // The skill's talent the rune is linked to; set when the rune is
    // resolved (VelkoRuneId::GetData) and when an ability loads it, so the
    // last one wins (runes are shared). Not design data.
    std::shared_ptr<TalentAction> LinkedAbility;
    // Screens show the skill's description and then the rune's; false: the
    // rune's stands in for the skill's.
    bool AppendDescription = true;
    // Assets used instead of the skill's where set.
    std::optional<AssetReference> OverrideMuzzleFlashAssetReference;
    std::optional<AssetReference> OverrideProjectileAssetReference;
    std::optional<AssetReference> OverrideAreaEffectAssetReference;
    std::optional<VelkoImpactAssetData> OverrideImpactAssets;
    std::optional<VelkoSpawnAssetData> OverrideSpawnAssets;
    std::optional<VelkoCastAssetData> OverrideStartCastAbility;
    std::optional<VelkoCastAssetData> OverrideFinishCastAbility;

    // The rune's value of a standard kind for `talent`'s ability (the value
    // queries of the skill's spell info); none leaves the talent's value.
    // The base overrides nothing.
    virtual std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction& talent)
    {
        (void)kind, (void)talent;
        return std::nullopt;
    }

    std::int32_t TalentId() const override { return Id; }
    void SetTalentId(std::int32_t value) override { Id = value; }
    LevelUnlock GetUnlockLevel() const override { return UnlockLevel; }
    void SetUnlockLevel(const LevelUnlock& value) override { UnlockLevel = value; }
    // A rune has no display record of its own (the skill's shows its
    // numbers): an empty record, Id 0 and no LinkedTalent.
    UISpellInfo GetSkillInfo(bool fromMonster, std::int32_t unitLevel) override
    {
        (void)fromMonster, (void)unitLevel;
        return UISpellInfo{};
    }
    std::string TalentName() const override { return RuneName; }
    std::string TalentDescription() const override;
    VelkoLocalizationId TalentDescriptionLocalization() const override { return RuneDescriptionLocalized; }
    AssetReference TalentIconAssetReference() const override { return RuneSpriteAssetReference; }
    Color TalentIconColor() const override { return RuneSpriteColor; }
    // A rune always counts one point: its own numbers read at index 0.
    std::int32_t TalentSpent() const override { return 1; }
    // Linked to an ability talent: the ten standard placeholders with the
    // rune's overrides in place of the skill's values; otherwise only the
    // factor placeholders. The kinds then fill their own numbers.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

protected:
    // The base text, then the kind's own numbers.
    std::string WithOwnValues(const std::string& text, std::int32_t levelOffset, const DescriptionValues& values);
};
BOOST_DESCRIBE_STRUCT(RuneAbilityTalentAction, (TalentAction, ITalentActionId),
                      (Id, RuneName, RuneDescription, RuneDescriptionLocalized, RuneSpriteAssetReference,
                       RuneSpriteColor, UnlockLevel, AppendDescription, OverrideMuzzleFlashAssetReference,
                       OverrideProjectileAssetReference, OverrideAreaEffectAssetReference, OverrideImpactAssets,
                       OverrideSpawnAssets, OverrideStartCastAbility, OverrideFinishCastAbility))

// The rune of an empty rune slot on the skill screens (choosing it removes
// the skill's rune): Id 0, named "Empty", with the talent tree's empty-rune
// text id and the screen manager's empty-slot sprite, each left empty while
// the design data or the screen manager is missing. Nothing else differs
// from a plain rune.
class EmptyRuneAbilityTalentAction : public RuneAbilityTalentAction {
public:
    EmptyRuneAbilityTalentAction();
};
BOOST_DESCRIBE_STRUCT(EmptyRuneAbilityTalentAction, (RuneAbilityTalentAction), ())

// The runes one skill can take, each with its unlock rule, in unlock order.
struct UnlockAbilities {
    std::vector<VelkoCore::VelkoPair<LevelUnlock, std::shared_ptr<RuneAbilityTalentAction>>> Abilities;
};
BOOST_DESCRIBE_STRUCT(UnlockAbilities, (), (Abilities))

}  // namespace Valdrenn

// Type tables built once, in RuneAbilityTalentAction.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::RuneAbilityTalentAction, Valdrenn::EmptyRuneAbilityTalentAction,
                        Valdrenn::UnlockAbilities)
