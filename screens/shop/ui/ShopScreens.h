// The shop's purchase confirmation and insufficient-funds notices, in their
// least form until the shop screens exist: the confirmation is a yes/no
// popup of the product, the notices one-button popups. The shop's own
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

class PurchasePopupMenu {
public:
    // Asks to buy `product`: its name as the title, its description as the
    // text; `yes` or `no` runs with the answer.
    static void ShowPurchaseModal(const ShopProductData& product, std::function<void()> yes, std::function<void()> no);
};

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
