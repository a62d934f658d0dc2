// ItemId: the id of an item template, a key of design-data maps.
#pragma once

#include "platform/serializer/Describe.h"

#include <compare>
#include <cstdint>

namespace Valdrenn {

struct ItemId {
    std::int32_t Id = 0;
    friend bool operator==(const ItemId&, const ItemId&) = default;
    friend auto operator<=>(const ItemId&, const ItemId&) = default;
};
BOOST_DESCRIBE_STRUCT(ItemId, (), (Id))

}  // namespace Valdrenn

// Type tables built once, in ItemId.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ItemId)
