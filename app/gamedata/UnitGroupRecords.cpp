// The type tables of the records in UnitGroupRecords.h.
#include "app/gamedata/UnitGroupRecords.h"

VALDRENN_RECORD_TABLES(Valdrenn::FactionGroup, Valdrenn::FocusGroup)
