// The type tables of the records in ItemId.h.
#include "items/ItemId.h"

VALDRENN_RECORD_TABLES(Valdrenn::ItemId)
