// Forward declarations of the combat core's types, for headers that only
// pass them along.
#pragma once

namespace Valdrenn {

class Unit;

}  // namespace Valdrenn
