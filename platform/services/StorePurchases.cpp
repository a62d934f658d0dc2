/*
 * Keeps the store's products, scripts, events and open purchase in one static State. Purchase
 * copies the product's script into a coroutine, Answer, which waits, builds the receipt and hands
 * it to the callback or, without one, to the events. Initialize, Restore and DeliverCompleted
 * raise their events directly, with no coroutine. Reset replaces the State, so a reference taken
 * from Events() must be fetched again afterwards.
 */
#include "platform/services/StorePurchases.h"

#include <utility>

namespace engine::services {

namespace {

struct Product {
    // Null while an id has been scripted but not added; such an id counts as unlisted.
    std::shared_ptr<const StoreProduct> Entry;
    StoreOutcome Outcome = StoreOutcome::Purchased;
    double Seconds = 0.0;
};

struct State {
    std::map<std::string, Product> products;
    std::unique_ptr<StoreEvents> events = std::make_unique<StoreEvents>();
    bool initializeSucceeds = true;
    bool restoreSucceeds = true;
    engine::Coroutine open;
    int purchases = 0;
    int transactions = 0;
};

State& TheStore()
{
    static State state;
    return state;
}

// Takes its arguments by value because the coroutine runs on after Purchase has returned. The
// product copy also keeps a later Script or AddProduct from changing an open purchase.
engine::Routine Answer(std::string productId, Product product, StorePurchases::Callback callback)
{
    // The routine stays running, so Purchase refuses every product until Reset stops it.
    if (product.Outcome == StoreOutcome::NoAnswer) {
        engine::WaitUntil never([] { return false; });
        co_yield never;
    }
    if (product.Seconds > 0.0) {
        co_yield engine::WaitForSeconds(static_cast<float>(product.Seconds));
    } else {
        co_yield engine::WaitForNextFrame{};
    }
    StoreReceipt receipt;
    receipt.ProductId = std::move(productId);
    receipt.Outcome = product.Outcome;
    if (product.Outcome == StoreOutcome::Purchased) {
        // Only a completed purchase uses up a number: purchased, cancelled, purchased gives T1, no
        // id, then T2.
        receipt.TransactionId = "T" + std::to_string(++TheStore().transactions);
    }
    if (callback) {
        callback(receipt);
        co_return;
    }
    StoreEvents& events = StorePurchases::Events();
    switch (receipt.Outcome) {
    case StoreOutcome::Purchased: events.PurchaseCompleted.Invoke(receipt); break;
    case StoreOutcome::Failed: events.PurchaseFailed.Invoke(receipt.ProductId, "PaymentDeclined"); break;
    case StoreOutcome::Cancelled: events.PurchaseFailed.Invoke(receipt.ProductId, "UserCancelled"); break;
    case StoreOutcome::Deferred: events.PurchaseDeferred.Invoke(receipt.ProductId); break;
    case StoreOutcome::NoAnswer: break;
    }
}

}  // namespace

void StorePurchases::AddProduct(const std::string& productId, std::string priceText)
{
    // Price is not derived from the text: with "4.99" it stays at its default 0.0.
    StoreProduct entry;
    entry.ProductId = productId;
    entry.PriceText = std::move(priceText);
    AddProduct(std::move(entry));
}

void StorePurchases::AddProduct(StoreProduct product)
{
    // The id is copied first because the product is moved from below. Replacing Entry leaves the
    // script in place, and holders of the old entry keep the old object.
    const std::string id = product.ProductId;
    TheStore().products[id].Entry = std::make_shared<const StoreProduct>(std::move(product));
}

std::shared_ptr<const StoreProduct> StorePurchases::Find(const std::string& productId)
{
    const auto it = TheStore().products.find(productId);
    return it == TheStore().products.end() ? nullptr : it->second.Entry;
}

bool StorePurchases::HasProduct(const std::string& productId)
{
    const auto it = TheStore().products.find(productId);
    return it != TheStore().products.end() && it->second.Entry != nullptr;
}

std::string StorePurchases::PriceText(const std::string& productId)
{
    const auto it = TheStore().products.find(productId);
    return it == TheStore().products.end() || !it->second.Entry ? std::string() : it->second.Entry->PriceText;
}

void StorePurchases::Script(const std::string& productId, StoreOutcome outcome, double seconds)
{
    Product& product = TheStore().products[productId];
    product.Outcome = outcome;
    product.Seconds = seconds;
}

bool StorePurchases::Purchase(const std::string& productId, Callback callback)
{
    State& store = TheStore();
    const auto it = store.products.find(productId);
    // One purchase may be open in the whole store, not one per product. A refused call is not
    // counted.
    if (it == store.products.end() || !it->second.Entry || store.open.running()) {
        return false;
    }
    ++store.purchases;
    store.open = engine::Routines::StartFree(Answer(productId, it->second, std::move(callback)));
    return true;
}

bool StorePurchases::PurchaseOpen()
{
    return TheStore().open.running();
}

int StorePurchases::PurchaseCount()
{
    return TheStore().purchases;
}

namespace {
int& ResetCount()
{
    // Held outside State, since Reset would otherwise set it back to zero.
    static int count = 0;
    return count;
}
}  // namespace

void StorePurchases::Reset()
{
    State& store = TheStore();
    // Stopped before its handle is overwritten, so the old answer cannot reach the new store.
    engine::Routines::Stop(store.open);
    store = State{};
    ++ResetCount();
}

int StorePurchases::Generation() { return ResetCount(); }

StoreEvents& StorePurchases::Events()
{
    return *TheStore().events;
}

void StorePurchases::ScriptInitialize(bool succeeds)
{
    TheStore().initializeSucceeds = succeeds;
}

void StorePurchases::Initialize()
{
    if (TheStore().initializeSucceeds) {
        Events().InitializeSucceeded.Invoke();
    } else {
        Events().InitializeFailed.Invoke("PurchasingUnavailable");
    }
}

std::vector<std::shared_ptr<const StoreProduct>> StorePurchases::Products()
{
    std::vector<std::shared_ptr<const StoreProduct>> out;
    // The map's key order gives the id order; scripted ids without an entry are left out.
    for (const auto& [id, product] : TheStore().products) {
        if (product.Entry) {
            out.push_back(product.Entry);
        }
    }
    return out;
}

void StorePurchases::ScriptRestore(bool succeeds)
{
    TheStore().restoreSucceeds = succeeds;
}

void StorePurchases::Restore()
{
    if (TheStore().restoreSucceeds) {
        Events().RestoreCompleted.Invoke();
    } else {
        Events().RestoreFailed.Invoke();
    }
}

void StorePurchases::DeliverCompleted(const std::string& productId, const std::string& transactionId)
{
    // Neither the catalogue nor the counters are consulted, so an unlisted product or a repeated
    // transaction id goes through as given.
    StoreReceipt receipt;
    receipt.ProductId = productId;
    receipt.TransactionId = transactionId;
    receipt.Outcome = StoreOutcome::Purchased;
    Events().PurchaseCompleted.Invoke(receipt);
}

} // namespace engine::services
