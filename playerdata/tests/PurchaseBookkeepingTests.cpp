// Purchase bookkeeping: cooldown ends by kind (server time), limited counts
// within a window, the notification keys, the shop entries, the grant and
// the late purchase event.

#include "playerdata/tests/PlayerRulesFixture.h"

#include "platform/engine/PlayerPrefs.h"
#include "platform/services/StorePurchases.h"
#include "playerdata/UserDataDB.h"
#include "screens/shop/ShopProductData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Valdrenn::testing {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

// Hours default to 0, so a date alone is its midnight, the moment at which the daily, weekly and
// monthly windows end.
DateTime Utc(int y, int m, int d, int h = 0) { return DateTime(y, m, d, h, 0, 0, DateTimeKind::Utc); }

// Reads back what a purchase has written to the user data. A test that sets no time begins at
// Start(), which is Monday 2 March 2026, 10:00 UTC, and the expected ends are worked out from
// there.
class PurchaseBookkeeping : public PlayerRulesFixture {
protected:
    // The cooldown pairs of a product as end ticks.
    std::vector<std::int64_t> Cooldowns(const std::string& guid)
    {
        // A list instead of one value: comparing it with a single end also proves that a repeated
        // purchase replaced the old pair and did not add another.
        std::vector<std::int64_t> ends;
        // User data without a cooldown table gives an empty list, the same as a product that has
        // no pair.
        if (User().ShopPurchasesCooldowns) {
            for (const auto& pair : *User().ShopPurchasesCooldowns) {
                if (pair.value("Key", std::string()) == guid) ends.push_back(pair.value("Value", std::int64_t{0}));
            }
        }
        return ends;
    }
    // The count of a limited product is the number of times its guid stands in the list.
    long Limited(const std::string& guid)
    {
        const auto list = Save().LimitedShopPurchases();
        return std::count(list.begin(), list.end(), guid);
    }
    // The defaults describe a product without a purchase limit; tests name only the values that
    // matter to them.
    static ShopProductData Product(std::string guid, PurchaseCooldownType type, std::int32_t seconds = 0,
        bool limited = false, std::int32_t limit = 0)
    {
        ShopProductData product;
        product.ProductGuid = std::move(guid);
        product.CooldownType = type;
        product.PurchaseCooldownInSeconds = seconds;
        product.IsLimitedPurchase = limited;
        product.LimitCount = limit;
        return product;
    }
};

