// The type tables of the records in SkillLoadoutData.h.
#include "screens/hero/SkillLoadoutData.h"

VALDRENN_RECORD_TABLES(Valdrenn::SkillLoadoutData)
