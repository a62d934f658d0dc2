// The type tables of the records in SkinData.h.
#include "screens/shop/SkinData.h"

#include "abilities/TalentAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::SkinTRS, Valdrenn::SkinDataAttachment, Valdrenn::SkinData)
