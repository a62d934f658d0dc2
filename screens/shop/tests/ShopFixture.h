// The shop's records over a player without a server: the records of
// RecordRulesFixture (20 inventory and 20 storage slots at most, 3 and 2
// unlocked), the built-in shop and store records of the live design data, a
// fixed server clock and an empty store catalogue.
#pragma once

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/services/StorePurchases.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/tests/RecordRulesFixture.h"
#include "screens/shop/ShopProductData.h"

#include <memory>
#include <string>

namespace Valdrenn::testing {

// Supplies the data the shop tests share: coins of a given kind and amount, offers, store
// catalogue entries, and a clock that stands still until a test moves it. SetUp takes the shop and
// store records from the base fixture's manager, and tests edit those records in place. The store
// catalogue is static, so it is emptied both before and after each test.
template <class Kind>
std::shared_ptr<Kind> Coins(std::int32_t amount)
{
    auto coins = std::make_shared<Kind>();
    coins->Value = amount;
    return coins;
}

class ShopFixture : public RecordRulesFixture {
protected:
    // Monday 2026-03-02 10:00 UTC.
    static engine::DateTime Start() { return engine::DateTime(2026, 3, 2, 10, 0, 0, engine::DateTimeKind::Utc); }
    static engine::DateTime Utc(int y, int m, int d, int h = 0, int min = 0)
    {
        return engine::DateTime(y, m, d, h, min, 0, engine::DateTimeKind::Utc);
    }

    void SetUp() override
    {
        // The base runs first because the manager used below comes from it.
        RecordRulesFixture::SetUp();
        clock = std::make_shared<engine::ManualDeviceClock>(Start());
        // The manual clock is in force before the server time is set, and both start from the same
        // instant.
        clockScope = std::make_unique<engine::DeviceClock::Scope>(clock);
        SetServerTime(Start());
        engine::services::StorePurchases::Reset();
        shop = manager->ShopUI();
        store = manager->InAppPurchaseManager();
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(store, nullptr);
    }
    void TearDown() override
    {
        engine::services::StorePurchases::Reset();
        // The clock override ends before the base fixture is torn down.
        clockScope.reset();
        RecordRulesFixture::TearDown();
    }

    // May be called again during a test to move the server's time; the manual device clock is not
    // advanced by it.
    void SetServerTime(engine::DateTime time) { ::VelkoTime::CalculateTimeDifference(time); }

    // A catalogue entry of the store.
    static void StoreProduct(const std::string& id, double price, bool available = true)
    {
        engine::services::StoreProduct entry;
        entry.ProductId = id;
        entry.Price = price;
        // Keeps four characters of the six-decimal text: 4.99 becomes "4.990000" and then "4.99".
        entry.PriceText = std::to_string(price).substr(0, 4);
        entry.IsAvailable = available;
        engine::services::StorePurchases::AddProduct(entry);
    }
    // The ProductId stays unset and, without a price, the Currency stays null; a store offer needs
    // its ProductId set by the caller. Every offer has the same name, so tests tell them apart by
    // guid.
    static std::shared_ptr<ShopProductData> Offer(std::string guid, std::vector<std::shared_ptr<IDropable>> rewards = {},
                                                  std::shared_ptr<Currency> price = nullptr)
    {
        auto product = std::make_shared<ShopProductData>();
        product->ProductGuid = std::move(guid);
        product->ProductName = "Offer";
        product->Rewards = std::move(rewards);
        product->Currency = std::move(price);
        return product;
    }

    std::shared_ptr<engine::ManualDeviceClock> clock;
    std::unique_ptr<engine::DeviceClock::Scope> clockScope;
    std::shared_ptr<ShopUIData> shop;
    std::shared_ptr<InAppPurchaseManagerData> store;
};

}  // namespace Valdrenn::testing
