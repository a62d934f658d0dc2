// The type tables of the records in ItemEffectAction.h.
#include "abilities/ItemEffectAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::ItemEffectAction)
