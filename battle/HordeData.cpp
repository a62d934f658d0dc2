// The type tables of the records in HordeData.h.
#include "battle/HordeData.h"

VALDRENN_RECORD_TABLES(Valdrenn::HordeSpawnData, Valdrenn::HordeData)
