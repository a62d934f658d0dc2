// The type tables of the records in ItemId.h.
#include "items/records/ItemId.h"

VALDRENN_RECORD_TABLES(Valdrenn::ItemId)
