/*
 * Supplies the hash, equality, merge and text of a skill boost. Merging changes BoostValue alone;
 * the description takes each word from its custom text when there is one and otherwise derives it
 * from the enum or class name.
 */
#include "dimensions/parameters/SkillBoostDimensionParameter.h"

#include "dimensions/parameters/ParameterTexts.h"

#include <boost/describe/enum_to_string.hpp>

#include <cctype>

VALDRENN_RECORD_TABLES(Valdrenn::SkillBoostDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(SkillBoostDimensionParameter, DimensionParameter);

std::int32_t SkillBoostDimensionParameter::GetHashCode() const
{
    // Each member compared in EqualMembers below is hashed here apart from what the base compares.
    // A member added to the hash must be compared there too, or equal parameters could hash
    // differently.
    std::int32_t hash = static_cast<std::int32_t>(Target);
    hash = HashCombine(hash, static_cast<std::int32_t>(ModifierType));
    hash = HashCombine(hash, DefaultAttack ? 1 : 0);
    // No skill type hashes as 0.
    hash = HashCombine(hash, SkillType ? TextHash(*SkillType) : 0);
    hash = HashCombine(hash, static_cast<std::int32_t>(BoostType));
    hash = HashCombine(hash, BoostValue.GetHashCode());
    hash = HashCombine(hash, TextHash(CustomModifierType));
    hash = HashCombine(hash, TextHash(CustomSkillBoostType));
    return HashCombine(hash, TextHash(CustomSkillName));
}

bool SkillBoostDimensionParameter::EqualMembers(const DimensionParameter& other) const
{
    // The cast is unchecked, so other must already be known to be of this type.
    const auto& o = static_cast<const SkillBoostDimensionParameter&>(other);
    return DimensionParameter::EqualMembers(other) && ModifierType == o.ModifierType &&
           DefaultAttack == o.DefaultAttack && SkillType == o.SkillType && BoostType == o.BoostType &&
           BoostValue == o.BoostValue && CustomModifierType == o.CustomModifierType &&
           CustomSkillBoostType == o.CustomSkillBoostType && CustomSkillName == o.CustomSkillName;
}

void SkillBoostDimensionParameter::MergeWith(const DimensionParameter& parameter)
{
    // The skill and boost types are not compared here; this parameter keeps its own.
    if (const auto* other = dynamic_cast<const SkillBoostDimensionParameter*>(&parameter)) BoostValue += other->BoostValue;
}

std::string SkillBoostDimensionParameter::HandleRuntimeDescription(const std::string& description) const
{
    std::string boostWord = CustomSkillBoostType;
    if (boostWord.empty()) {
        boostWord = boost::describe::enum_to_string(BoostType, "");
        for (char& c : boostWord) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // UnitAbility is taken out before Ability: FrostUnitAbility gives Frost, whereas the other
    // order would leave Frost Unit.
    const std::string skill = !CustomSkillName.empty() ? CustomSkillName
                              : SkillType          ? TypeDisplayName(*SkillType, {"UnitAbility", "Ability"})
                                                   : std::string("Skill");
    std::string text = ReplaceText(description, "{ModifierType}", ModifierWord(ModifierType, CustomModifierType));
    text = ReplaceText(std::move(text), "{BoostType}", boostWord);
    text = ReplaceText(std::move(text), "{SkillType}", skill);
    const DescriptionValueList values{{"{BoostValue}", BoostValue}};
    // The words are in place before ProcessDescriptions handles the value; the list is local and
    // lives just for this call.
    return ProcessDescriptions(std::move(text), &values);
}

}  // namespace Valdrenn
