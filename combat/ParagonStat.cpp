// The type tables of the records in ParagonStat.h.
#include "combat/ParagonStat.h"

VALDRENN_RECORD_TABLES(Valdrenn::ParagonStat)
