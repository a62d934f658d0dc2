// Blueprint: a crafting recipe of the crafting design data. Only the members
// the content references and the blueprint pull read so far; the recipe
// rules join with the crafting code.
#pragma once

#include "items/IDropable.h"
#include "items/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>

namespace Valdrenn {

class Blueprint : public IDropable {
public:
    // The key a blueprint reference matches.
    std::int32_t InternalBlueprintId = 0;
    Rarities Rarity = Rarities::None;
};
BOOST_DESCRIBE_STRUCT(Blueprint, (IDropable), (InternalBlueprintId, Rarity))

}  // namespace Valdrenn

// Type tables built once, in Blueprint.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::Blueprint)
