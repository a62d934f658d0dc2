/*
 * Takes payment for a shop offer and reports the outcome through a callback. Buy first turns away
 * calls it cannot serve, then enters the offer in a static set of running payments and sends it
 * either to the purchase manager or to the player's TryConsume. Both roads end in a shared
 * finisher that takes the offer out of the set and then reports. The in-game road grants the offer
 * here, while the store road leaves that to the purchase manager.
 */
#include "screens/shop/ShopPurchase.h"

#include "framework/Logger.h"
#include "items/Currency.h"
#include "online/InAppPurchaseManager.h"
#include "playerdata/PlayerSaveData.h"
#include "screens/shop/ShopProductData.h"

#include <fmt/format.h>

#include <set>

namespace Valdrenn {

namespace {

using Result = ShopPurchase::Result;

// Keyed by address, so a Clone counts as another offer even with the same ProductGuid. The set
// owns nothing; the finisher's shared pointer keeps the offer alive.
std::set<const ShopProductData*>& Running()
{
    static std::set<const ShopProductData*> running;
    return running;
}

std::string NameOf(const ShopProductData& product)
{
    return product.ProductGuid ? *product.ProductGuid : product.ProductName;
}

// Ends a payment once: the offer leaves the running set and the caller hears.
auto Finisher(std::shared_ptr<ShopProductData> product, ShopPurchase::Done done)
{
    // The finisher is copied into several callbacks. The shared flag lets whichever runs first
    // silence the others.
    auto finished = std::make_shared<bool>(false);
    return [product = std::move(product), done = std::move(done), finished](Result result) {
        if (*finished) return;
        *finished = true;
        // Removed before the callback runs, so that `done` may buy the same offer again without
        // being ignored.
        Running().erase(product.get());
        if (done) done(result);
    };
}

void Grant(ShopProductData& product)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    save.InvokePurchaseData(product);
    save.SaveDirtyData();
}

}  // namespace

bool ShopPurchase::Pending(const ShopProductData& product) { return Running().contains(&product); }

void ShopPurchase::Reset() { Running().clear(); }

void ShopPurchase::Buy(const std::shared_ptr<ShopProductData>& product, std::int32_t currencyIndex, Done done)
{
    if (!product) {
        VelkoCore::Logger::Core().LogError("A purchase was confirmed without an offer.");
        if (done) done(Result::Failed);
        return;
    }
    if (Pending(*product)) {
        VelkoCore::Logger::Core().LogWarning(
            fmt::format("The offer \"{}\" is being paid already; the second confirm is ignored.", NameOf(*product)));
        if (done) done(Result::Ignored);
        return;
    }
    // A maxed-out upgrade has no further step: paying would buy nothing.
    if (product->MaxedOut) {
        VelkoCore::Logger::Core().LogWarning(
            fmt::format("The offer \"{}\" is maxed out; it is not paid and grants nothing.", NameOf(*product)));
        if (done) done(Result::Refused);
        return;
    }
    // Must precede both roads: a callback that runs at once would otherwise erase the entry before
    // it exists and leave the offer pending.
    Running().insert(product.get());
    auto finish = Finisher(product, std::move(done));

    if (const auto store = product->InAppProduct()) {
        // Real money goes through the purchase manager: its stored queue
        // survives a restart, a transaction is handed out once, and the
        // hand-out grants this offer.
        const std::string storeId = store->ProductId;
        InAppPurchaseManager::Instance().PurchaseWithId(storeId, product, [finish, storeId](bool handedOut) {
            if (!handedOut) {
                VelkoCore::Logger::Core().LogWarning(
                    fmt::format("The store purchase of \"{}\" was not handed out; nothing is granted now.", storeId));
            }
            finish(handedOut ? Result::Purchased : Result::Failed);
        });
        return;
    }

    // Any index other than 1 means the first price. A missing price passes the test below and is
    // left to TryConsume.
    const std::shared_ptr<Currency>& price = currencyIndex == 1 ? product->Currency2 : product->Currency;
    if (price && price->GetValue(nullptr, false) < 0) {
        VelkoCore::Logger::Core().LogError(fmt::format(
            "The offer \"{}\" has a price below 0; it is not paid and grants nothing.", NameOf(*product)));
        finish(Result::Failed);
        return;
    }
    PlayerSaveData::Instance().TryConsume(
        product.get(), currencyIndex,
        [product, finish] {
            // Granting comes first, so the purchase is booked and the save requested before `done`
            // hears of it.
            Grant(*product);
            finish(Result::Purchased);
        },
        [finish] { finish(Result::Refused); }, [finish] { finish(Result::Failed); });
}

ShopPurchase::Action ShopPurchase::ConfirmAction(std::shared_ptr<ShopProductData> product, std::int32_t currencyIndex,
                                                 Done done)
{
    // The action may run more than once, so it hands Buy a copy of `done` and keeps its own.
    return [product = std::move(product), currencyIndex, done = std::move(done)] { Buy(product, currencyIndex, done); };
}

}  // namespace Valdrenn
