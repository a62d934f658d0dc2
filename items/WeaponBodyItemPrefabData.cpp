// The type tables of the records in WeaponBodyItemPrefabData.h.
#include "items/WeaponBodyItemPrefabData.h"

VALDRENN_RECORD_TABLES(Valdrenn::WeaponBodyItemPrefabData)