TEST_F(PurchaseBookkeeping, CooldownEndsByKind)
{
    struct Case {
        const char* what;
        DateTime bought;
        PurchaseCooldownType type;
        std::int32_t seconds;
        std::optional<DateTime> end;
    };
    // Weekly windows end on the first Tuesday after the day of purchase, so buying on Tuesday the
    // 3rd gives the 10th, not the same day. Only CooldownOnPurchase uses the seconds: 10:00 + 3600
    // s is 11:00. The other kinds drop the hour of purchase.
    const Case cases[] = {
        {"no cooldown", Utc(2026, 3, 2, 10), PurchaseCooldownType::NoCooldown, 0, std::nullopt},
        {"an hour after the purchase", Utc(2026, 3, 2, 10), PurchaseCooldownType::CooldownOnPurchase, 3600, Utc(2026, 3, 2, 11)},
        {"the next day", Utc(2026, 3, 2, 10), PurchaseCooldownType::RefreshDaily, 0, Utc(2026, 3, 3)},
        {"bought on a Monday: the next day", Utc(2026, 3, 2, 10), PurchaseCooldownType::RefreshWeekly, 0, Utc(2026, 3, 3)},
        {"bought on a Tuesday: a week later", Utc(2026, 3, 3, 10), PurchaseCooldownType::RefreshWeeklyLimit, 0, Utc(2026, 3, 10)},
        {"bought on a Wednesday: the next Tuesday", Utc(2026, 3, 4, 23), PurchaseCooldownType::RefreshWeekly, 0, Utc(2026, 3, 10)},
        {"31 January: 1 February", Utc(2026, 1, 31, 22), PurchaseCooldownType::RefreshMonthly, 0, Utc(2026, 2, 1)},
        {"December: the next year", Utc(2026, 12, 15), PurchaseCooldownType::RefreshMonthlyLimit, 0, Utc(2027, 1, 1)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetServerTime(c.bought);
        // A guid of its own for each row (p0, p1 and so on) keeps pairs stored by earlier rows out
        // of Cooldowns.
        const std::string guid = "p" + std::to_string(n++);
        const std::optional<DateTime> end = Save().ApplyCooldownOnPurchase(guid, c.type, c.seconds);
        // An ASSERT, because the lines below read *end whenever the row expects one.
        ASSERT_EQ(end.has_value(), c.end.has_value());
        if (c.end) {
            EXPECT_EQ(end->Ticks(), c.end->Ticks());
            // The end returned and the end stored must agree, as a single pair.
            EXPECT_EQ(Cooldowns(guid), std::vector<std::int64_t>{c.end->Ticks()});
        } else {
            EXPECT_TRUE(Cooldowns(guid).empty());
        }
    }
}

TEST_F(PurchaseBookkeeping, ALimitedWeeklyWindowCountsUpToItsLimitAndRestartsAfterIt)
{
    ShopProductData product = Product("wk", PurchaseCooldownType::RefreshWeeklyLimit, 0, true, 2);
    const std::int64_t tuesday = Utc(2026, 3, 3).Ticks();
    Save().InvokePurchaseData(product);
    EXPECT_EQ(Cooldowns("wk"), std::vector<std::int64_t>{tuesday});
    EXPECT_EQ(Limited("wk"), 1);
    EXPECT_EQ(shopScreens.cooldowns.at("wk").Ticks(), tuesday) << "the shop entry shows the end";
    EXPECT_TRUE(Save().UserData_()->GetDirty());

    // Monday 10:00 plus five hours is still before Tuesday's midnight, so both purchases fall into
    // the running window.
    JumpServerClock(engine::TimeSpan::FromHours(5));
    Save().InvokePurchaseData(product);
    Save().InvokePurchaseData(product);
    EXPECT_EQ(Cooldowns("wk"), std::vector<std::int64_t>{tuesday}) << "the running window stays";
    // Three purchases lie in this window, yet the guid is listed only twice.
    EXPECT_EQ(Limited("wk"), 2) << "never counted beyond the limit";

    SetServerTime(Utc(2026, 3, 4, 9));  // Wednesday: the window has ended
    Save().InvokePurchaseData(product);
    EXPECT_EQ(Cooldowns("wk"), std::vector<std::int64_t>{Utc(2026, 3, 10).Ticks()});
    // The two entries of the ended window are dropped before the new purchase is counted: 1, not
    // 3.
    EXPECT_EQ(Limited("wk"), 1) << "the count restarts";
    // Four marks for four purchases, the one beyond the limit included: InvokePurchaseData caps
    // the count but does not turn the purchase away.
    EXPECT_EQ(shopScreens.owned, (std::vector<std::string>{"wk", "wk", "wk", "wk"}));
}

// Bought at 10:00 the end is 11:00; bought again at 10:30 it moves to 11:30, still as one pair. A
// weekly window, in contrast, keeps its end.
TEST_F(PurchaseBookkeeping, ACooldownOnPurchaseMovesWithEachPurchase)
{
    ShopProductData product = Product("hour", PurchaseCooldownType::CooldownOnPurchase, 3600);
    Save().InvokePurchaseData(product);
    JumpServerClock(engine::TimeSpan::FromSeconds(1800));
    Save().InvokePurchaseData(product);
    EXPECT_EQ(Cooldowns("hour"), std::vector<std::int64_t>{Utc(2026, 3, 2, 11).AddSeconds(1800).Ticks()});
}

TEST_F(PurchaseBookkeeping, NotificationKeysGrantsAndTheLateEvent)
{
    std::vector<std::string> late;
    // A product without a guid is recorded as "-", so its event still takes a visible place in the
    // list.
    Save().LateProductPurchaseEvent().AddListener([&late](ShopProductData& p) { late.push_back(p.ProductGuid.value_or("-")); });

    ShopProductData chest = Product("FreeChest", PurchaseCooldownType::RefreshDaily);
    ShopProductData talent = Product("TalentPoint", PurchaseCooldownType::CooldownOnPurchase, 60);
    Save().InvokePurchaseData(chest);
    Save().InvokePurchaseData(talent);
    // The preference holds the cooldown's end as decimal ticks in a string, the same number that
    // the cooldown pair stores.
    EXPECT_EQ(engine::PlayerPrefs::GetString(PlayerSaveData::FreeChestNotificationKey), std::to_string(Utc(2026, 3, 3).Ticks()));
    EXPECT_EQ(engine::PlayerPrefs::GetString(PlayerSaveData::VendorTalentNotificationKey),
        std::to_string(Start().AddSeconds(60).Ticks()));

    // Has a cooldown and a limit but no guid to book them under. It must still be granted and
    // raise the late event.
    ShopProductData anonymous;
    anonymous.ProductGuid.reset();
    anonymous.CooldownType = PurchaseCooldownType::RefreshDaily;
    anonymous.IsLimitedPurchase = true;
    anonymous.LimitCount = 5;
    Save().InvokePurchaseData(anonymous);
    EXPECT_EQ(late, (std::vector<std::string>{"FreeChest", "TalentPoint", "-"}));
    // One claim each for the chest, the talent point and the product without a guid.
    EXPECT_EQ(services.claims, 3);

    // A full inventory: the bookkeeping stays, no owned mark, no late event.
    services.inventoryFull = true;
    ShopProductData limited = Product("lim", PurchaseCooldownType::NoCooldown, 0, true, 3);
    limited.ProductId = "store.lim";
    Save().InvokePurchaseData(limited);
    EXPECT_EQ(Limited("lim"), 1);
    EXPECT_TRUE(Cooldowns("lim").empty());
    // Still the three events from before the inventory was full.
    EXPECT_EQ(late.size(), 3u);
    EXPECT_EQ(std::count(shopScreens.owned.begin(), shopScreens.owned.end(), "lim"), 0);
    // Of the products in this test only this one has a ProductId, which is why the count is 1, and
    // it is counted even though the grant found no room.
    EXPECT_EQ(services.receipts, 1) << "a real-money purchase is counted";
}

TEST_F(PurchaseBookkeeping, AStorePurchaseIsBookedOnlyWhenTheStoreConfirmsIt)
{
    using engine::services::StoreOutcome;
    using engine::services::StorePurchases;
    // The store's state is static, so it is reset at the start and again at the end to keep it out
    // of other tests.
    StorePurchases::Reset();
    StorePurchases::AddProduct("store.daily", "$0.99");
    ShopProductData product = Product("daily", PurchaseCooldownType::RefreshDailyLimit, 0, true, 1);
    product.ProductId = "store.daily";
    // The store purchase flow books the product once the store confirms it.
    auto buy = [&] {
        StorePurchases::Purchase(*product.ProductId, [&](const engine::services::StoreReceipt& receipt) {
            if (receipt.Outcome == StoreOutcome::Purchased) Save().InvokePurchaseData(product);
        });
        // Three steps of one second outlast the scripted answer time of 1.0, so an answer that is
        // due has arrived when buy returns.
        engine->StepFrames(3, 1.0);
    };
    // Each refusal starts from a reset store, so the product and its script are set up again. The
    // checks after the loop cover all three together.
    for (const StoreOutcome refused : {StoreOutcome::Cancelled, StoreOutcome::Failed, StoreOutcome::NoAnswer}) {
        StorePurchases::Reset();
        StorePurchases::AddProduct("store.daily", "$0.99");
        StorePurchases::Script("store.daily", refused, 1.0);
        buy();
    }
    EXPECT_EQ(services.receipts, 0);
    EXPECT_TRUE(Cooldowns("daily").empty());
    StorePurchases::Reset();
    StorePurchases::AddProduct("store.daily", "$0.99");
    // No script is set this time; the unscripted store confirms the purchase.
    buy();
    EXPECT_EQ(services.receipts, 1);
    EXPECT_EQ(Cooldowns("daily"), std::vector<std::int64_t>{Utc(2026, 3, 3).Ticks()});
    EXPECT_EQ(Limited("daily"), 1);
    StorePurchases::Reset();
}

}  // namespace
}  // namespace Valdrenn::testing
