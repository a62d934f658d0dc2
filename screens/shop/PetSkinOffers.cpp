// The shop offers built from pet and skin definitions.
#include "items/CurrencyKinds.h"
#include "items/PetSkinDrops.h"
#include "screens/shop/PetData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/SkinData.h"

#include <string>

namespace Valdrenn {

namespace {

// Shared by pets and skins, so both kinds of offer get the same currency, particle and reward
// set-up. Fields not set here keep the defaults of ShopProductData. The result is a new object on
// each call, so a caller may change it without affecting another offer.
std::shared_ptr<ShopProductData> Offer(std::string guid, const std::string& name, const std::string& description,
                                       const AssetReference& picture, bool canBuy, std::shared_ptr<IDropable> reward)
{
    auto product = std::make_shared<ShopProductData>();
    product->ProductGuid = std::move(guid);
    product->ProductName = name;
    product->ProductDescription = description;
    product->ContentImageAssetReference = picture;
    product->Currency = std::make_shared<MutatedCoin>();
    product->ShowParticle = true;
    product->IsDisabled = !canBuy;
    product->Rewards = {std::move(reward)};
    return product;
}

}  // namespace

std::shared_ptr<ShopProductData> PetData::ToShopProductData() const
{
    auto drop = std::make_shared<PetDrop>();
    drop->PetId = PetId;
    // Pet 7 becomes "PET_7".
    return Offer("PET_" + std::to_string(PetId), PetName, Description, ContentImageAssetReference, CanBuy, drop);
}

// Unlike a pet, a skin brings its own stored product id, so nothing is derived from SkinIndex
// except the id of the reward.
std::shared_ptr<ShopProductData> SkinData::ToShopProductData() const
{
    auto drop = std::make_shared<SkinDrop>();
    drop->SkinId = SkinIndex;
    return Offer(ShopProductGuid, Name, Description, ContentImageAssetReference, CanBuy, drop);
}

}  // namespace Valdrenn
