// The type tables of the records in UserDimensionSaveData.h.
#include "dimensions/UserDimensionSaveData.h"

VALDRENN_RECORD_TABLES(Valdrenn::HunterUpgradeData, Valdrenn::UserDimensionSaveData)
