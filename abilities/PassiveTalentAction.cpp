// The type tables of the records in PassiveTalentAction.h.
#include "abilities/PassiveTalentAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::IPassiveTalentAction, Valdrenn::PassiveTalentAction)
