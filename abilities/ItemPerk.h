// ItemPerk: the design record of one perk an item slot may roll (the Item
// group's perk pools): its id, name, where it may roll and the prototype of
// what it does. Unique perks fill only an item's last perk slot.
#pragma once

#include "abilities/ItemPerkAction.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Valdrenn {

struct ItemPerk {
    ItemPerk() = default;
    ItemPerk(std::int32_t id, std::string name, std::shared_ptr<Valdrenn::ItemPerkAction> action = nullptr)
        : PerkId(id), Name(std::move(name)), ItemPerkAction(std::move(action))
    {
    }

    // The id stored in an item's perk pairs; 0 is never rolled.
    std::int32_t PerkId = 0;
    std::string Name;
    bool IsUniquePerk = false;
    // Rarities (flags) of the items that may roll the perk; all five by default.
    Rarities AvailableRarities = static_cast<Rarities>(31);
    // Weight among the candidates of a slot.
    float DropWeight = 1.0f;
    // The rule; none for a perk that only names itself.
    std::shared_ptr<Valdrenn::ItemPerkAction> ItemPerkAction;
};
BOOST_DESCRIBE_STRUCT(ItemPerk, (), (PerkId, Name, IsUniquePerk, AvailableRarities, DropWeight, ItemPerkAction))

}  // namespace Valdrenn
