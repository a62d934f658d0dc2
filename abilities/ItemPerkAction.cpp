// Item perks: value at the roll, the stat-boost perk's stages and the
// folding of total boosts.
#include "abilities/ItemPerkAction.h"

// Turns a perk's stored roll into numbers, for the stat computation and for tooltip text. Clone
// stamps a copy of a design object with its perk id, item, roll and definition, and the other
// methods work from those members. A tooltip starts in GetRuntimeDescription, which picks a
// template by the object's registered type name and passes it to the kind's
// HandleRuntimeDescription. The kind fills in its own words and sends its numbers back through
// ProcessDescriptions. Stat boosts take a separate path: ApplyStats passes rolled values on, and
// UpdateTotalStats adds summed totals to the bonus percentages.
VALDRENN_RECORD_TABLES(Valdrenn::ItemPerkValueData, Valdrenn::ItemPerkAction, Valdrenn::StatsBoostItemPerkAction,
                       Valdrenn::TalentBoostItemPerkAction, Valdrenn::SkillBoostItemPerkAction,
                       Valdrenn::HalfClipMoreDamageItemPerkAction)

#include "abilities/ItemDescriptionText.h"
#include "abilities/ItemPerk.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/units/Unit.h"
#include "framework/StringExtensions.h"
#include "framework/VelkoReflectionExtensions.h"
#include "items/ItemData.h"
#include "items/LiveGameData.h"
#include "platform/serializer/TypeRegistry.h"

#include <boost/describe/enum_to_string.hpp>

#include <cctype>
#include <cmath>

