// The type tables of the records in XPBoostSaveData.h.
#include "items/XPBoostSaveData.h"

VALDRENN_RECORD_TABLES(Valdrenn::XPBoostSaveData)
