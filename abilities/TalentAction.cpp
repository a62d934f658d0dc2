// The type tables of the records in TalentAction.h.
#include "abilities/TalentAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::ITalentActionId, Valdrenn::TalentAction, Valdrenn::BaseAbilityTalentAction, Valdrenn::WeaponAbilityTalentAction)