namespace Valdrenn {

// Linear between the two ends: with MinValue 0.05, MaxValue 0.15 and roll 0.5 the result is 0.10.
// A Fixed value ignores both the roll and MaxValue.
float ItemPerkValueData::At(float roll) const
{
    if (ValueType == Valdrenn::ValueType::Fixed) {
        return MinValue;
    }
    const float clamped = roll > 0 ? (roll < 1 ? roll : 1.0f) : 0.0f;  // NaN reads as 0
    return MinValue + (MaxValue - MinValue) * clamped;
}

namespace {

// Non-flat values are stored as fractions, so 0.12 is shown as 12, while a flat 12 stays 12.
float Shown(const ItemPerkValueData& value, float number)
{
    return value.Type == BoostType::Flat ? number : number * 100.0f;
}

std::string Spaced(std::string_view name) { return VelkoCore::StringExtensions::AddSpacesToSentence(name, true); }

// Removes the first occurrence wherever it stands, not only at the end; text without the part
// comes back unchanged.
std::string StripOnce(std::string text, std::string_view part)
{
    if (const auto at = text.find(part); at != std::string::npos) {
        text.erase(at, part.size());
    }
    return text;
}

}  // namespace

std::shared_ptr<ItemPerkAction> ItemPerkAction::Clone(std::shared_ptr<ItemPerk> definition, std::int32_t perkId,
                                                      float rollValue, std::shared_ptr<Valdrenn::ItemData> item) const
{
    // Non-owning handle on this object for the copier (it only reads it).
    const std::shared_ptr<ItemPerkAction> self(std::shared_ptr<ItemPerkAction>(), const_cast<ItemPerkAction*>(this));
    // The copier works through a shared pointer, and the handle's empty owner means that dropping
    // it does not delete this object.
    std::shared_ptr<ItemPerkAction> copy = VelkoCore::VelkoReflectionExtensions::VelkoDeepClone(self);
    if (!copy) {
        return nullptr;
    }
    // These four members are per object and absent from the described design members, so they are
    // set on the copy by hand.
    copy->ItemPerkId = perkId;
    copy->ItemData = std::move(item);
    copy->RollValue = rollValue;
    copy->Prefab = std::move(definition);
    return copy;
}

std::shared_ptr<ItemPerk> ItemPerkAction::GetPrefab()
{
    // A definition that was found is kept, so the linear search runs once. A failed search keeps
    // nothing and is repeated on the next call.
    if (Prefab) {
        return Prefab;
    }
    if (const GameManagerData::ItemGroup* group = LiveItemGroup()) {
        for (const auto& definition : group->AllItemPerks) {
            if (definition && definition->PerkId == ItemPerkId) {
                Prefab = definition;
                break;
            }
        }
    }
    return Prefab;
}

std::string ItemPerkAction::PerkTypeName() const
{
    // The class is polymorphic, so typeid(*this) gives the derived kind even when called from the
    // base; the lookup depends on this.
    const auto* entry = engine::serializer::RegistryOf<ItemPerkAction>().FindByType(typeid(*this));
    return entry != nullptr ? entry->name : std::string();
}

std::string ItemPerkAction::GetRuntimeDescription(VelkoLocalizationId& localizationId)
{
    std::string text;
    if (const GameManagerData::ItemGroup* group = LiveItemGroup()) {
        const auto found = group->ItemPerkDescriptionLocalized.find(PerkTypeName());
        if (found != group->ItemPerkDescriptionLocalized.end()) {
            // Written only when a template is found; otherwise the caller's id keeps the value it
            // came in with.
            localizationId = found->second;
            text = found->second.GetDataDirect().first;
        } else {
            text = group->UnknownItemPerkDescription;
        }
    }
    // The empty list still fills the factor placeholders before the kind sees the text. Without an
    // item group the kind's handler runs on empty text.
    return HandleRuntimeDescription(ProcessDescriptions(text, DescriptionValues{}));
}

// Only rewrites the placeholder; the number goes in later, in ProcessDescriptions. With RoundBy 1,
// a non-flat "{StatValue}" becomes "{StatValue:F1}%", a flat 5 keeps "{StatValue}" plus the affix,
// and a flat 2.5 gives "{StatValue:F1}" plus the affix.
std::string ItemPerkAction::ProcessAttribute(std::string text, std::string_view placeholder,
                                             const ItemPerkValueData& value) const
{
    // The substr below drops the first and last character, so a shorter placeholder would make its
    // length wrap around.
    if (placeholder.size() < 2) {
        return text;
    }
    const std::string name(placeholder.substr(1, placeholder.size() - 2));
    const std::string decimals = ":F" + std::to_string(RoundBy);
    const float number = GetValue(value);
    if (value.Type != BoostType::Flat) {
        return ItemDescriptionText::ReplaceAll(std::move(text), placeholder, "{" + name + decimals + "}%");
    }
    // Infinity equals its own truncation, so without the isfinite test it would pass as a whole
    // number.
    if (std::isfinite(number) && std::trunc(number) == number) {
        return ItemDescriptionText::ReplaceAll(std::move(text), placeholder, std::string(placeholder) + CustomStringAffix);
    }
    return ItemDescriptionText::ReplaceAll(std::move(text), placeholder, "{" + name + decimals + "}" + CustomStringAffix);
}

std::string ItemPerkAction::ProcessDescriptions(const std::string& description, const DescriptionValues* values) const
{
    if (values == nullptr) {
        return description;
    }
    std::string text = ItemDescriptionText::FillFactors(description, RoundBy);
    for (const auto& [placeholder, value] : *values) {
        // The format has to be in place before the number is filled in, because the branches below
        // replace the placeholder itself.
        text = ProcessAttribute(std::move(text), placeholder, value);
        if (value.ValueType == Valdrenn::ValueType::Fixed) {
            text = ItemDescriptionText::Highlight(std::move(text), placeholder, Shown(value, value.MinValue));
        } else if (!placeholder.empty() && placeholder.back() == '}') {
            if (ItemData) {
                // The roll stored on the item wins over RollValue, and the first pair with this id
                // decides. For a non-flat range of 0.1 to 0.2, a stored roll of 0.25 gives 0.125,
                // shown as 12.5.
                float roll = RollValue;
                for (const auto& pair : ItemData->ItemPerks) {
                    if (pair.Key == ItemPerkId) {
                        roll = pair.Value;
                        break;
                    }
                }
                text = ItemDescriptionText::Highlight(std::move(text), placeholder, Shown(value, value.At(roll)));
            } else {
                text = ItemDescriptionText::FillRange(std::move(text), placeholder, Shown(value, value.MinValue),
                                                      Shown(value, value.MaxValue));
            }
        }
    }
    return text;
}

std::string ItemPerkAction::ReplaceCaseInsensitive(const std::string& input, std::string_view search, float value)
{
    return ItemDescriptionText::Highlight(input, search, value);
}

std::string StatsBoostItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    // Without this return an empty dictionary would produce empty text, since lines come only from
    // entries.
    if (StatsBoostDict.empty()) {
        return description;
    }
    std::string out;
    for (const auto& [type, value] : StatsBoostDict) {
        const std::string typeName = boost::describe::enum_to_string(type, "");
        std::string line = ItemDescriptionText::ReplaceAll(description, "{StatType}", Spaced(typeName));
        DescriptionValues values;
        // Every entry's value is offered to every line, so one line of the template may quote
        // another stat by its unspaced enum name, such as "{FireRate}".
        for (const auto& [otherType, otherValue] : StatsBoostDict) {
            values.emplace_back("{" + std::string(boost::describe::enum_to_string(otherType, "")) + "}", otherValue);
        }
        values.emplace_back("{StatValue}", value);
        if (!out.empty()) {
            out += "\n";
        }
        out += ProcessDescriptions(line, values);
    }
    return out;
}

