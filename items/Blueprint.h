// Blueprint: a crafting recipe of the crafting design data. Only the members
// the content references and the blueprint pull read so far; the recipe
// rules join with the crafting code.
#pragma once

#include "abilities/ItemEffectAction.h"
#include "items/IDropable.h"
#include "items/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>

namespace Valdrenn {

class Blueprint : public IDropable {
public:
    // The key a blueprint reference matches.
    std::int32_t InternalBlueprintId = 0;
    // The item template the recipe makes; 0 means none.
    std::int32_t ItemId = 0;
    Rarities Rarity = Rarities::None;
    // Weight among the blueprints a random blueprint pull may give.
    float DropWeight = 1.0f;
    // The special effect items made from the recipe carry; none for plain
    // recipes. Items of the blueprint's template and rarity link to it and
    // roll the effect's strength when generated.
    std::shared_ptr<Valdrenn::ItemEffectAction> ItemEffectAction;
};
BOOST_DESCRIBE_STRUCT(Blueprint, (IDropable), (InternalBlueprintId, ItemId, Rarity, DropWeight, ItemEffectAction))

}  // namespace Valdrenn

// Type tables built once, in Blueprint.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::Blueprint)
