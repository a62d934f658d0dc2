// The type tables of the records in DimensionRecords.h.
#include "dimensions/DimensionRecords.h"

VALDRENN_RECORD_TABLES(Valdrenn::DimensionBoss, Valdrenn::DimensionStage, Valdrenn::DimensionRewardSet, Valdrenn::HunterData)
