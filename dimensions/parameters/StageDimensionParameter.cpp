/*
 * Supplies the hash, equality and text of a parameter that names a stage. Hash and equality work
 * on the stage's id, so they need no loaded stage record; the text alone looks the record up to
 * get the map's name.
 */
#include "dimensions/parameters/StageDimensionParameter.h"

#include "dimensions/DimensionStage.h"

VALDRENN_RECORD_TABLES(Valdrenn::StageDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(StageDimensionParameter, DimensionParameter);

std::int32_t StageDimensionParameter::GetHashCode() const
{
    return HashCombine(static_cast<std::int32_t>(Target), DimensionStageId.DimensionStageId);
}

bool StageDimensionParameter::EqualMembers(const DimensionParameter& other) const
{
    // The base comparison does not make the cast valid; other must already be known to be of this
    // type.
    return DimensionParameter::EqualMembers(other) &&
           DimensionStageId == static_cast<const StageDimensionParameter&>(other).DimensionStageId;
}

std::string StageDimensionParameter::HandleRuntimeDescription(const std::string& description) const
{
    std::string text = description;
    // When no stage is found, {MapName} stays in the text passed on.
    if (const std::shared_ptr<DimensionStage> stage = DimensionStageId.GetData())
        text = ReplaceText(std::move(text), "{MapName}", stage->MapName);
    return ProcessDescriptions(std::move(text), nullptr);
}

}  // namespace Valdrenn
