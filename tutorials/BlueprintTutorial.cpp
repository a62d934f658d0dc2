/*
 * Builds BlueprintTutorial's record tables and registers it by name under Tutorial.
 */
#include "tutorials/BlueprintTutorial.h"

VALDRENN_RECORD_TABLES(Valdrenn::BlueprintTutorial)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(BlueprintTutorial, Tutorial);

}  // namespace Valdrenn
