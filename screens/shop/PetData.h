// PetData: one pet of the shop design data, with the pull rule the random
// pet generator and the summon chests ask, and the pet's model template.
// Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "abilities/Fwd.h"
#include "items/Fwd.h"
#include "screens/shop/Fwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

struct PetData {
    // The key a pet reference matches (its position in ShopUIData::PetObjects).
    std::int32_t PetId = 0;
    std::string PetName;
    Rarities Rarity = Rarities::None;
    std::string Description;
    bool CanBuy = false;
    // A copy the player does not own may come from random draws.
    bool CanPullNewFromAirDrop = false;
    // Picture in the shop, rewards and slots ("Icons" group).
    AssetReference ContentImageAssetReference;
    // The pet's passive talents; the first is the one the pet grants.
    std::vector<std::shared_ptr<TalentAction>> Passives;
    // May be drawn for a season's golden pass track, with this weight.
    bool CanRandomizeForSlayerPass = false;
    float SlayerPassDropWeight = 0.0f;
    // The pet's model template (pooled in the Game group where it is shown).
    AssetReference PetGameObjectAssetReference;

    // Whether one more copy may be drawn, given the pet drops already drawn
    // in the batch (`petAdditions`, may be null): a pet neither owned nor
    // drawn only when CanPullNewFromAirDrop; otherwise while the batch count
    // plus the copies pulled plus this one stay within the shop record's
    // PetCanPullMaxDupeCount.
    bool CanPull(const std::vector<std::shared_ptr<IDropable>>* petAdditions) const;
    // Copies the player has pulled (their record of this pet), 0 without one.
    std::int32_t GetPullAmount() const;
    // Copies pulled and not yet converted, 0 without a record.
    std::int32_t GetConvertAmount() const;
    // The pet's shop offer: id "PET_<PetId>", its name, description and
    // picture, a default mutated-coin price, particles on, disabled unless
    // CanBuy, one PetDrop of the pet as its reward.
    std::shared_ptr<ShopProductData> ToShopProductData() const;
};
BOOST_DESCRIBE_STRUCT(PetData, (),
                      (PetId, PetName, Rarity, Description, CanBuy, CanPullNewFromAirDrop, ContentImageAssetReference,
                       Passives, CanRandomizeForSlayerPass, SlayerPassDropWeight, PetGameObjectAssetReference))

}  // namespace Valdrenn

// Type tables built once, in PetData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::PetData)
