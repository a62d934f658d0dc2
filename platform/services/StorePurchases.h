// StorePurchases: the app store's purchase service as the game sees it:
// products by id, and a purchase that answers later with a receipt, a
// failure or a cancellation (or never, a store that timed out). Answers come
// on the engine's game clock after the scripted seconds; tests script the
// outcome per product and step frames. Main thread only.
//
// Two roads deliver an answer: a purchase started with a callback gets it
// there; one started without (the purchasing road of the in-app purchase
// manager) raises the store's events instead, as a store SDK does:
// initialisation, completed purchases (with transaction ids), failures
// (with the reason), deferrals and restore outcomes.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::services {

enum class StoreOutcome { Purchased, Failed, Cancelled, NoAnswer, Deferred };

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

// The store SDK's events (the road without a callback).
struct StoreEvents {
    engine::Event<> InitializeSucceeded;
    engine::Event<const std::string&> InitializeFailed;   // reason
    engine::Event<const StoreReceipt&> PurchaseCompleted;
    engine::Event<const std::string&, const std::string&> PurchaseFailed;  // product id, reason
    engine::Event<const std::string&> PurchaseDeferred;   // product id
    engine::Event<> RestoreCompleted;
    engine::Event<> RestoreFailed;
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
    // Forgets products, scripts, listeners and the open purchase (its answer
    // is dropped).
    static void Reset();
    // Counts the resets: a listener of an earlier count hears nothing now.
    static int Generation();

    // ---- the event road ----
    static StoreEvents& Events();
    // Initialises purchasing: raises InitializeSucceeded (the catalogue is
    // then Products()) or, when scripted to fail, InitializeFailed.
    static void Initialize();
    static void ScriptInitialize(bool succeeds);
    // The catalogue, in product id order.
    static std::vector<std::shared_ptr<const StoreProduct>> Products();
    // Restores earlier purchases: RestoreCompleted or, scripted, RestoreFailed.
    static void Restore();
    static void ScriptRestore(bool succeeds);
    // A completed purchase the store delivers on its own (an unfinished
    // transaction replayed at start-up, or a transaction id delivered twice).
    static void DeliverCompleted(const std::string& productId, const std::string& transactionId);
};

} // namespace engine::services
