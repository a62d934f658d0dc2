// The type tables of the records in PassiveTalentAction.h.
#include "abilities/PassiveTalentAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::IPassiveTalentAction, Valdrenn::PassiveTalentAction)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(PassiveTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(PassiveTalentAction, IPassiveTalentAction);

}  // namespace Valdrenn
