// The one instantiation of every player table's record class; the headers
// declare them extern so that no other unit compiles them again.
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"

namespace Valdrenn {

template class VelkoDatabaseObject<UserDataSaveData>;
template class VelkoDatabaseObject<UserTalentSaveData>;
template class VelkoDatabaseObject<MailboxSaveData>;
template class VelkoDatabaseObject<UserDailyQuestSaveData>;
template class VelkoDatabaseObject<UserGameEventSaveData>;
template class VelkoDatabaseObject<UserCraftSaveData>;
template class VelkoDatabaseObject<UserDimensionSaveData>;
template class VelkoDatabaseObject<InventorySaveData>;

template class PlayerTableDB<UserTalentSaveData>;
template class PlayerTableDB<MailboxSaveData>;
template class PlayerTableDB<UserDailyQuestSaveData>;
template class PlayerTableDB<UserGameEventSaveData>;
template class PlayerTableDB<UserCraftSaveData>;
template class PlayerTableDB<UserDimensionSaveData>;
template class PlayerTableDB<InventorySaveData>;

}  // namespace Valdrenn
