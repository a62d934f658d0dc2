// SummonChestData: the design record of one summon chest, held per key
// currency kind in CraftManagerData::SummonChestDatas; and the chest kind
// a key currency opens. Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "items/Currency.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <typeindex>

namespace Valdrenn {

struct SummonChestData {
    // Title of the chest's rewards (reward screen, mailbox entry).
    std::string ChestName;
    // The chest model of the opening visuals and the airdrop ("Maps-Data").
    AssetReference AssetReferenceGameObject;
    // Scale applied to the chest model.
    glm::vec3 Scale{0.0f};
    // The key row shows even when the player owns no key of it.
    bool VisibilityIfEmpty = false;
    // Extra price per chest opened besides the key; none, or an amount of 0,
    // means the key alone opens it.
    std::shared_ptr<Currency> Cost;

    // Whether opening a chest costs more than the key.
    bool HasExtraCost() const { return Cost != nullptr && Cost->Value > 0; }
};
BOOST_DESCRIBE_STRUCT(SummonChestData, (), (ChestName, AssetReferenceGameObject, Scale, VisibilityIfEmpty, Cost))

// The chest kind opened by a key currency kind; any kind that is not one of
// the five keys opens a Common chest.
SummonChestType SummonTypeToEnum(std::type_index summonType);

}  // namespace Valdrenn

// Type tables built once, in SummonChestData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SummonChestData)
