// The rune base: its description over the linked skill's numbers, the empty
// rune of the skill screens and the type tables of RuneAbilityTalentAction.h.
#include "abilities/RuneAbilityTalentAction.h"

// Builds the text the player reads for a rune, asking the rune for an override first and the
// linked skill for the remaining numbers. LinkedAbility has to be set before that, or the skill's
// placeholders are left unfilled. A rune kind with numbers of its own goes through WithOwnValues,
// which runs the base pass and then a second one. The empty rune copies its text and icon in while
// it is constructed.
VALDRENN_RECORD_TABLES(Valdrenn::RuneAbilityTalentAction, Valdrenn::EmptyRuneAbilityTalentAction,
                       Valdrenn::UnlockAbilities)

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/MenuSprites.h"

namespace Valdrenn {

std::string RuneAbilityTalentAction::TalentDescription() const
{
    return RuneDescriptionLocalized.GetDataDirect().first;
}

std::string RuneAbilityTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    // The cast gives null both for an unset link and for a talent that is not an ability, so one
    // test covers both.
    auto* ability = dynamic_cast<BaseAbilityTalentAction*>(LinkedAbility.get());
    if (ability == nullptr) {
        return ProcessDescriptions(text, levelOffset, DescriptionValues{});
    }
    using Getter = float (BaseAbilityTalentAction::*)(std::int32_t, std::int32_t);
    struct Standard {
        const char* placeholder;
        SkillBoostTypes kind;
        Getter getter;
    };
    // Each row ties a placeholder to the kind that finds its override and record, and to the
    // getter used without an override. Names may differ: {SpellValue} goes with Damage.
    static constexpr Standard kStandard[] = {
        {"{PowerCost}", SkillBoostTypes::PowerCost, &BaseAbilityTalentAction::GetPowerCost},
        {"{CastTime}", SkillBoostTypes::CastTime, &BaseAbilityTalentAction::GetCastTime},
        {"{Cooldown}", SkillBoostTypes::Cooldown, &BaseAbilityTalentAction::GetCooldown},
        {"{StartCooldown}", SkillBoostTypes::StartCooldown, &BaseAbilityTalentAction::GetStartCooldown},
        {"{Range}", SkillBoostTypes::Range, &BaseAbilityTalentAction::GetRange},
        {"{SpellValue}", SkillBoostTypes::Damage, &BaseAbilityTalentAction::GetSpellValue},
        {"{SpellDuration}", SkillBoostTypes::Duration, &BaseAbilityTalentAction::GetSpellDuration},
        {"{ProjectileSpeed}", SkillBoostTypes::ProjectileSpeed, &BaseAbilityTalentAction::GetProjectileSpeed},
        {"{AreaEffectSize}", SkillBoostTypes::AreaEffectSize, &BaseAbilityTalentAction::GetAreaEffectSize},
        {"{ImpactRadius}", SkillBoostTypes::ImpactRadius, &BaseAbilityTalentAction::GetImpactRadius},
    };
    DescriptionNumbers numbers;
    const std::int32_t index = ability->TalentIndex();
    for (const Standard& entry : kStandard) {
        // The test is for presence, so an override of 0 still replaces the skill's value.
        const std::optional<float> overridden = GetOverrideValue(entry.kind, *ability);
        const float value = overridden ? *overridden : (ability->*entry.getter)(index, levelOffset);
        // Only the record's type is used, to choose between a plain number and a percentage.
        const TalentValueData* record = ability->RecordOf(entry.kind);
        numbers.emplace_back(entry.placeholder, value, record != nullptr ? record->Type : BoostType::Flat);
    }
    return ProcessDescriptions(text, levelOffset, numbers);
}

std::string RuneAbilityTalentAction::WithOwnValues(const std::string& text, std::int32_t levelOffset,
                                                   const DescriptionValues& values)
{
    // The qualified call skips virtual dispatch; an override that calls this method would
    // otherwise recurse without end.
    return ProcessDescriptions(RuneAbilityTalentAction::HandleRuntimeDescription(text, levelOffset), levelOffset,
                               values);
}

EmptyRuneAbilityTalentAction::EmptyRuneAbilityTalentAction()
{
    Id = 0;
    RuneName = "Empty";
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        if (const auto tree = data->TalentTree()) RuneDescriptionLocalized = tree->EmptyRuneLocalized;
    }
    if (AssetReference sprite = MenuSprites().Sprite(MenuSprite::EmptyRuneSlot); !sprite.AssetGUID.empty()) {
        RuneSpriteAssetReference.AssetGUID = std::move(sprite.AssetGUID);
    }
}

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(RuneAbilityTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(EmptyRuneAbilityTalentAction, TalentAction);
// The second registration lets a lookup through the rune registry find the type too; TypeName
// searches only the TalentAction one.
VALDRENN_REGISTER_TYPE(EmptyRuneAbilityTalentAction, RuneAbilityTalentAction);

}  // namespace Valdrenn
