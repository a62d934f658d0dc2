// SkinData: one hero skin of the shop design data, with the pull rule the
// random skin generator and the summon chests ask. Passives, sockets and
// models join with the skin code. Main thread only.
#pragma once

#include "app/AssetReference.h"
#include "items/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class IDropable;

struct SkinData {
    // The key a skin reference matches; also the skin's position in
    // ShopUIData::SkinObjects.
    std::int32_t SkinIndex = -1;
    std::string ShopProductGuid;
    std::string Name;
    std::string Description;
    Rarities Rarity = Rarities::None;
    bool CanBuy = true;
    // A copy the player does not own may come from random draws.
    bool CanPullNewFromAirDrop = false;
    AssetReference ContentImageAssetReference;
    // May be drawn for a season's golden pass track, with this weight.
    bool CanRandomizeForSlayerPass = false;
    float SlayerPassDropWeight = 0.0f;

    // The pull rule of PetData::CanPull on skins: the batch's skin drops of
    // this skin, the player's owned skins and SkinCanPullMaxDupeCount.
    bool CanPull(const std::vector<std::shared_ptr<IDropable>>* skinAdditions) const;
    std::int32_t GetPullAmount() const;
};
BOOST_DESCRIBE_STRUCT(SkinData, (),
                      (SkinIndex, ShopProductGuid, Name, Description, Rarity, CanBuy, CanPullNewFromAirDrop,
                       ContentImageAssetReference, CanRandomizeForSlayerPass, SlayerPassDropWeight))

}  // namespace Valdrenn

// Type tables built once, in SkinData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::SkinData)
