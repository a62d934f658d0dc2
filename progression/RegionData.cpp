// The type tables of the records in RegionData.h.
#include "progression/RegionData.h"

VALDRENN_RECORD_TABLES(Valdrenn::QuestNodeData, Valdrenn::RegionData)
