/*
 * Supplies the hash, equality, merge and text of a parameter whose whole state beyond the base is
 * one value. Target and Value make the hash, while merging adds to Value and leaves Target alone.
 */
#include "dimensions/parameters/ItemLevelIncreaseDimensionParameter.h"

VALDRENN_RECORD_TABLES(Valdrenn::ItemLevelIncreaseDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(ItemLevelIncreaseDimensionParameter, DimensionParameter);

std::int32_t ItemLevelIncreaseDimensionParameter::GetHashCode() const
{
    return HashCombine(static_cast<std::int32_t>(Target), Value.GetHashCode());
}

bool ItemLevelIncreaseDimensionParameter::EqualMembers(const DimensionParameter& other) const
{
    // The cast is unchecked, so other must already be known to be of this type.
    return DimensionParameter::EqualMembers(other) &&
           Value == static_cast<const ItemLevelIncreaseDimensionParameter&>(other).Value;
}

void ItemLevelIncreaseDimensionParameter::MergeWith(const DimensionParameter& parameter)
{
    // Another kind gives null and is ignored.
    if (const auto* other = dynamic_cast<const ItemLevelIncreaseDimensionParameter*>(&parameter)) Value += other->Value;
}

std::string ItemLevelIncreaseDimensionParameter::HandleRuntimeDescription(const std::string& description) const
{
    const DescriptionValueList values{{"{Value}", Value}};
    return ProcessDescriptions(description, &values);
}

}  // namespace Valdrenn
