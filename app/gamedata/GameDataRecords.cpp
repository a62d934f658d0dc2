// The members, type tables and record bodies of the quest, event, arena and
// world-map kinds in GameDataRecords.h. The talent-tree kinds are in
// TalentTreeRecords.cpp, the menu manager's in UIManagerRecords.cpp, the
// crafting, shop and purchase kinds in GameDataShopRecords.cpp; the level,
// dimension and tutorial kinds have units of their own. The tables are split
// over several units because each unit's cost is mostly the code generated
// for them.
#include "app/gamedata/GameDataRecords.h"
#include "app/GameDataGenericImpl.h"

namespace Valdrenn {

VALDRENN_DEFAULT_SPECIAL_MEMBERS(QuestManagerData, QuestManagerData);

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::QuestManagerData, Valdrenn::GameEventManagerData, Valdrenn::ArenaUIData, Valdrenn::WorldMapEventManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::QuestManagerData, Valdrenn::GameEventManagerData, Valdrenn::ArenaUIData, Valdrenn::WorldMapEventManagerData)
