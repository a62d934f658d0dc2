// The type tables of the records in LevelUnlock.h.
#include "ui/LevelUnlock.h"

VALDRENN_RECORD_TABLES(Valdrenn::LevelUnlock)
