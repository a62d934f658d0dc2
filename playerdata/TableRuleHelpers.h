// Helpers shared by the player tables' load rules (TableRules.cpp and
// InventoryTableRules.cpp).
#pragma once

#include "playerdata/PlayerTables.h"

#include <optional>

namespace Valdrenn::table_rules {

// Absent (or null): an empty list. Anything else is kept as the server has it.
void EnsureArray(std::optional<TableJson>& value);

}  // namespace Valdrenn::table_rules
