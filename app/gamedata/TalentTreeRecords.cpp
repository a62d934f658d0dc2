// The members, type tables and record bodies of the talent-tree kinds in
// GameDataRecords.h (the skill tree and the utility tree).
#include "app/gamedata/GameDataRecords.h"
#include "app/GameDataGenericImpl.h"

namespace Valdrenn {

VALDRENN_DEFAULT_SPECIAL_MEMBERS(TalentTreeData, TalentTreeData);

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::TalentTreeData, Valdrenn::UtilityTreeData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::TalentTreeData, Valdrenn::UtilityTreeData)
