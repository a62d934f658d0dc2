// The one instantiation of every player table's request helper; the header
// declares them extern so that no other unit compiles them again.
#include "playerdata/PlayerSaveData.h"

#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "social/PlayerSnapshots.h"

namespace Valdrenn {

template class RequestHelper<UserDataDB>;
template class RequestHelper<UserTalentDB>;
template class RequestHelper<MailboxDB>;
template class RequestHelper<UserDailyQuestDataDB>;
template class RequestHelper<UserGameEventDataDB>;
template class RequestHelper<InventoryDB>;
template class RequestHelper<UserArenaDB>;
template class RequestHelper<UserCraftDB>;
template class RequestHelper<UserDimensionDB>;

}  // namespace Valdrenn
