// The members, type tables and record bodies of the talent, quest, event,
// arena, world-map and UI kinds in GameDataRecords.h (the crafting, shop and
// purchase kinds are in GameDataShopRecords.cpp; the level, dimension and
// tutorial kinds have units of their own). The tables are split over two
// units because each unit's cost is mostly the code generated for them.
#include "app/GameDataRecords.h"
#include "app/GameDataGenericImpl.h"

namespace Valdrenn {

VALDRENN_DEFAULT_SPECIAL_MEMBERS(TalentTreeData, TalentTreeData);
VALDRENN_DEFAULT_SPECIAL_MEMBERS(QuestManagerData, QuestManagerData);

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::TalentTreeData, Valdrenn::UtilityTreeData, Valdrenn::QuestManagerData, Valdrenn::GameEventManagerData, Valdrenn::ArenaUIData, Valdrenn::WorldMapEventManagerData, Valdrenn::UIManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::TalentTreeData, Valdrenn::UtilityTreeData, Valdrenn::QuestManagerData, Valdrenn::GameEventManagerData, Valdrenn::ArenaUIData, Valdrenn::WorldMapEventManagerData, Valdrenn::UIManagerData)
