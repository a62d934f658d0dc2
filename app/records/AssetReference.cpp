// The type tables of the records in AssetReference.h.
#include "app/records/AssetReference.h"

VALDRENN_RECORD_TABLES(Valdrenn::AssetReference)
