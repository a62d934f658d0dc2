// The type tables of the records in SquadInfoData.h.
#include "social/SquadInfoData.h"

VALDRENN_RECORD_TABLES(Valdrenn::SquadInfoData)
