// The type tables of the records in ItemPerk.h.
#include "abilities/ItemPerk.h"

VALDRENN_RECORD_TABLES(Valdrenn::ItemPerk)
