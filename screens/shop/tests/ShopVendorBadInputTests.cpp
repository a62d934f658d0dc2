// The vendor over bad design data and stored records: a price band stored the
// wrong way round is read in order, item counts below zero give no items,
// and an advert cooldown stored outside the date range counts as expired.
#include "screens/shop/tests/ShopScreenFixture.h"

#include "framework/DropTable.h"
#include "items/CurrencyKinds.h"
#include "playerdata/PlayerSaveData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Gives the vendor a valid stored record (refresh in an hour, seed 77, levels 1 to 5), so that a
// test spoils just the value it is about. The drop table and the price bands are kept aside in
// SetUp and put back in TearDown, because a test replaces both on the shop data itself.
class ShopVendorBadInput : public ShopScreenFixture {
protected:
    void SetUp() override
    {
        ShopScreenFixture::SetUp();
        savedTable = shop->VendorRandomDropTable;
        savedBands = shop->VendorRandomDropGoldCost;
        auto record = Record();
        record->VendorRefreshTime = Start().AddHours(1);
        record->VendorRandom = 77;
        record->VendorLevelRange = std::string("1,5");
        Save().StoreUserRecord();
    }
    void TearDown() override
    {
        shop->VendorRandomDropTable = savedTable;
        shop->VendorRandomDropGoldCost = savedBands;
        ShopScreenFixture::TearDown();
    }

    std::shared_ptr<VelkoCore::DropTable<std::shared_ptr<IDropable>>> savedTable;
    std::map<std::string, glm::ivec2> savedBands;
};

TEST_F(ShopVendorBadInput, AReversedBandIsReadInOrderAndNegativeCountsGiveNoItems)
{
    // Both bands are asked for fewer than no items, which must neither fail nor take away the
    // extra offer that comes from the drop table.
    shop->VendorLowItemsCount = -3;
    shop->VendorHighItemsCount = -1;
    auto table = std::make_shared<VelkoCore::DropTable<std::shared_ptr<IDropable>>>();
    table->Add(std::shared_ptr<IDropable>(Coins<Scrap>(5)), 1.0);
    shop->VendorRandomDropTable = table;
    // Stored as 12 to 4 and read as 4 to 12; the prices checked below run from 400 to 1200, a
    // hundred times those bounds.
    shop->VendorRandomDropGoldCost = {{"Scrap", glm::ivec2(12, 4)}};
    // Several seeds, so that a price inside the band is not the luck of a single roll.
    for (std::int32_t seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        Record()->VendorRandom = seed;
        const auto stock = ShopUI::GenerateVendorItems();
        ASSERT_EQ(stock.size(), 1u) << "only the extra offer";
        // The extra offer has a fixed guid, unlike the band items, which are numbered from
        // "vs__0".
        EXPECT_EQ(stock[0]->ProductGuid, "vs__CC");
        ASSERT_NE(stock[0]->Currency, nullptr);
        EXPECT_GE(stock[0]->Currency->GetValue(), 400);
        EXPECT_LE(stock[0]->Currency->GetValue(), 1200);
    }
}

TEST_F(ShopVendorBadInput, AnAdvertCooldownOutsideTheDateRangeCountsAsExpired)
{
    Group("Main", {Page("M", {Priced("m", Coins<Gold>(1))})});
    ShopUI& ui = Screen();
    struct Case {
        const char* what;
        std::int64_t ticks;
        bool waiting;
    } cases[] = {
        {"past the last date", engine::DateTime::MaxTicks + 1, false},
        {"below zero", -5, false},
        {"unset", 0, false},
        {"ten minutes ahead", Start().AddSeconds(600).Ticks(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record()->VendorRefreshCooldown = c.ticks;
        ui.VendorRefresh();
        ASSERT_TRUE(Popup().IsOpen());
        ASSERT_NE(Popup().CurrentProduct, nullptr);
        // A running cooldown shows in two ways at once: the advert button is disabled and the
        // product has a time range. An expired one must show neither.
        EXPECT_EQ(Popup().CurrentProduct->DisableConfirmButton2, c.waiting) << "the advert button";
        EXPECT_EQ(Popup().CurrentProduct->TimeRange.has_value(), c.waiting);
        // Closed before the next case, or its IsOpen check would pass on the popup left over from
        // this one.
        Popup().Hide();
    }
}

}  // namespace
}  // namespace Valdrenn::testing
