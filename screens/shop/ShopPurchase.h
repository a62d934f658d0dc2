// ShopPurchase: the confirm actions of the purchase popup. Paying an offer
// runs through the player's price rule (PlayerSaveData::TryConsume: a plain
// price at once, a key after the server's liveness poll, an advert ticket by
// watching an advert) or, for a real-money offer, through the store by way
// of the purchase manager (InAppPurchaseManager, which queues the purchase
// on the device and hands it out once). Once paid the purchase road books
// and grants it (InvokePurchaseData) and the player's data is saved.
//
// One payment per offer at a time: a confirm that arrives while the offer's
// payment still waits (the poll, the advert, the store), or a second press
// in the same frame, is ignored and logged. Main thread only.
#pragma once

#include "screens/shop/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Valdrenn {

class ShopPurchase {
public:
    using Action = std::function<void()>;

    // What came of a payment (for callers that follow it).
    enum class Result { Purchased, Refused, Failed, Ignored };
    using Done = std::function<void(Result)>;

    // Pays the offer's first (`currencyIndex` 0) or second (1) price, or its
    // store product, then books and grants it. `done` runs once with the
    // outcome (Ignored at once for a confirm while a payment runs).
    static void Buy(const std::shared_ptr<ShopProductData>& product, std::int32_t currencyIndex, Done done = {});
    // A confirm action for the popup: Buy with that price.
    static Action ConfirmAction(std::shared_ptr<ShopProductData> product, std::int32_t currencyIndex, Done done = {});
    // Whether a payment of the offer is running.
    static bool Pending(const ShopProductData& product);
    // Forgets every running payment (logout).
    static void Reset();
};

}  // namespace Valdrenn
