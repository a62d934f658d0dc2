// The type tables of the records in LeaderboardTabData.h.
#include "social/LeaderboardTabData.h"

VALDRENN_RECORD_TABLES(Valdrenn::LeaderboardTabData)