std::string SkillBoostItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    std::string text = description;
    const std::string modifier =
        !CustomModifierType.empty() ? CustomModifierType : Spaced(boost::describe::enum_to_string(ModifierType, ""));
    std::string boost;
    if (!CustomSkillBoostType.empty()) {
        boost = CustomSkillBoostType;
    } else {
        // Only the derived word is lower-cased and, when no single skill is named, given an "s":
        // Damage becomes "damages". A custom text is used exactly as written.
        boost = boost::describe::enum_to_string(BoostType, "");
        for (char& c : boost) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!SkillType) boost += "s";
    }
    std::string skill;
    if (!CustomSkillName.empty()) {
        skill = CustomSkillName;
    } else if (SkillType) {
        // The longer part goes first: "FireballUnitAbility" gives "Fireball", whereas stripping
        // "Ability" first would leave "FireballUnit".
        skill = Spaced(StripOnce(StripOnce(*SkillType, "UnitAbility"), "Ability"));
    } else {
        skill = "All Skill";
    }
    text = ItemDescriptionText::ReplaceAll(std::move(text), "{ModifierType}", modifier);
    text = ItemDescriptionText::ReplaceAll(std::move(text), "{BoostType}", boost);
    text = ItemDescriptionText::ReplaceAll(std::move(text), "{SkillType}", skill);
    return ProcessDescriptions(text, {{"{StatValue}", StatValue}});
}

std::string TalentBoostItemPerkAction::HandleRuntimeDescription(const std::string& description)
{
    std::string text = description;
    const std::string modifier =
        !CustomModifierType.empty() ? CustomModifierType : Spaced(boost::describe::enum_to_string(ModifierType, ""));
    std::string talent;
    if (!CustomTalentName.empty()) {
        talent = CustomTalentName;
    } else if (!TalentType.empty()) {
        // "TalentAction" is removed before "Action" so that the word "Talent" does not stay behind
        // in the name.
        talent = Spaced(StripOnce(StripOnce(TalentType, "TalentAction"), "Action"));
    } else {
        talent = "?";
    }
    text = ItemDescriptionText::ReplaceAll(std::move(text), "{ModifierType}", modifier);
    text = ItemDescriptionText::ReplaceAll(std::move(text), "{BoostType}", Spaced(BoostType));
    // Talent templates share the "{SkillType}" placeholder with skill boosts; here it receives the
    // talent's name.
    text = ItemDescriptionText::ReplaceAll(std::move(text), "{SkillType}", talent);
    return ProcessDescriptions(text, {{"{StatValue}", StatValue}});
}

void StatsBoostItemPerkAction::ApplyStats(Valdrenn::Unit* unit, UnitStatsData& stats)
{
    for (const auto& [type, value] : StatsBoostDict) {
        // The number is taken at RollValue and passed with its boost type; entries are not
        // filtered by type here.
        UnitStatsData::ApplyStats(unit, GetValue(value), value.Type, type, stats);
    }
}

void StatsBoostItemPerkAction::UpdateTotalStats(UnitStatsData& stats, StatsBoostTypes type, float value)
{
    // Takes a fraction and adds percentage points: totals of 0.10 and then 0.15 for one stat raise
    // its bonus by 25. Each call adds again, so a summed total must be passed only once.
    const float percent = value * 100.0f;
    switch (type) {
    case StatsBoostTypes::Damage: stats.DamageBonusPercentage += percent; break;
    case StatsBoostTypes::SkillDamage: stats.SkillDamageBonusPercentage += percent; break;
    case StatsBoostTypes::MovementSpeed: stats.MovementSpeedBonusPercentage += percent; break;
    case StatsBoostTypes::FireRate: stats.FireRateBonusPercentage += percent; break;
    case StatsBoostTypes::Health: stats.MaxHealthBonusPercentage += percent; break;
    case StatsBoostTypes::EnergyRegen: stats.EnergyRegenBonusPercentage += percent; break;
    case StatsBoostTypes::HealthRegen: stats.HealthRegenBonusPercentage += percent; break;
    case StatsBoostTypes::CriticalChance: stats.CriticalChanceBonusPercentage += percent; break;
    case StatsBoostTypes::CriticalDamage: stats.CriticalDamageBonusPercentage += percent; break;
    case StatsBoostTypes::Shield: stats.MaxShieldBonusPercentage += percent; break;
    case StatsBoostTypes::Armor: stats.ArmorBonusPercentage += percent; break;
    case StatsBoostTypes::FireResistance: stats.FireResistanceBonusPercentage += percent; break;
    case StatsBoostTypes::PoisonResistance: stats.PoisonResistanceBonusPercentage += percent; break;
    case StatsBoostTypes::BleedResistance: stats.BleedResistanceBonusPercentage += percent; break;
    case StatsBoostTypes::SkillResistance: stats.SkillResistanceBonusPercentage += percent; break;
    default: break;
    }
}

}  // namespace Valdrenn

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(StatsBoostItemPerkAction, ItemPerkAction);
// Registered under ItemPerkAction because PerkTypeName searches that base's registry; a kind
// missing there has an empty name and so no template of its own.
VALDRENN_REGISTER_TYPE(TalentBoostItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(SkillBoostItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(HalfClipMoreDamageItemPerkAction, ItemPerkAction);

}  // namespace Valdrenn
