/*
 * Turns a rolled amount of one rarity into a counted drop, and supplies the hash, equality, merge
 * and text for that pair of members. Merging changes Amount alone; the drop and the text then both
 * take their number from it through GetValue.
 */
#include "dimensions/parameters/GuaranteedItemQualityDimensionParameter.h"

#include "dimensions/parameters/ParameterTexts.h"
#include "items/DropData.h"

VALDRENN_RECORD_TABLES(Valdrenn::GuaranteedItemQualityDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(GuaranteedItemQualityDimensionParameter, DimensionParameter);

std::shared_ptr<DropDataInt> GuaranteedItemQualityDimensionParameter::ToDropData(std::int32_t itemLevelMin,
                                                                                 std::int32_t itemLevelMax) const
{
    // A new drop is made on each call, so changing the result leaves this parameter as it was.
    auto drop = std::make_shared<DropDataInt>();
    drop->Rarity = Rarity;
    // By rounding half to even, 2.5 gives 2 and 3.5 gives 4.
    drop->Value = RoundedAmount(GetValue(Amount));
    drop->ItemLevelRange = glm::ivec2(itemLevelMin, itemLevelMax);
    return drop;
}

std::int32_t GuaranteedItemQualityDimensionParameter::GetHashCode() const
{
    return HashCombine(HashCombine(static_cast<std::int32_t>(Target), static_cast<std::int32_t>(Rarity)),
                       Amount.GetHashCode());
}

bool GuaranteedItemQualityDimensionParameter::EqualMembers(const DimensionParameter& other) const
{
    // The cast is unchecked, so the caller must already know that other is of this type.
    const auto& o = static_cast<const GuaranteedItemQualityDimensionParameter&>(other);
    return DimensionParameter::EqualMembers(other) && Rarity == o.Rarity && Amount == o.Amount;
}

void GuaranteedItemQualityDimensionParameter::MergeWith(const DimensionParameter& parameter)
{
    // A parameter of another kind gives null here and changes nothing.
    if (const auto* other = dynamic_cast<const GuaranteedItemQualityDimensionParameter*>(&parameter))
        Amount += other->Amount;
}

std::string GuaranteedItemQualityDimensionParameter::HandleRuntimeDescription(const std::string& description) const
{
    // Several set rarities are joined, as in Rare/Epic.
    std::string text = ReplaceText(description, "{Rarity}", RarityNames(Rarity, "/"));
    text = DescriptionAttributeParser(std::move(text), GetValue(Amount) > 1);
    const DescriptionValueList values{{"{Amount}", Amount}};
    return ProcessDescriptions(std::move(text), &values);
}

}  // namespace Valdrenn
