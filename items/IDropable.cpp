// The type tables of the records in IDropable.h.
#include "items/IDropable.h"

VALDRENN_RECORD_TABLES(Valdrenn::IDropable)
