// The TutorialManagerData kind's members, type tables and record bodies (a
// unit of their own: only this one needs the tutorial classes complete).
#include "app/GameDataGenericImpl.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/records/Dialog.h"
#include "items/IDropable.h"
#include "tutorials/Tutorial.h"

namespace Valdrenn {

VALDRENN_DEFAULT_SPECIAL_MEMBERS(TutorialManagerData, TutorialManagerData);

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::TutorialManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::TutorialManagerData)
