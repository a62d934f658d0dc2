// The type tables of the records in PetData.h.
#include "screens/shop/PetData.h"

#include "abilities/TalentAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::PetData)
