// The type tables of the records in DimensionData.h.
#include "dimensions/DimensionData.h"

VALDRENN_RECORD_TABLES(Valdrenn::DimensionData)
