// The DimensionManagerData kind's members, type tables and record bodies (a unit of
// their own: the kind is one of the largest).
#include "app/GameDataGenericImpl.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/DimensionStage.h"

namespace Valdrenn {

VALDRENN_DEFAULT_SPECIAL_MEMBERS(DimensionManagerData, DimensionManagerData);

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::DimensionManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::DimensionManagerData)
