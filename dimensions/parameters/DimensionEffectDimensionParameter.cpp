/*
 * Ties a modifier to the unit effect it hands out. StageEnterApply must run before
 * ApplyParameterEffect, because each unit's clone takes its owner from Effect. Hash and equality
 * use the Effect pointer, which a successful MergeWith replaces, so merging a modifier already
 * stored by hash would change its key.
 */
#include "dimensions/parameters/DimensionEffectDimensionParameter.h"

#include "dimensions/effects/DimensionUnitEffect.h"

#include <functional>

VALDRENN_RECORD_TABLES(Valdrenn::DimensionEffectDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(DimensionEffectDimensionParameter, DimensionParameter);

void DimensionEffectDimensionParameter::StageEnterApply()
{
    if (Effect) Effect->StageEnterApply(*this);
}

void DimensionEffectDimensionParameter::ApplyParameterEffect(Unit& unit)
{
    // A failed clone skips only the effect; the base behaviour still runs.
    if (Effect)
        if (const std::shared_ptr<DimensionUnitEffect> copy = Effect->Clone()) copy->Setup(unit);
    DimensionParameter::ApplyParameterEffect(unit);
}

void DimensionEffectDimensionParameter::MergeWith(const DimensionParameter& parameter)
{
    const auto* other = dynamic_cast<const DimensionEffectDimensionParameter*>(&parameter);
    // Both sides need an effect, but the kinds may differ; the effect's own MergeWith decides what
    // to take.
    if (other == nullptr || !Effect || !other->Effect) return;
    std::shared_ptr<DimensionUnitEffect> merged = Effect->Clone();
    if (!merged) return;
    merged->MergeWith(*other->Effect);
    Effect = std::move(merged);
}

std::string DimensionEffectDimensionParameter::HandleRuntimeDescription(const std::string& description) const
{
    DescriptionValueList values;
    std::string text = Effect ? Effect->GetDescription(description, *this, values) : description;
    return ProcessDescriptions(std::move(text), &values);
}

std::int32_t DimensionEffectDimensionParameter::GetHashCode() const
{
    // Hashes the address, not the contents, in line with the pointer comparison in EqualMembers.
    return HashCombine(static_cast<std::int32_t>(Target),
                       static_cast<std::int32_t>(std::hash<const void*>{}(Effect.get())));
}

bool DimensionEffectDimensionParameter::EqualMembers(const DimensionParameter& other) const
{
    return DimensionParameter::EqualMembers(other) &&
           Effect == static_cast<const DimensionEffectDimensionParameter&>(other).Effect;
}

}  // namespace Valdrenn
