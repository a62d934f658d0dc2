// ItemPrefabData: the template of an item kind. Polymorphic: the weapon
// body template derives from it. Only its identity so far.
#pragma once

#include "items/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <string>

namespace Valdrenn {

class ItemPrefabData {
public:
    virtual ~ItemPrefabData() = default;
    std::int32_t Id = 0;
    std::string Name;
    ItemTypes ItemType = ItemTypes::Helmet;
};
BOOST_DESCRIBE_STRUCT(ItemPrefabData, (), (Id, Name, ItemType))

}  // namespace Valdrenn

// Type tables built once, in ItemPrefabData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ItemPrefabData)
