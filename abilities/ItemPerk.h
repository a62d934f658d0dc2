// ItemPerk: the design record of one perk an item slot may roll (the Item
// group's perk pools). Unique perks fill only an item's last perk slot; the
// perk's behaviour prototype joins with the item-perk code.
#pragma once

#include "items/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <string>

namespace Valdrenn {

struct ItemPerk {
    // The id stored in an item's perk pairs; 0 is never rolled.
    std::int32_t PerkId = 0;
    std::string Name;
    bool IsUniquePerk = false;
    // Rarities (flags) of the items that may roll the perk; all five by default.
    Rarities AvailableRarities = static_cast<Rarities>(31);
    // Weight among the candidates of a slot.
    float DropWeight = 1.0f;
};
BOOST_DESCRIBE_STRUCT(ItemPerk, (), (PerkId, Name, IsUniquePerk, AvailableRarities, DropWeight))

}  // namespace Valdrenn

// Type tables built once, in ItemPerk.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ItemPerk)
