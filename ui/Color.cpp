// The type tables of the records in Color.h.
#include "ui/Color.h"

VALDRENN_RECORD_TABLES(Valdrenn::Color)
