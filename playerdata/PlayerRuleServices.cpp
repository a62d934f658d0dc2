// The defaults of IPlayerRuleServices that read the player's own records.
#include "playerdata/PlayerRuleServices.h"

#include "abilities/talents/UtilityTalents.h"

namespace Valdrenn {

std::int32_t IPlayerRuleServices::RepeatCountTalentAmount()
{
    std::int32_t amount = 0;
    const TalentAction reader;  // no build: the player's own spent points
    for (const auto& talent : reader.GetAllUserUtility<IncreaseGPSAmountTalentAction>()) {
        talent->ClearCache();
        amount += talent->GetValueInt(talent->Amount, 0);
    }
    return amount;
}

}  // namespace Valdrenn
