// The ability talent base: presentation, the standard values, the
// description and the information records for screens.
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "platform/engine/Debug.h"

#include <string>

namespace Valdrenn {

// A linked talent node wins as a whole over the ability's own fields, here and in the description,
// icon and colour getters below. There is no fallback per field: a node with an empty TalentName
// gives an empty name, not AbilityName.
std::string BaseAbilityTalentAction::TalentName() const
{
    const TalentNode* node = Node();
    return node != nullptr ? node->TalentName : AbilityName;
}

// Goes through TalentDescriptionLocalization, so the plain text and the localization id come from
// the same source, node or ability.
std::string BaseAbilityTalentAction::TalentDescription() const
{
    return TalentDescriptionLocalization().GetDataDirect().first;
}

VelkoLocalizationId BaseAbilityTalentAction::TalentDescriptionLocalization() const
{
    const TalentNode* node = Node();
    return node != nullptr ? node->TalentDescriptionLocalized : AbilityDescriptionLocalized;
}

AssetReference BaseAbilityTalentAction::TalentIconAssetReference() const
{
    const TalentNode* node = Node();
    return node != nullptr ? node->TalentIconAddressables : IconAssetReference;
}

Color BaseAbilityTalentAction::TalentIconColor() const
{
    const TalentNode* node = Node();
    return node != nullptr ? node->TalentIconColor : IconColor;
}

// Reached when a talent kind does not override it. It grants nothing and returns normally, so the
// log entry is the only sign that the unit got no ability.
void BaseAbilityTalentAction::GiveAbility(Unit& unit, std::int32_t talentSpent)
{
    (void)unit, (void)talentSpent;
    engine::Debug::LogError("[BaseAbilityTalentAction.GiveAbility] The ability talent " + std::to_string(AbilityId) + " (" +
                            TypeName() + ") names no ability kind; nothing is granted. Use a skill or weapon-attack "
                            "talent kind in the design data.");
}

// Only logs; stopping the grant is left to the caller.
void BaseAbilityTalentAction::LogUnsharedTalent() const
{
    engine::Debug::LogError("[BaseAbilityTalentAction.LoadAbility] The ability talent " + std::to_string(AbilityId) +
                            " is not held by a shared pointer; clone it for the unit before granting its ability.");
}

// The one mapping from boost kind to design record, which GetSkillBaseValue relies on. Two names
// differ: Damage reads SpellValue and Duration reads SpellDuration. The pointer leads into this
// object, so it must not outlive the talent.
const TalentValueData* BaseAbilityTalentAction::RecordOf(SkillBoostTypes kind) const
{
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // without a record.
    switch (kind) {
    case SkillBoostTypes::Damage: return &SpellValue;
    case SkillBoostTypes::Duration: return &SpellDuration;
    case SkillBoostTypes::Range: return &Range;
    case SkillBoostTypes::Cooldown: return &Cooldown;
    case SkillBoostTypes::CastTime: return &CastTime;
    case SkillBoostTypes::PowerCost: return &PowerCost;
    case SkillBoostTypes::ProjectileSpeed: return &ProjectileSpeed;
    case SkillBoostTypes::StartCooldown: return &StartCooldown;
    case SkillBoostTypes::Tick: return &Tick;
    case SkillBoostTypes::AreaEffectSize: return &AreaEffectSize;
    case SkillBoostTypes::ImpactRadius: return &ImpactRadius;
    }
    // Reached for a value that matches no case; GetSkillBaseValue turns the null into 0.
    return nullptr;
}

// The record's number before perks. Index and offset are simply added: index 2 with offset 1 reads
// the value at index 3.
float BaseAbilityTalentAction::GetSkillBaseValue(SkillBoostTypes kind, std::int32_t talentIndex,
                                                 std::int32_t levelOffset) const
{
    const TalentValueData* record = RecordOf(kind);
    return record != nullptr ? record->GetValue(talentIndex + levelOffset, nullptr) : 0.0f;
}

// baseValue is added before the perk step, so perks act on the sum: a record value of 10 with a
// baseValue of 5 hands 15 to GetSkillPerkValue.
float BaseAbilityTalentAction::GetSkillBaseAndPerkValue(SkillBoostTypes kind, float baseValue, std::int32_t talentIndex,
                                                        std::int32_t levelOffset)
{
    return GetSkillPerkValue(GetSkillBaseValue(kind, talentIndex, levelOffset) + baseValue, kind);
}

// Each getter folds the offset into the index and passes 0 on. The result is the same because
// GetSkillBaseValue uses only their sum: index 2 and offset 1 arrive as 3 and 0. The signatures
// must stay alike, since BuildSkillInfo takes these getters through one member pointer type.
#define VALDRENN_SKILL_GETTER(Getter, Kind)                                                        \
    float BaseAbilityTalentAction::Getter(std::int32_t talentIndex, std::int32_t levelOffset)     \
    {                                                                                              \
        return GetSkillBaseAndPerkValue(SkillBoostTypes::Kind, 0, talentIndex + levelOffset, 0); \
    }
VALDRENN_SKILL_GETTER(GetSpellValue, Damage)
VALDRENN_SKILL_GETTER(GetSpellDuration, Duration)
VALDRENN_SKILL_GETTER(GetTicks, Tick)
VALDRENN_SKILL_GETTER(GetRange, Range)
VALDRENN_SKILL_GETTER(GetCooldown, Cooldown)
VALDRENN_SKILL_GETTER(GetStartCooldown, StartCooldown)
VALDRENN_SKILL_GETTER(GetCastTime, CastTime)
VALDRENN_SKILL_GETTER(GetPowerCost, PowerCost)
VALDRENN_SKILL_GETTER(GetProjectileSpeed, ProjectileSpeed)
VALDRENN_SKILL_GETTER(GetAreaEffectSize, AreaEffectSize)
VALDRENN_SKILL_GETTER(GetImpactRadius, ImpactRadius)
#undef VALDRENN_SKILL_GETTER

std::string BaseAbilityTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    // Every number is read at the same talent index and offset, perks included, so one text never
    // mixes levels. The record's Type travels with its number for ProcessDescriptions.
    const std::int32_t index = TalentIndex();
    const DescriptionNumbers numbers = {
        {"{PowerCost}", GetPowerCost(index, levelOffset), PowerCost.Type},
        {"{CastTime}", GetCastTime(index, levelOffset), CastTime.Type},
        {"{Cooldown}", GetCooldown(index, levelOffset), Cooldown.Type},
        {"{StartCooldown}", GetStartCooldown(index, levelOffset), StartCooldown.Type},
        {"{Range}", GetRange(index, levelOffset), Range.Type},
        {"{SpellValue}", GetSpellValue(index, levelOffset), SpellValue.Type},
        {"{SpellDuration}", GetSpellDuration(index, levelOffset), SpellDuration.Type},
        {"{ProjectileSpeed}", GetProjectileSpeed(index, levelOffset), ProjectileSpeed.Type},
        {"{AreaEffectSize}", GetAreaEffectSize(index, levelOffset), AreaEffectSize.Type},
        {"{ImpactRadius}", GetImpactRadius(index, levelOffset), ImpactRadius.Type},
    };
    return ProcessDescriptions(text, levelOffset, numbers);
}

