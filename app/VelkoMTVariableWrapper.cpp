// The type tables of the records in VelkoMTVariableWrapper.h.
#include "app/VelkoMTVariableWrapper.h"

VALDRENN_RECORD_TABLES(VelkoCore::VelkoMTVariableWrapper)
