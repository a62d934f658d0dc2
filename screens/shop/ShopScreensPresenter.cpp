#include "screens/shop/ShopScreensPresenter.h"

#include "framework/Seam.h"

namespace Valdrenn {

namespace {
constexpr const char* kShopScreens = "the shop screens";
}

IShopScreens& ShopScreens() { return VelkoCore::Seam<IShopScreens>::Get(); }

void IShopScreens::SetShopEntryCooldown(const std::string&, engine::DateTime)
{
    VelkoCore::SeamNotBuilt("IShopScreens::SetShopEntryCooldown", kShopScreens);
}
void IShopScreens::SetShopEntryOwned(const std::string&)
{
    VelkoCore::SeamNotBuilt("IShopScreens::SetShopEntryOwned", kShopScreens);
}
bool IShopScreens::ShopScreenOpen()
{
    VelkoCore::SeamNotBuilt("IShopScreens::ShopScreenOpen", kShopScreens);
    return false;
}
void IShopScreens::HideShopScreen() { VelkoCore::SeamNotBuilt("IShopScreens::HideShopScreen", kShopScreens); }
void IShopScreens::FocusObjectInShop(std::type_index)
{
    VelkoCore::SeamNotBuilt("IShopScreens::FocusObjectInShop", kShopScreens);
}
void IShopScreens::ShowPurchaseModalByProductId(const std::string&)
{
    VelkoCore::SeamNotBuilt("IShopScreens::ShowPurchaseModalByProductId", kShopScreens);
}
void IShopScreens::AskToOpenShop(std::type_index)
{
    VelkoCore::SeamNotBuilt("IShopScreens::AskToOpenShop", kShopScreens);
}
void IShopScreens::ShowScrapConvert() { VelkoCore::SeamNotBuilt("IShopScreens::ShowScrapConvert", kShopScreens); }

}  // namespace Valdrenn
