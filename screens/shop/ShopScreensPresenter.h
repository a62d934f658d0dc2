// IShopScreens: what rules and other folders ask of the shop screens (the
// tiles' cooldown and owned marks after a purchase, whether the shop is open,
// hiding it, and the shop's services for a missing currency). Installed by
// the client over the shop screen; until then each slot logs once that the
// shop screens are not built and does nothing. Main thread only.
#pragma once

#include "platform/system/DateTime.h"

#include <string>
#include <typeindex>

namespace Valdrenn {

class IShopScreens {
public:
    static constexpr const char* WaitsFor = "the shop screens";

    virtual ~IShopScreens() = default;
    // Every drawn tile of the product shows its cooldown until `end`.
    virtual void SetShopEntryCooldown(const std::string& productGuid, engine::DateTime end);
    // Every drawn tile of the product shows it owned.
    virtual void SetShopEntryOwned(const std::string& productGuid);
    virtual bool ShopScreenOpen();
    virtual void HideShopScreen();
    // The shop opened on the page that sells the currency kind.
    virtual void FocusObjectInShop(std::type_index currencyKind);
    // The purchase popup of the design-data product with that id.
    virtual void ShowPurchaseModalByProductId(const std::string& productId);
    // "View in shop?" for the currency kind.
    virtual void AskToOpenShop(std::type_index currencyKind);
    virtual void ShowScrapConvert();
};

// The installed presenter, else the logging defaults.
IShopScreens& ShopScreens();

}  // namespace Valdrenn
