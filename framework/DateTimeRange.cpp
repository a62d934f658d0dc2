// The type tables of the records in DateTimeRange.h.
#include "framework/DateTimeRange.h"

VALDRENN_RECORD_TABLES(Valdrenn::DateTimeRange)
