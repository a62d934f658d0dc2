// Color: the engine's RGBA colour (platform/engine/ui/Color.h), as design
// data and screens hold it.
#pragma once

#include "platform/engine/ui/Color.h"
#include "platform/serializer/Describe.h"

namespace Valdrenn {

using Color = engine::ui::Color;

}  // namespace Valdrenn

// Type tables built once, in Color.cpp.
VALDRENN_EXTERN_RECORDS(engine::ui::Color)
