/*
 * Tells immunity modifiers apart by effect type and custom name on top of the base comparison, and
 * puts the matching name into the description.
 */
#include "dimensions/parameters/EffectImmunityDimensionParameter.h"

VALDRENN_RECORD_TABLES(Valdrenn::EffectImmunityDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(EffectImmunityDimensionParameter, DimensionParameter);

std::int32_t EffectImmunityDimensionParameter::GetHashCode() const
{
    // Whatever is hashed here must also count in equality, or equal modifiers could get different
    // hashes.
    return HashCombine(HashCombine(static_cast<std::int32_t>(Target), TextHash(EffectType)), TextHash(CustomEffectName));
}

bool EffectImmunityDimensionParameter::EqualMembers(const DimensionParameter& other) const
{
    // The cast is unchecked, so other must already be of this class.
    const auto& o = static_cast<const EffectImmunityDimensionParameter&>(other);
    return DimensionParameter::EqualMembers(other) && EffectType == o.EffectType && CustomEffectName == o.CustomEffectName;
}

std::string EffectImmunityDimensionParameter::HandleRuntimeDescription(const std::string& description) const
{
    // The custom name wins over the effect type; with both empty, the word "null" is shown.
    const std::string name = !CustomEffectName.empty() ? CustomEffectName
                             : !EffectType.empty()     ? SpaceBeforeCapitals(EffectType)
                                                       : std::string("null");
    return ProcessDescriptions(ReplaceText(description, "{Type}", name), nullptr);
}

}  // namespace Valdrenn
