// The type tables of the records in ParagonStat.h.
#include "combat/records/ParagonStat.h"

VALDRENN_RECORD_TABLES(Valdrenn::ParagonStat)
