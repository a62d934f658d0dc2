// The type tables of the records in VelkoStandardAssetData.h.
#include "app/records/VelkoStandardAssetData.h"

VALDRENN_RECORD_TABLES(Valdrenn::VelkoStandardAssetData)
