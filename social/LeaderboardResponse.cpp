// The type tables of the records in LeaderboardResponse.h.
#include "social/LeaderboardResponse.h"

VALDRENN_RECORD_TABLES(Valdrenn::LeaderboardEntryData)
VALDRENN_RECORD_TABLES(Valdrenn::LeaderboardResponse)
VALDRENN_RECORD_TABLES(Valdrenn::LeaderboardResponseTop3)
