// The shop design record: finding pages, the limited offers (dated deals,
// the weekly rotation, their ids across a year boundary), the designed
// entries remembered once, the mutated-coin packs, the attribute colours,
// and the built-in record.

#include "screens/shop/tests/ShopFixture.h"

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameManagerData.h"
#include "screens/shop/ShopTabData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Checks the shop design record directly, with no screen: page lookup, the choice and naming of
// limited offers, the mutated-coin packs and the attribute colours. Pack pairs an offer with an
// entry in the store catalogue, Page and Window build the records that hold it, and Guids turns a
// result into comparable ids. Results depend on the server time, which the fixture fixes and some
// tests move. The last test loads the built-in record instead of the fixture's.
class ShopDesignData : public ShopFixture {
protected:
    // The offer starts with a "designed-" guid, while GetLimitedProducts is expected to hand it
    // back under a generated one, so the ids in a result show that it was renamed.
    std::shared_ptr<ShopProductData> Pack(const std::string& id, double price = 4.99, bool available = true)
    {
        StoreProduct(id, price, available);
        auto product = Offer("designed-" + id);
        product->ProductId = id;
        return product;
    }
    // The year counts in these windows, unlike in the ranges of rotation offers, which are checked
    // to have WithYear false.
    static DateTimeRange Window(engine::DateTime from, engine::DateTime to)
    {
        DateTimeRange window;
        window.WithYear = true;
        window.SetTimeStart(from);
        window.SetTimeEnd(to);
        return window;
    }
    std::shared_ptr<ShopTabData> Page(const std::string& name, ShopUIData::ProductList entries = {})
    {
        auto page = std::make_shared<ShopTabData>();
        page->TabName = name;
        page->ShopEntries = std::move(entries);
        return page;
    }
    // A product without a guid becomes "-", so the result keeps its length and order. Null
    // products are not allowed.
    static std::vector<std::string> Guids(const ShopUIData::ProductList& products)
    {
        std::vector<std::string> ids;
        for (const auto& p : products) ids.push_back(p->ProductGuid.value_or("-"));
        return ids;
    }
};

TEST_F(ShopDesignData, PagesAreFoundByExactNameDisabledOrNot)
{
    auto hidden = Page("Limited");
    hidden->Disabled = true;
    // Two pages share the name within one group; the first in order wins although it is disabled.
    shop->TabData = {{"Main", {Page("Daily")}}, {"Other", {hidden, Page("Limited")}}};
    EXPECT_EQ(shop->FindShopTabByName("Limited"), hidden);
    EXPECT_EQ(shop->FindShopTabByName("limited"), nullptr);
    EXPECT_EQ(shop->FindShopTabByName("Nope"), nullptr);
}

