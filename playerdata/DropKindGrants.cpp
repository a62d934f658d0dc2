/*
 * Hands the grant to the drop's own GrantTo and returns its result unchanged, so the drop decides
 * what happens to the save. The one function here adds no check, log or store of its own.
 */
#include "playerdata/DropKindGrants.h"

#include "items/AbilityDrops.h"
#include "items/Blueprint.h"
#include "items/Currency.h"
#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"
#include "items/records/XPBoostSaveData.h"
#include "items/UnstableEnergyRefresh.h"
#include "items/UtilityPointDrop.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerTables.h"
#include "rewards/RewardClaimSettings.h"
#include <stdexcept>
#include "items/IDropable.h"

namespace Valdrenn {

DropGrantResult GrantDropKind(PlayerSaveData& save, IDropable& drop, const RewardClaimSettings& settings)
{
    return drop.GrantTo(save, settings);
}

}  // namespace Valdrenn
