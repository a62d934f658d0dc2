// The type tables of the records in UnitGroupRecords.h.
#include "app/UnitGroupRecords.h"

VALDRENN_RECORD_TABLES(Valdrenn::FactionGroup, Valdrenn::FocusGroup)
