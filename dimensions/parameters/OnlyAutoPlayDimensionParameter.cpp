/*
 * Emits the record tables and registers the type; its behaviour is inline in the header.
 */
#include "dimensions/parameters/OnlyAutoPlayDimensionParameter.h"

VALDRENN_RECORD_TABLES(Valdrenn::OnlyAutoPlayDimensionParameter)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(OnlyAutoPlayDimensionParameter, DimensionParameter);

}  // namespace Valdrenn
