// The type tables and special members of the `Game` group, which joins the
// settings; the settings' own tables are built by topic next to this file.
#include "app/gamedata/GameManagerData.h"
#include "items/CurrencyKinds.h"

namespace Valdrenn {

VALDRENN_DEFAULT_SPECIAL_MEMBERS(GameManagerData::GameGroup, GameGroup);

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::GameManagerData::GameGroup)
