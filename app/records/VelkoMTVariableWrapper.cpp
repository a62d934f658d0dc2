// The type tables of the records in VelkoMTVariableWrapper.h.
#include "app/records/VelkoMTVariableWrapper.h"

VALDRENN_RECORD_TABLES(VelkoCore::VelkoMTVariableWrapper)
