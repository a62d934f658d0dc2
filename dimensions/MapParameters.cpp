// The type tables of the records in MapParameters.h.
#include "dimensions/MapParameters.h"

VALDRENN_RECORD_TABLES(Valdrenn::DimensionParameter, Valdrenn::MapParameters, Valdrenn::MapParameterGroup)
