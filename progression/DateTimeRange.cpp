// The type tables of the records in DateTimeRange.h.
#include "progression/DateTimeRange.h"

VALDRENN_RECORD_TABLES(Valdrenn::DateTimeRange)