TEST_F(ShopDesignData, RotationIdsUseTheIsoWeekAndTheCalendarYear)
{
    struct Case {
        const char* what;
        engine::DateTime now;
        std::int32_t offset;
        std::size_t lists;
        std::vector<std::string> guids;
    };
    // The id reads lim, ISO week, calendar year, index in the list. Monday 30 December 2024 lies
    // in ISO week 1 but still in 2024, hence lim_1_2024_0. Week 7 over three lists fits 7 % 3 = 1.
    // With the offset, 7 - 20 = -13 leaves the remainder -1 in C++, which names no list.
    const Case cases[] = {
        {"30 December 2024 is ISO week 1 of 2025", Utc(2024, 12, 30, 12), 0, 1, {"lim_1_2024_0"}},
        {"week 7 with three lists picks list 1", Utc(2026, 2, 10), 0, 3, {"lim_7_2026_1"}},
        {"a negative slot adds no rotation", Utc(2026, 2, 10), -20, 3, {}},
        {"no rotation lists", Utc(2026, 2, 10), 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetServerTime(c.now);
        // Lists are appended below, so those of the previous row have to go first.
        shop->LimitedPackRotations.clear();
        shop->LimitedPackRotationWeekOffset = c.offset;
        for (std::size_t list = 0; list < c.lists; ++list) {
            // The slot is told by which list's product comes back: its index
            // is the last field of the id.
            std::vector<std::shared_ptr<ShopProductData>> products;
            // List 0 is {r0}, list 1 is {null, r1}, list 2 is {null, null, r2}. Null places are
            // skipped but still counted, so an id ending in 1 can only come from list 1.
            for (std::size_t i = 0; i <= list; ++i) products.push_back(i == list ? Pack("r" + std::to_string(list)) : nullptr);
            shop->LimitedPackRotations.push_back(products);
        }
        const auto offers = shop->GetLimitedProducts({});
        EXPECT_EQ(Guids(offers), c.guids);
        for (const auto& offer : offers) {
            ASSERT_TRUE(offer->TimeRange);
            ASSERT_EQ(offer->TimeRange->size(), 1u);
            EXPECT_FALSE(offer->TimeRange->front().WithYear);
            EXPECT_EQ(offer->TimeRange->front().TimeStart().DayOfWeek(), engine::DayOfWeek::Monday);
        }
    }
}

TEST_F(ShopDesignData, DealsComeFirstAndEachOfferOnce)
{
    auto designed = Pack("designed");
    auto deal = Pack("deal");
    // This one is in the catalogue but not for sale, while the next offer names an id the
    // catalogue lacks. The twin has its own guid but the deal's ProductId, so repeats are told by
    // store product.
    auto unavailable = Pack("away", 1.0, false);
    auto noStore = Offer("nostore");
    noStore->ProductId = "unknown";
    auto rotation = Pack("rot");
    auto twin = Offer("twin");
    twin->ProductId = "deal";
    // The server clock stands at 2 March 2026, inside this window; the other deal's window closed
    // in 2025.
    const DateTimeRange open = Window(Utc(2026, 1, 1), Utc(2026, 12, 31));
    shop->LimitedPackDeals = {
        {open, {deal, unavailable, designed, noStore, twin}},
        {Window(Utc(2025, 1, 1), Utc(2025, 2, 1)), {Pack("old")}},
    };
    shop->LimitedPackRotations = {{rotation}};

    const auto offers = shop->GetLimitedProducts({designed});
    // A deal's id begins with its window's start in ticks since 1601, followed by the year and the
    // offer's index.
    const std::string start = std::to_string(Utc(2026, 1, 1).Ticks() - Utc(1601, 1, 1).Ticks());
    EXPECT_EQ(Guids(offers), std::vector<std::string>{start + "_2026_0"})
        << "unavailable, designed, storeless and repeated offers are skipped; no rotation beside a deal";
    ASSERT_TRUE(deal->TimeRange);
    // The window is written onto the product itself, not onto a copy.
    EXPECT_EQ(deal->TimeRange->front(), open);

    // With the flag set, the rotation's single offer joins the deal, which makes two.
    shop->AlwaysShowLimitedRotations = true;
    EXPECT_EQ(shop->GetLimitedProducts({designed}).size(), 2u);
    // Pins the 1601 epoch: 154497 days of 864000000000 ticks each give this number.
    EXPECT_EQ(std::to_string(Utc(2024, 1, 1).Ticks() - Utc(1601, 1, 1).Ticks()), "133485408000000000");
}

TEST_F(ShopDesignData, ExpiredLimitedOffersGoOnTheNextPass)
{
    auto designed = Pack("designed");
    auto limited = Page("Limited", {designed});
    shop->TabData = {{"Main", {limited}}};
    auto deal = Pack("deal");
    shop->LimitedPackDeals = {{Window(Utc(2026, 3, 1), Utc(2026, 3, 3)), {deal}}};
    // The first pass remembers the one designed entry and adds the deal to the page, giving 1 and
    // 2.
    shop->OnAllDataLoaded();
    EXPECT_EQ(limited->ShopEntries.size(), 2u);
    EXPECT_EQ(shop->OriginalLimitedTabEntries.size(), 1u);

    SetServerTime(Utc(2026, 3, 10));  // the deal has ended
    // The second pass must start from the remembered entries. Taking the page as it stands would
    // turn the ended deal into a designed entry.
    shop->OnAllDataLoaded();
    EXPECT_EQ(limited->ShopEntries, ShopUIData::ProductList{designed});
    EXPECT_EQ(shop->OriginalLimitedTabEntries, ShopUIData::ProductList{designed});
}

TEST_F(ShopDesignData, MutatedPacksGrantOnlyMutatedCoins)
{
    auto coins = Offer("coins", {Coins<MutatedCoin>(100)});
    auto mixed = Offer("mixed", {Coins<MutatedCoin>(100), Coins<Gold>(5)});
    auto empty = Offer("empty");
    shop->TabData.clear();
    EXPECT_TRUE(shop->MutatedCoinProductDatas().empty());
    // The stored list is returned unfiltered, so even the mixed offer comes back.
    shop->SetMutatedCoinProductDatas({mixed});
    EXPECT_EQ(shop->MutatedCoinProductDatas().size(), 1u) << "without a page: the stored list";
    auto page = Page("Mutated", {coins, mixed, empty});
    shop->TabData = {{"Main", {page}}};
    // The offer without rewards passes, as it holds nothing other than mutated coins; the gold in
    // the mixed one rules it out.
    EXPECT_EQ(Guids(shop->MutatedCoinProductDatas()), (std::vector<std::string>{"coins", "empty"}));
    page->ShopEntries.push_back(Offer("more", {Coins<MutatedCoin>(5)}));
    EXPECT_EQ(shop->MutatedCoinProductDatas().size(), 3u) << "computed on every read";
}

TEST_F(ShopDesignData, AttributeColoursDefaultToWhite)
{
    Game().AttributeColor = std::map<UnitAttributeType, Color>{{UnitAttributeType::Red, Color{1, 0, 0, 1}}};
    EXPECT_EQ(ShopUIData::GetAttributeColor(UnitAttributeType::Red), (Color{1, 0, 0, 1}));
    // Neutral has no entry in the map, so the lookup falls back to white.
    EXPECT_EQ(ShopUIData::GetAttributeColor(UnitAttributeType::Neutral), Color::white());
}

TEST_F(ShopDesignData, TheBuiltInRecordHasTheLimitedAndMutatedPages)
{
    const auto builtIn = LoadBuiltInGameData<ShopUIData>();
    ASSERT_NE(builtIn, nullptr);
    const auto limited = builtIn->FindShopTabByName("Limited");
    const auto mutated = builtIn->FindShopTabByName("Mutated");
    ASSERT_NE(limited, nullptr);
    ASSERT_NE(mutated, nullptr);
    EXPECT_FALSE(builtIn->LimitedPackDeals.empty());
    EXPECT_FALSE(builtIn->LimitedPackRotations.empty());
    EXPECT_FALSE(mutated->ShopEntries.empty());
    for (const auto& pack : mutated->ShopEntries) {
        ASSERT_NE(pack, nullptr);
        EXPECT_TRUE(pack->ProductId) << "packs are store products";
    }
    const std::size_t designed = limited->ShopEntries.size();
    // Two passes in a row: the second must not count offers added by the first as designed.
    builtIn->OnAllDataLoaded();
    builtIn->OnAllDataLoaded();
    EXPECT_EQ(builtIn->OriginalLimitedTabEntries.size(), designed);
}

}  // namespace
}  // namespace Valdrenn::testing
