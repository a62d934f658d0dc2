// The type tables of the records in Stats.h.
#include "items/Stats.h"

VALDRENN_RECORD_TABLES(Valdrenn::MainStat, Valdrenn::SubStat)
