// The type tables of the records in DimensionRecords.h.
#include "dimensions/DimensionRecords.h"

#include "battle/BossSpawnInfo.h"

VALDRENN_RECORD_TABLES(Valdrenn::DimensionBoss, Valdrenn::DimensionRewardSet, Valdrenn::DimensionDungeon,
                       Valdrenn::StageClearData, Valdrenn::DimensionShop, Valdrenn::HunterData)
