// The type tables of the records in Blueprint.h.
#include "items/Blueprint.h"

VALDRENN_RECORD_TABLES(Valdrenn::Blueprint)
