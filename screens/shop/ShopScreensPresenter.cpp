/*
 * Supplies the fallback behaviour of the shop screens' interface and the accessor that callers go
 * through. Each fallback reports its own slot name, with one shared description, to SeamNotBuilt
 * and then returns, so callers need no check for a missing shop.
 */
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
    // Callers take the shop as closed.
    return false;
}
void IShopScreens::HideShopScreen() { VelkoCore::SeamNotBuilt("IShopScreens::HideShopScreen", kShopScreens); }
void IShopScreens::FocusObjectInShop(std::type_index)
{
    VelkoCore::SeamNotBuilt("IShopScreens::FocusObjectInShop", kShopScreens);
}
void IShopScreens::InsufficientFunds(const std::shared_ptr<Currency>&, const std::string&, std::function<void()> okAction)
{
    VelkoCore::SeamNotBuilt("IShopScreens::InsufficientFunds", kShopScreens);
    // No notice is shown, so the action runs at once and the caller's flow goes on. The test
    // matters because calling an empty std::function throws.
    if (okAction) okAction();
}

}  // namespace Valdrenn
