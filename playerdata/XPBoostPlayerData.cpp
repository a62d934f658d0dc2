// The type tables of the records in XPBoostPlayerData.h.
#include "playerdata/XPBoostPlayerData.h"

VALDRENN_RECORD_TABLES(Valdrenn::XPBoostPlayerData)
