/*
 * Builds the record tables of the four help tutorials and registers them under Tutorial, which
 * gives ClassName the names it returns for them.
 */
#include "tutorials/HelpTutorials.h"

VALDRENN_RECORD_TABLES(Valdrenn::EquipTutorial, Valdrenn::UpgradeTutorial, Valdrenn::SellTutorial,
                       Valdrenn::ClickSkillSlotTutorial)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(EquipTutorial, Tutorial);
VALDRENN_REGISTER_TYPE(UpgradeTutorial, Tutorial);
VALDRENN_REGISTER_TYPE(SellTutorial, Tutorial);
VALDRENN_REGISTER_TYPE(ClickSkillSlotTutorial, Tutorial);

}  // namespace Valdrenn
