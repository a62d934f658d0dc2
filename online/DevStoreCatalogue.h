// The store catalogue of development runs. The store stand-in
// (platform/services/StorePurchases.h) lists no products of its own, so at
// start-up the client lists there every store product id that the design
// data's store reward table (InAppPurchaseManagerData.InAppRewards) names;
// the shop then shows and sells those offers for real money through the
// stand-in. Prices are made up from what a purchase grants: its worth in
// mutated coins (ShopProductData::GetPurchaseValue) at 100 coins a dollar,
// rounded up to a whole dollar less one cent, at least 0.99, in US dollars,
// available on the device. Like the stand-ins' sign-in tokens
// (platform/services/DevProviderCredentials.h) this is for development
// only: a client on a real store shows the store's own catalogue.
// Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace engine::services {
struct StoreProduct;
}

namespace Valdrenn {

class InAppPurchaseManagerData;

// The catalogue entries of the reward table's ids, in id order.
std::vector<engine::services::StoreProduct> DevStoreCatalogue(const InAppPurchaseManagerData& design);

// Adds the entries the store does not list yet (a listed one, say a test's,
// is kept); the number added.
std::size_t FillDevStoreCatalogue(const InAppPurchaseManagerData& design);

// Fills the catalogue when it starts and after every load of the reward
// table. Its place is before the in-app purchase manager's host, so that
// the store's first initialisation lists the products.
class DevStoreCatalogueHost final : public engine::CopyableComponent<DevStoreCatalogueHost> {
public:
    void Start() override;
    void OnDestroy() override;

private:
    std::optional<engine::EventToken> _designDataToken;
};

}  // namespace Valdrenn
