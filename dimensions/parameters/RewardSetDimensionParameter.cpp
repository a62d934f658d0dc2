/*
 * Fills the rarity text of a reward-set parameter, from its own rarities or from those of the
 * parameter set that owns it.
 */
#include "dimensions/parameters/RewardSetDimensionParameter.h"

#include "dimensions/MapParameters.h"
#include "dimensions/parameters/ParameterTexts.h"

VALDRENN_RECORD_TABLES(Valdrenn::RewardSetDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(RewardSetDimensionParameter, DimensionParameter);

std::string RewardSetDimensionParameter::HandleRuntimeDescription(const std::string& description) const
{
    Valdrenn::Rarities shown = Rarities;
    // If the owning set no longer exists, lock gives null, the mask stays None and the placeholder
    // becomes an empty text.
    if (shown == Valdrenn::Rarities::None)
        if (const std::shared_ptr<MapParameters> set = MapParameter.lock()) shown = set->Rarities;
    return ProcessDescriptions(ReplaceText(description, "{Rarity}", RarityNames(shown, ", ")), nullptr);
}

}  // namespace Valdrenn
