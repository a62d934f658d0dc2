// ItemPrefabData: the template of an item kind. Polymorphic: the weapon
// body template derives from it. Its identity and main stat so far; the
// generation settings join with item generation.
#pragma once

#include "items/ItemEnums.h"
#include "items/Stats.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Valdrenn {

class ItemPrefabData {
public:
    virtual ~ItemPrefabData() = default;
    std::int32_t Id = 0;
    std::string Name;
    ItemTypes ItemType = ItemTypes::Helmet;
    // The template's own main stat; none: the Item group's main stat of the type.
    std::shared_ptr<Valdrenn::MainStat> MainStat;

    std::string GetItemName() const { return Name; }
};
BOOST_DESCRIBE_STRUCT(ItemPrefabData, (), (Id, Name, ItemType, MainStat))

}  // namespace Valdrenn

// Type tables built once, in ItemPrefabData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ItemPrefabData)
