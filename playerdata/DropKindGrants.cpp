#include "playerdata/DropKindGrants.h"

#include "items/IDropable.h"

namespace Valdrenn {

DropGrantResult GrantDropKind(PlayerSaveData& save, IDropable& drop, const RewardClaimSettings& settings)
{
    return drop.GrantTo(save, settings);
}

}  // namespace Valdrenn
