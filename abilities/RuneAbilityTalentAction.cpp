// The type tables of the records in RuneAbilityTalentAction.h.
#include "abilities/RuneAbilityTalentAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::RuneAbilityTalentAction, Valdrenn::UnlockAbilities)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(RuneAbilityTalentAction, TalentAction);

}  // namespace Valdrenn
