// Type tables of the item group's larger member types (see
// GameManagerItemGroupTypes.h).
#include "app/gamedata/GameManagerItemGroupTypes.h"

VALDRENN_TYPE_TABLES(VALDRENN_DETAIL_ITEM_GROUP_TYPES)
