// The type tables of the records in Currency.h.
#include "items/Currency.h"

VALDRENN_RECORD_TABLES(Valdrenn::Currency, Valdrenn::MutatedCoin, Valdrenn::Gold)
