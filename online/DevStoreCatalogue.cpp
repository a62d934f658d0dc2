/*
 * Builds priced store products from the design data's reward table and adds the ones the store
 * does not list yet. The host component does this once at start for data already loaded, then
 * again from a listener for each reward table that arrives later. Its token marks the listener as
 * attached and is what OnDestroy uses to remove it.
 */
#include "online/DevStoreCatalogue.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "platform/services/StorePurchases.h"
#include "screens/shop/ShopProductData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Valdrenn {

namespace {

// Worth in mutated coins -> dollars: whole dollars rounded up, less a cent.
double DevStorePrice(std::int32_t worth)
{
    // A negative worth counts as 0. Worth 250 gives 2.5, rounded up to 3, so 2.99; worth 100 gives
    // 0.99 and worth 101 gives 1.99.
    const double dollars = std::ceil(static_cast<double>(std::max(worth, 0)) / 100.0);
    return std::max(dollars, 1.0) - 0.01;
}

}  // namespace

std::vector<engine::services::StoreProduct> DevStoreCatalogue(const InAppPurchaseManagerData& design)
{
    std::vector<engine::services::StoreProduct> catalogue;
    for (const auto& [id, rewards] : design.InAppRewards) {
        if (id.empty()) continue;
        engine::services::StoreProduct product;
        product.ProductId = id;
        product.Price = DevStorePrice(ShopProductData::GetPurchaseValue(rewards));
        product.PriceText = fmt::format("{:.2f}", product.Price);
        product.IsAvailable = true;
        catalogue.push_back(std::move(product));
    }
    return catalogue;
}

std::size_t FillDevStoreCatalogue(const InAppPurchaseManagerData& design)
{
    std::size_t added = 0;
    for (engine::services::StoreProduct& product : DevStoreCatalogue(design)) {
        // The check comes before the move below, which empties the product, and makes repeated
        // fills harmless to entries already listed.
        if (engine::services::StorePurchases::HasProduct(product.ProductId)) continue;
        engine::services::StorePurchases::AddProduct(std::move(product));
        ++added;
    }
    return added;
}

void DevStoreCatalogueHost::Start()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    // A token already held means the listener is attached, so a second start adds no other.
    if (data == nullptr || _designDataToken) return;
    if (const auto design = data->InAppPurchaseManager()) FillDevStoreCatalogue(*design);
    // A design-data patch may name more products.
    _designDataToken = data->AddGameDataLoadedListener([](const std::shared_ptr<GameData>& record) {
        if (const auto design = std::dynamic_pointer_cast<InAppPurchaseManagerData>(record)) {
            FillDevStoreCatalogue(*design);
        }
    });
}

void DevStoreCatalogueHost::OnDestroy()
{
    if (!_designDataToken) return;
    // The manager may be gone by now; the token is dropped either way.
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) data->RemoveGameDataUpdate(*_designDataToken);
    _designDataToken.reset();
}

}  // namespace Valdrenn
