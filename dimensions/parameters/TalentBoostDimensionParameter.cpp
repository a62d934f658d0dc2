/*
 * Supplies the hash, equality, merge and text of a talent boost. TalentBoostValue says which
 * talent value is meant and BoostValue holds the amount, so merging adds to BoostValue and leaves
 * the former alone. Custom texts take precedence over words derived from types and identifiers.
 */
#include "dimensions/parameters/TalentBoostDimensionParameter.h"

#include "dimensions/parameters/ParameterTexts.h"

VALDRENN_RECORD_TABLES(Valdrenn::TalentBoostDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(TalentBoostDimensionParameter, DimensionParameter);

std::int32_t TalentBoostDimensionParameter::GetHashCode() const
{
    std::int32_t hash = static_cast<std::int32_t>(Target);
    hash = HashCombine(hash, static_cast<std::int32_t>(ModifierType));
    // No talent type hashes as 0.
    hash = HashCombine(hash, TalentType ? TextHash(*TalentType) : 0);
    // The members of TalentBoostValue are hashed one by one here, while EqualMembers compares the
    // whole with its operator. A member hashed here must also count in that operator, or equal
    // parameters could hash differently.
    hash = HashCombine(hash, FloatHash(TalentBoostValue.StartValue));
    hash = HashCombine(hash, FloatHash(TalentBoostValue.ValuePerTalentPoint));
    hash = HashCombine(hash, FloatHash(TalentBoostValue.MinValue));
    hash = HashCombine(hash, static_cast<std::int32_t>(TalentBoostValue.Type));
    hash = HashCombine(hash, TextHash(TalentBoostValue.BoostUniqueIdentifier));
    hash = HashCombine(hash, BoostValue.GetHashCode());
    hash = HashCombine(hash, TextHash(CustomBoostType));
    hash = HashCombine(hash, TextHash(CustomModifierType));
    return HashCombine(hash, TextHash(CustomTalentName));
}

bool TalentBoostDimensionParameter::EqualMembers(const DimensionParameter& other) const
{
    // The cast is unchecked, so other must already be known to be of this type.
    const auto& o = static_cast<const TalentBoostDimensionParameter&>(other);
    return DimensionParameter::EqualMembers(other) && ModifierType == o.ModifierType && TalentType == o.TalentType &&
           TalentBoostValue == o.TalentBoostValue && BoostValue == o.BoostValue &&
           CustomBoostType == o.CustomBoostType && CustomModifierType == o.CustomModifierType &&
           CustomTalentName == o.CustomTalentName;
}

void TalentBoostDimensionParameter::MergeWith(const DimensionParameter& parameter)
{
    // The talent and identifier are not compared here; this parameter keeps its own.
    if (const auto* other = dynamic_cast<const TalentBoostDimensionParameter*>(&parameter)) BoostValue += other->BoostValue;
}

std::string TalentBoostDimensionParameter::HandleRuntimeDescription(const std::string& description) const
{
    const std::string& identifier = TalentBoostValue.BoostUniqueIdentifier;
    // The custom word comes first, then the identifier with spaces before its capitals. With both
    // empty, {BoostType} is replaced by an empty text.
    const std::string boostWord =
        CustomBoostType.empty() && !identifier.empty() ? SpaceBeforeCapitals(identifier) : CustomBoostType;
    // The custom name comes first, then the class name without TalentAction, so FrostTalentAction
    // reads Frost.
    const std::string talent = !CustomTalentName.empty() ? CustomTalentName
                               : TalentType          ? TypeDisplayName(*TalentType, {"TalentAction"})
                                                     : std::string("Skill");
    std::string text = ReplaceText(description, "{ModifierType}", ModifierWord(ModifierType, CustomModifierType));
    text = ReplaceText(std::move(text), "{BoostType}", boostWord);
    text = ReplaceText(std::move(text), "{TalentType}", talent);
    // The amount shown is BoostValue; TalentBoostValue's own numbers do not reach the text.
    const DescriptionValueList values{{"{BoostValue}", BoostValue}};
    return ProcessDescriptions(std::move(text), &values);
}

}  // namespace Valdrenn
