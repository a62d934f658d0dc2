// The type tables of the records in AbilityData.h.
#include "abilities/records/AbilityData.h"

VALDRENN_RECORD_TABLES(Valdrenn::VelkoCastAssetData, Valdrenn::VelkoImpactAssetData, Valdrenn::VelkoSpawnAssetData)
