// The type tables of the records in ItemData.h.
#include "items/ItemData.h"

VALDRENN_RECORD_TABLES(Valdrenn::ItemData)
