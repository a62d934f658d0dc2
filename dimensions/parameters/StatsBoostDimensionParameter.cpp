/*
 * Supplies the ordering, hash, equality, merge and text of a stat boost. Merging needs the same
 * target and stat on both sides, and both the comparison and the text go by the value that
 * GetValue gives.
 */
#include "dimensions/parameters/StatsBoostDimensionParameter.h"

#include "app/ContentIdLookup.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/records/VelkoLocalizationId.h"

#include <boost/describe/enum_to_string.hpp>

VALDRENN_RECORD_TABLES(Valdrenn::StatsBoostDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(StatsBoostDimensionParameter, DimensionParameter);

std::int32_t StatsBoostDimensionParameter::CompareTo(const DimensionParameter* other) const
{
    const auto* boost = dynamic_cast<const StatsBoostDimensionParameter*>(other);
    if (boost == nullptr) return 0;
    // Each value is read through its own parameter's GetValue, so neither is worked out from the
    // other object's state.
    return GetValue(BoostValue) >= boost->GetValue(boost->BoostValue) ? 1 : -1;
}

std::int32_t StatsBoostDimensionParameter::GetHashCode() const
{
    // Two boosts that differ just in Target share a hash; EqualMembers still decides whether they
    // are equal.
    return HashCombine(static_cast<std::int32_t>(Type), BoostValue.GetHashCode());
}

bool StatsBoostDimensionParameter::EqualMembers(const DimensionParameter& other) const
{
    const auto& boost = static_cast<const StatsBoostDimensionParameter&>(other);
    return DimensionParameter::EqualMembers(other) && Type == boost.Type && BoostValue == boost.BoostValue;
}

void StatsBoostDimensionParameter::MergeWith(const DimensionParameter& parameter)
{
    const auto* boost = dynamic_cast<const StatsBoostDimensionParameter*>(&parameter);
    // Without this check, a boost to one stat would be added to another.
    if (boost != nullptr && boost->Target == Target && boost->Type == Type) BoostValue += boost->BoostValue;
}

std::string StatsBoostDimensionParameter::HandleRuntimeDescription(const std::string& description) const
{
    std::string text = description;
    const auto dimensions = content_ids::CurrentRecord<DimensionManagerData>(&GameDataManager::DimensionManager);
    // With no current dimensions record, {IncreaseOrDecrease} stays in the text passed on.
    if (dimensions) {
        const VelkoLocalizationId& word =
            GetValue(BoostValue) >= 0 ? dimensions->IncreasedLocalization : dimensions->DecreasedLocalization;
        text = ReplaceText(std::move(text), "{IncreaseOrDecrease}", word.GetDataDirect().first);
    }
    // The enumerator's name is split before capitals, so a name shaped like AbcDef reads Abc Def.
    text = ReplaceText(std::move(text), "{Type}", SpaceBeforeCapitals(boost::describe::enum_to_string(Type, "")));
    const DescriptionValueList values{{"{BoostValue}", BoostValue}};
    return ProcessDescriptions(std::move(text), &values);
}

}  // namespace Valdrenn
