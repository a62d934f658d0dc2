// Dimension modifiers read by the stat computation: values at the roll.
#include "dimensions/DimensionParameterKinds.h"

VALDRENN_RECORD_TABLES(Valdrenn::DimensionParameterValueData, Valdrenn::StatsBoostDimensionParameter,
                       Valdrenn::TalentBoostDimensionParameter, Valdrenn::SkillBoostDimensionParameter,
                       Valdrenn::EffectImmunityDimensionParameter)

namespace Valdrenn {

float DimensionParameter::GetValue(const DimensionParameterValueData& value, std::optional<float> overrideRollFactor) const
{
    if (value.ValueType == Valdrenn::ValueType::Fixed) {
        return value.MinValue;
    }
    const float roll = overrideRollFactor.value_or(RollValue.value_or(1.0f));
    const float clamped = roll > 0 ? (roll < 1 ? roll : 1.0f) : 0.0f;  // NaN reads as 0
    return value.MinValue + (value.MaxValue - value.MinValue) * clamped;
}

}  // namespace Valdrenn

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(StatsBoostDimensionParameter, DimensionParameter);
VALDRENN_REGISTER_TYPE(EffectImmunityDimensionParameter, DimensionParameter);
VALDRENN_REGISTER_TYPE(SkillBoostDimensionParameter, DimensionParameter);
VALDRENN_REGISTER_TYPE(TalentBoostDimensionParameter, DimensionParameter);

}  // namespace Valdrenn
