// ItemData: one owned item instance (also a grantable reward). Only the
// identity, rarity and levels so far; stats, perks and rules join with the
// item code.
#pragma once

#include "items/IDropable.h"
#include "items/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>

namespace Valdrenn {

class ItemData : public IDropable {
public:
    std::int64_t UniqueInstanceId = 0;
    std::int32_t ItemId = 0;
    Rarities Rarity = Rarities::None;
    std::int32_t ItemLevel = 0;
    std::int32_t PowerUpItemLevel = 0;
};
BOOST_DESCRIBE_STRUCT(ItemData, (IDropable), (UniqueInstanceId, ItemId, Rarity, ItemLevel, PowerUpItemLevel))

inline void DescribeMarks(engine::serializer::Marks<ItemData>& m) {
    m["UniqueInstanceId"].JsonProperty("uid");
    m["ItemId"].JsonProperty("item_id");
}

VALDRENN_REGISTER_TYPE(ItemData, IDropable);

}  // namespace Valdrenn

// Type tables built once, in ItemData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ItemData)
