/*
 * Supplies the hash, equality, merge and text of a parameter that adds units to a stage. The unit
 * is identified by its guid in both hash and equality, and the text takes singular or plural from
 * the rounded spawn amount.
 */
#include "dimensions/parameters/SpawnInfoDimensionParameter.h"

#include "combat/records/UnitData.h"

VALDRENN_RECORD_TABLES(Valdrenn::SpawnInfoDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(SpawnInfoDimensionParameter, DimensionParameter);

std::int32_t SpawnInfoDimensionParameter::GetHashCode() const
{
    return HashCombine(HashCombine(static_cast<std::int32_t>(Target), TextHash(UnitId.UnitGuid)), Amount.GetHashCode());
}

bool SpawnInfoDimensionParameter::EqualMembers(const DimensionParameter& other) const
{
    // The cast is unchecked, so other must already be known to be of this type.
    const auto& o = static_cast<const SpawnInfoDimensionParameter&>(other);
    return DimensionParameter::EqualMembers(other) && UnitId.UnitGuid == o.UnitId.UnitGuid && Amount == o.Amount;
}

void SpawnInfoDimensionParameter::MergeWith(const DimensionParameter& parameter)
{
    // Only the amount adds up; this parameter's unit stays.
    if (const auto* other = dynamic_cast<const SpawnInfoDimensionParameter*>(&parameter)) Amount += other->Amount;
}

std::string SpawnInfoDimensionParameter::HandleRuntimeDescription(const std::string& description) const
{
    const std::int32_t n = SpawnAmount();
    std::string text = description;
    const std::optional<AssetReference> reference = UnitId.GetAssetReference();
    // The unit is looked up only for a valid asset reference. Without a unit, {UnitName} is still
    // in the text passed on.
    if (reference && reference->RuntimeKeyIsValid()) {
        if (const std::shared_ptr<UnitData> unit = UnitId.GetData())
            text = ReplaceText(std::move(text), "{UnitName}", unit->FriendlyName + (n >= 2 ? "s" : ""));
    }
    text = DescriptionAttributeParser(std::move(text), n > 1);
    const DescriptionValueList values{{"{Amount}", Amount}};
    return ProcessDescriptions(std::move(text), &values);
}

}  // namespace Valdrenn
