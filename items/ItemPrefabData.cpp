// The type tables of the records in ItemPrefabData.h.
#include "items/ItemPrefabData.h"

VALDRENN_RECORD_TABLES(Valdrenn::ItemPrefabData)
