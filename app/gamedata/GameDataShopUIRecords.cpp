// The members, type tables and record body of the shop's design kind in
// GameDataRecords.h, in a unit of their own: its tables cost as much to
// compile as those of the crafting and purchase kinds together.
#include "app/gamedata/GameDataRecords.h"
#include "app/GameDataGenericImpl.h"
#include "items/DropKinds.h"

namespace Valdrenn {

VALDRENN_DEFAULT_SPECIAL_MEMBERS(ShopUIData, ShopUIData);

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::ShopUIData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::ShopUIData)
