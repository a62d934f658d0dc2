// The shop's insufficient-funds notices, in their least form until the shop
// screens exist: one-button popups. The shop's own
// focus on a currency's offers, asked for by the notices' button, is
// recorded (ShopFocusRequests) until the shop screen answers it.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class Currency;
class ShopProductData;

class ShopUI {
public:
    // "Insufficient funds": "Not enough <price> to purchase <product>." ; its
    // "Ok" asks the shop for the offers of that currency (MutatedCoin, Gold
    // and ContractToken). Nothing without `showPopup`.
    static void InsufficientFunds(const ShopProductData& product, bool showPopup);
    // "Insufficient funds": "Not enough <currency> to <actionText>"; "Ok"
    // runs okAction.
    static void InsufficientFunds(const Currency& currency, const std::string& actionText, std::function<void()> okAction);
    // The currencies whose offers the shop was asked to show, in order.
    static std::vector<std::string>& ShopFocusRequests();
};

} // namespace Valdrenn
