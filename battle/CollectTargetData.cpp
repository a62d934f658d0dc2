// The type tables of the records in CollectTargetData.h.
#include "battle/CollectTargetData.h"

VALDRENN_RECORD_TABLES(Valdrenn::CollectTargetData)
