// InAppPurchaseManager: real-money purchases through the store SDK
// (platform StorePurchases, event road). It starts a purchase behind the
// input blocker, receives the store's answers, keeps every completed
// purchase in a queue stored on the device ("IAP_PRODUCTS") so that a
// restart between payment and hand-out loses nothing, refuses a transaction
// that was already queued ("TX_IAP_PRODUCTS"), and hands each queued
// purchase to the player's purchase road (InvokePurchaseData) once the
// player's data is loaded and no popup or reward screen is open.
//
// A transaction counts as claimed when its id is in the claimed list or a
// purchase of the stored queue carries it; the queue is stored before the id
// is added, so a crash between the two loses no purchase. A queued purchase
// whose product no shop lists (its time window closed, a design change)
// stays queued: it moves to the end, does not hold up the others, and is
// tried again after the next design-data load.
//
// One instance per process (Instance). Main thread only.
#pragma once

#include "online/records/InAppPurchaseRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/serializer/JsonFwd.h"
#include "screens/shop/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::services {
struct StoreProduct;
struct StoreReceipt;
}  // namespace engine::services

namespace Valdrenn {

class InAppPurchaseManager {
public:
    static constexpr const char* RestoreIapProducts = "IAP_PRODUCTS";
    static constexpr const char* TxIdProducts = "TX_IAP_PRODUCTS";

    // The contract board's answer for a store product id: its current
    // product, and the contract product's id (UniqueShopProductId) when a
    // purchase moves its rotation on.
    struct ContractMatch {
        std::shared_ptr<ShopProductData> Product;
        std::optional<std::int32_t> RotationId;
    };
    // Empty (the default): the contract board's own rules answer
    // (ContractShop::FindStorePurchase); tests install their own.
    using ContractLookup = std::function<std::optional<ContractMatch>(const std::string& storeProductId)>;
    static ContractLookup& ContractShopLookup();

    // The stored form's parts: Base64 of JSON text (none, with the reason,
    // when it is not), and the queued purchases of a stored list (entries
    // that do not read are logged and skipped).
    static std::optional<engine::serializer::Json> DecodeStored(std::string_view text, std::string* error = nullptr);
    static std::vector<VelkoIAPProduct> QueueFromJson(const engine::serializer::Json& stored);

    // The instance, created and initialised on first use.
    static InAppPurchaseManager& Instance();
    static InAppPurchaseManager* Current();
    static void DestroyInstance();

    InAppPurchaseManager();
    ~InAppPurchaseManager();
    InAppPurchaseManager(const InAppPurchaseManager&) = delete;
    InAppPurchaseManager& operator=(const InAppPurchaseManager&) = delete;

    // The store SDK's per-product settings (configuration): names and ids.
    std::vector<VelkoIAPProduct> ProductSettings;

    // Initialises purchasing, attaches the store handlers and restores the
    // stored queue.
    void Initialize();
    // Shows the input blocker and asks the store to buy the product.
    void PurchaseWithId(const std::string& storeProductId);
    // The same for a caller that sells `record` (a shop, contract or pass
    // offer of that store product): the hand-out grants that record (no
    // search, no rotation count: the caller books its own offer), and
    // `done` runs once: true after the hand-out, false when the store
    // failed or deferred the purchase, the transaction was claimed already,
    // or no record can be granted now (the purchase then stays queued and
    // is handed out by the search later).
    using PurchaseDone = std::function<void(bool handedOut)>;
    void PurchaseWithId(const std::string& storeProductId, std::shared_ptr<ShopProductData> record, PurchaseDone done);
    // Appends the stored queue's purchases and starts the queue routine.
    void RestoreLocalPurchases();
    // Writes the queue under "IAP_PRODUCTS" (removed when empty) and flushes.
    void SaveProducts();

    const std::vector<std::shared_ptr<const engine::services::StoreProduct>>& AvailableProducts() const
    {
        return _availableProducts;
    }
    const std::vector<VelkoIAPProduct>& Queue() const { return _queue; }
    bool QueueRunning() const;
    // Raised with the store product id after each queued purchase was handled.
    engine::Event<const std::string&> InAppPurchaseProductEvent;

private:
    // A caller's purchase: waiting for the store, then for its hand-out.
    struct Caller {
        std::string ProductId;
        std::shared_ptr<ShopProductData> Record;
        PurchaseDone Done;
    };
    void AttachStoreHandlers();
    void FinishCaller(const std::string& productId, bool handedOut);
    void OnInitializeSucceeded();
    void OnPurchaseCompleted(const engine::services::StoreReceipt& receipt);
    void OnPurchaseFailed(const std::string& productId, const std::string& reason);
    void ShowPurchaseFailure(const std::string& productId, const std::string& reason);
    void OnPurchaseDeferred(const std::string& productId);
    void OnRestore(bool succeeded);
    void OnDesignDataLoaded();
    VelkoIAPProduct DescriptorOf(const std::string& productId) const;
    bool IsClaimed(const std::string& transactionId) const;
    void StartQueue();
    engine::Routine WaitUntilPlayerDataLoaded();
    // Hands out one purchase; `found` tells whether a shop record matched.
    engine::Routine HandlePurchaseRewards(VelkoIAPProduct descriptor, bool& found);

    std::vector<std::shared_ptr<const engine::services::StoreProduct>> _availableProducts;
    std::vector<VelkoIAPProduct> _queue;
    // Per queue entry: no shop record matched since the last design-data load.
    std::vector<bool> _parked;
    // Design-data loads seen (a load during a hand-out unparks its purchase too).
    std::uint64_t _designGeneration = 0;
    engine::Coroutine _queueRoutine;
    std::vector<engine::EventSubscription> _storeHandlers;
    int _storeGeneration = -1;
    // Callers whose store answer is still out, and those whose purchase is
    // queued (by transaction id, or product id without one).
    std::vector<Caller> _awaitingStore;
    std::vector<std::pair<std::string, Caller>> _awaitingHandOut;
    std::optional<engine::EventToken> _designDataToken;
};

// The manager's place among the start-up managers: creates the instance when
// it starts (the design data is there by then) and ends it with the run.
class InAppPurchaseManagerHost final : public engine::CopyableComponent<InAppPurchaseManagerHost> {
public:
    void Start() override { (void)InAppPurchaseManager::Instance(); }
    void OnDestroy() override { InAppPurchaseManager::DestroyInstance(); }
};

}  // namespace Valdrenn
