// ItemPerk: the design record of one perk an item slot may roll. Only its
// identity so far; the perk rules join with the item-perk code.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <string>

namespace Valdrenn {

struct ItemPerk {
    std::int32_t Id = 0;
    std::string Name;
};
BOOST_DESCRIBE_STRUCT(ItemPerk, (), (Id, Name))

}  // namespace Valdrenn

// Type tables built once, in ItemPerk.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ItemPerk)
