// The type tables of the records in ParagonVisualData.h.
#include "screens/hero/records/ParagonVisualData.h"

VALDRENN_RECORD_TABLES(Valdrenn::ParagonVisualStat, Valdrenn::ParagonVisualCategory)
