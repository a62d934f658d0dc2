// The type tables of the records in RuneAbilityTalentAction.h.
#include "abilities/RuneAbilityTalentAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::RuneAbilityTalentAction, Valdrenn::UnlockAbilities)
