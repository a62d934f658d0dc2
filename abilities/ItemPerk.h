// ItemPerk: the design record of one perk an item slot may roll: its id,
// name and the prototype of what it does.
#pragma once

#include "abilities/ItemPerkAction.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Valdrenn {

struct ItemPerk {
    ItemPerk() = default;
    ItemPerk(std::int32_t id, std::string name, std::shared_ptr<Valdrenn::ItemPerkAction> action = nullptr)
        : Id(id), Name(std::move(name)), ItemPerkAction(std::move(action))
    {
    }

    std::int32_t Id = 0;
    std::string Name;
    // The rule; none for a perk that only names itself.
    std::shared_ptr<Valdrenn::ItemPerkAction> ItemPerkAction;
};
BOOST_DESCRIBE_STRUCT(ItemPerk, (), (Id, Name, ItemPerkAction))

}  // namespace Valdrenn

// Type tables built once, in ItemPerk.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ItemPerk)
