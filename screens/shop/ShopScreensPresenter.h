// IShopScreens: what rules and screens of other folders ask of the shop
// screens (the tiles' cooldown and owned marks after a purchase, whether the
// shop is open, hiding it, the page that sells a currency and the entry
// cost's insufficient-funds notice). Installed by the client over the shop
// screen; until then each slot logs once that the shop screens are not built
// and does nothing (the notice's OK action still runs). Main thread only.
#pragma once

#include "platform/system/DateTime.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace Valdrenn {

class Currency;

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
    // "Not enough <currency> to <actionText>"; OK runs `okAction` (none allowed).
    virtual void InsufficientFunds(const std::shared_ptr<Currency>& currency, const std::string& actionText,
                                   std::function<void()> okAction);
};

// The installed presenter, else the logging defaults.
IShopScreens& ShopScreens();

}  // namespace Valdrenn
