// StorePurchases: the app store's purchase service as the game sees it:
// products by id, and a purchase that answers later with a receipt, a
// failure or a cancellation (or never, a store that timed out). Answers come
// on the engine's game clock after the scripted seconds; tests script the
// outcome per product and step frames. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine::services {

enum class StoreOutcome { Purchased, Failed, Cancelled, NoAnswer };

struct StoreReceipt {
    std::string ProductId;
    std::string TransactionId;  // "" unless purchased
    StoreOutcome Outcome = StoreOutcome::Failed;
};

// One product of the store's catalogue as the game displays it. Entries are
// shared: one catalogue entry is one object, until it is replaced.
struct StoreProduct {
    std::string ProductId;
    std::string PriceText;        // as the store shows it, e.g. "4.99"
    std::string CurrencySymbol = "$";
    std::string CurrencyCode = "USD";
    double Price = 0.0;           // the decimal price
    bool IsAvailable = true;      // can be bought on this device
};

class StorePurchases {
public:
    using Callback = std::function<void(const StoreReceipt&)>;

    // Makes a product known to the store (its price text for display).
    static void AddProduct(const std::string& productId, std::string priceText);
    // Adds or replaces a catalogue entry (a new object).
    static void AddProduct(StoreProduct product);
    static bool HasProduct(const std::string& productId);
    // The catalogue entry of a product id; null when the store lists none.
    static std::shared_ptr<const StoreProduct> Find(const std::string& productId);
    static std::string PriceText(const std::string& productId);
    // The outcome of the next purchases of a product (Purchased at once by
    // default).
    static void Script(const std::string& productId, StoreOutcome outcome, double seconds = 0.0);
    // Starts a purchase; false (no answer will come) for an unknown product
    // or while another purchase is open. The callback gets the answer.
    static bool Purchase(const std::string& productId, Callback callback);
    static bool PurchaseOpen();
    static int PurchaseCount();
    // Forgets products, scripts and the open purchase (its answer is dropped).
    static void Reset();
};

} // namespace engine::services