// Collects the screen record at the given offset. GetSkillInfo passes withDescription as false
// because it writes the description itself, which avoids building the text twice.
UISpellInfo BaseAbilityTalentAction::BuildSkillInfo(std::int32_t levelOffset, bool withDescription)
{
    // Resolved once for all the numbers below; null when no override rune is set or its data is
    // not found.
    const std::shared_ptr<RuneAbilityTalentAction> rune = OverrideRune ? OverrideRune->GetData() : nullptr;
    UISpellInfo info;
    info.Id = AbilityId;
    info.Name = TalentName();
    if (withDescription) {
        info.Description = GetRuntimeDescription(TalentDescription(), levelOffset);
    }
    info.DescriptionLocalized = TalentDescriptionLocalization();
    info.IconColor = TalentIconColor();
    info.IconAssetReference = TalentIconAssetReference();
    const std::int32_t index = TalentIndex();
    // A rune override replaces the getter's number completely, so perks and levelOffset no longer
    // count for that kind. The test is for presence, not for a non-zero value: an override of 0
    // for PowerCost shows 0.
    const auto value = [&](SkillBoostTypes kind, float (BaseAbilityTalentAction::*getter)(std::int32_t, std::int32_t)) {
        if (rune) {
            if (const std::optional<float> overridden = rune->GetOverrideValue(kind, *this)) return *overridden;
        }
        return (this->*getter)(index, levelOffset);
    };
    info.PowerCost = value(SkillBoostTypes::PowerCost, &BaseAbilityTalentAction::GetPowerCost);
    info.CastTime = value(SkillBoostTypes::CastTime, &BaseAbilityTalentAction::GetCastTime);
    info.Cooldown = value(SkillBoostTypes::Cooldown, &BaseAbilityTalentAction::GetCooldown);
    info.StartCooldown = value(SkillBoostTypes::StartCooldown, &BaseAbilityTalentAction::GetStartCooldown);
    info.Range = value(SkillBoostTypes::Range, &BaseAbilityTalentAction::GetRange);
    info.SpellValue = value(SkillBoostTypes::Damage, &BaseAbilityTalentAction::GetSpellValue);
    info.ProjectileSpeed = value(SkillBoostTypes::ProjectileSpeed, &BaseAbilityTalentAction::GetProjectileSpeed);
    info.Ticks = value(SkillBoostTypes::Tick, &BaseAbilityTalentAction::GetTicks);
    info.SpellDuration = value(SkillBoostTypes::Duration, &BaseAbilityTalentAction::GetSpellDuration);
    info.AreaEffectSize = value(SkillBoostTypes::AreaEffectSize, &BaseAbilityTalentAction::GetAreaEffectSize);
    info.ImpactRadius = value(SkillBoostTypes::ImpactRadius, &BaseAbilityTalentAction::GetImpactRadius);
    // Locking the weak pointer gives null for a talent that no shared pointer owns, where
    // shared_from_this would throw.
    info.LinkedTalent = weak_from_this().lock();
    return info;
}

