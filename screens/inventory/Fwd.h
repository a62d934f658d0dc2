// Forward declarations and the small enums of the inventory screens
// (screens/inventory/): what other headers only pass along.
#pragma once

#include <cstdint>

namespace Valdrenn {

// The two tabs of the inventory screen's grid.
enum class InventoryTab : std::int32_t { Inventory = 0, Storage = 1 };

// Which way a compared stat moved: the stat rows colour themselves by it.
enum class StatTrend : std::int32_t { Neutral = 0, Up = 1, Down = 2 };

class InventoryUI;
class ItemInfoPanel;
class CharacterStatEntry;

}  // namespace Valdrenn
