// The type tables of the records in StageSelectData.h.
#include "progression/stages/StageSelectData.h"

VALDRENN_RECORD_TABLES(Valdrenn::StageSelectData, Valdrenn::LastSelectedNodeData)
