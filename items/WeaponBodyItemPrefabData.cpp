// The type tables of the records in WeaponBodyItemPrefabData.h.
#include "items/WeaponBodyItemPrefabData.h"

VALDRENN_RECORD_TABLES(Valdrenn::WeaponBodyItemPrefabData)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(WeaponBodyItemPrefabData, ItemPrefabData);

}  // namespace Valdrenn
