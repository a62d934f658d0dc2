// The type tables of the records in ItemPrefabData.h.
#include "items/records/ItemPrefabData.h"

VALDRENN_RECORD_TABLES(Valdrenn::ItemPrefabData)