// The record at the current level, with one line for each level unlock added to the description.
UISpellInfo BaseAbilityTalentAction::GetSkillInfo(bool fromMonster, std::int32_t unitLevel)
{
    // The monster flag and the cache are set before any number is read and undone in reverse order
    // at the end. A new early return in between would leave the flag set for later reads of this
    // talent.
    SetInternalFromMonster(fromMonster);
    StoreCache(true, fromMonster);
    UISpellInfo info = BuildSkillInfo(0, false);
    info.Description = GetRuntimeDescription(TalentDescription(), 0);
    // The unlock list is optional, so both a null and an empty one leave the description as it is.
    if (UnlockDatas && !UnlockDatas->empty()) {
        std::string lines;
        for (const VelkoTalentActionLevelUnlockData& unlock : *UnlockDatas) {
            if (!lines.empty()) lines += "\n";
            // An unlock without a talent action still gets its line, with nothing after the level
            // number.
            const std::string text =
                unlock.UnlockTalentAction ? unlock.UnlockTalentAction->GetRuntimeDescription(unlock.Description, 0) : "";
            // Reaching the level counts as unlocked: for an unlock at level 5, unit level 4 gives
            // grey and 5 gives white.
            lines += std::string("<color=") + (unitLevel < unlock.Level ? "grey" : "white") + ">Lv. " +
                     std::to_string(unlock.Level) + ": " + text + "</color>";
        }
        info.Description += lines;
    }
    StoreCache(false, fromMonster);
    SetInternalFromMonster(false);
    return info;
}

// With no points spent and no positive offset, or with the talent at its maximum, there is no
// other level to preview and the current one is shown. Otherwise the offset applies: 0 points with
// offset 1 previews the next level, and 2 points with offset 0 shows the present numbers.
UISpellInfo BaseAbilityTalentAction::GetSkillInfoByOffset(std::int32_t levelOffset, bool fromMonster)
{
    const std::int32_t spent = TalentSpent();
    if ((levelOffset < 1 && spent < 1) || !HasNotMaxed(spent)) {
        // The offset is dropped here. Unit level 1 makes every unlock above level 1 show grey.
        return GetSkillInfo(fromMonster, 1);
    }
    return BuildSkillInfo(levelOffset, true);
}

}  // namespace Valdrenn
