// The type tables of the records in UnitData.h.
#include "combat/UnitData.h"

VALDRENN_RECORD_TABLES(Valdrenn::UnitData)
