// The development store catalogue: every id of the store reward table is
// listed, priced from what it grants; a product the store lists already is
// kept, and the shop's offers of those ids become real-money products.
#include "online/DevStoreCatalogue.h"

#include "platform/engine/GameObject.h"
#include "screens/shop/tests/ShopFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using DevStore = ShopFixture;

TEST_F(DevStore, EveryRewardIdIsListedAtItsWorthAndListedProductsStay)
{
    manager->ShopUI()->ItemMutatedValues["MutatedCoin"] = 1;
    manager->ShopUI()->ItemMutatedValues.erase("Gold");  // gold counts a coin per 100
    InAppPurchaseManagerData design;
    design.InAppRewards = {
        {"dev.coins.100", {Coins<MutatedCoin>(100)}},
        {"dev.coins.550", {Coins<MutatedCoin>(550)}},
        {"dev.coins.1200", {Coins<MutatedCoin>(1200)}},
        {"dev.gold", {Coins<Gold>(25000)}},  // 250 coins' worth
        {"dev.empty", {}},
        {"", {Coins<MutatedCoin>(5)}},
    };
    struct Case {
        const char* id;
        double price;
        const char* text;
    } cases[] = {
        {"dev.coins.100", 0.99, "0.99"},  {"dev.coins.1200", 11.99, "11.99"}, {"dev.coins.550", 5.99, "5.99"},
        {"dev.empty", 0.99, "0.99"},      {"dev.gold", 2.99, "2.99"},
    };
    const std::vector<engine::services::StoreProduct> catalogue = DevStoreCatalogue(design);
    ASSERT_EQ(catalogue.size(), std::size(cases)) << "an empty id is not listed";
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        SCOPED_TRACE(cases[i].id);
        EXPECT_EQ(catalogue[i].ProductId, cases[i].id);
        EXPECT_DOUBLE_EQ(catalogue[i].Price, cases[i].price);
        EXPECT_EQ(catalogue[i].PriceText, cases[i].text);
        EXPECT_EQ(catalogue[i].CurrencySymbol, "$");
        EXPECT_TRUE(catalogue[i].IsAvailable);
    }

    StoreProduct("dev.coins.550", 7.5, false);  // listed before: kept as it is
    EXPECT_EQ(FillDevStoreCatalogue(design), 4u);
    EXPECT_EQ(FillDevStoreCatalogue(design), 0u) << "a second fill adds nothing";
    ASSERT_NE(engine::services::StorePurchases::Find("dev.coins.550"), nullptr);
    EXPECT_DOUBLE_EQ(engine::services::StorePurchases::Find("dev.coins.550")->Price, 7.5);
    EXPECT_FALSE(engine::services::StorePurchases::Find("dev.coins.550")->IsAvailable);

    ShopProductData offer;
    offer.ProductId = "dev.coins.1200";
    ASSERT_NE(offer.InAppProduct(), nullptr) << "the shop's offer is a store product now";
    EXPECT_EQ(offer.InAppProduct()->PriceText, "11.99");
}

// At start-up the host lists the live reward table's ids.
TEST_F(DevStore, TheHostListsTheLiveRewardTable)
{
    ASSERT_FALSE(store->InAppRewards.empty()) << "the built-in table names store products";
    engine::GameObject* host = engine::GameObject::Create("InAppPurchaseManager");
    host->AddComponent<DevStoreCatalogueHost>();
    engine.Step();
    for (const auto& [id, rewards] : store->InAppRewards) {
        EXPECT_TRUE(engine::services::StorePurchases::HasProduct(id)) << id;
    }
    // A design-data patch that names another product lists it too.
    auto patched = std::make_shared<InAppPurchaseManagerData>(*store);
    patched->InAppRewards["dev.patched"] = {Coins<MutatedCoin>(100)};
    manager->InternalUpdate(patched);
    manager->InvokePatchLoaded();
    EXPECT_TRUE(engine::services::StorePurchases::HasProduct("dev.patched"));
    engine::Object::DestroyImmediate(host);
    auto later = std::make_shared<InAppPurchaseManagerData>(*store);
    later->InAppRewards["dev.later"] = {};
    manager->InternalUpdate(later);
    manager->InvokePatchLoaded();
    EXPECT_FALSE(engine::services::StorePurchases::HasProduct("dev.later")) << "the host stopped listening";
}

}  // namespace
}  // namespace Valdrenn::testing
