// The type tables of the records in UserSkinData.h.
#include "playerdata/UserSkinData.h"

VALDRENN_RECORD_TABLES(Valdrenn::UserSkinData, Valdrenn::UserPetData)
