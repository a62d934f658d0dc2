// The type tables of the records in XPBoostSaveData.h.
#include "items/records/XPBoostSaveData.h"

VALDRENN_RECORD_TABLES(Valdrenn::XPBoostSaveData)
