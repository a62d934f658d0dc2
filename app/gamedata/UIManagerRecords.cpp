// The type tables and record body of the menu manager's design data
// (UIManagerData in GameDataRecords.h).
#include "app/gamedata/GameDataRecords.h"
#include "app/GameDataGenericImpl.h"

VALDRENN_RECORD_TABLES(Valdrenn::UIManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::UIManagerData)
