// The complete JSON tree type, for code that builds, reads or stores trees.
// Only such units include it: the full library header costs every unit that
// sees it about half a CPU-second (its literal operators instantiate the
// parser), so headers that merely name `Json` use JsonFwd.h.
#pragma once

#include "platform/serializer/JsonFwd.h"

#include <nlohmann/json.hpp>
