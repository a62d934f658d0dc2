// The "Vendor" and "Skins" page titles count down on the controlled clock:
// the hours below one day, the vendor reset and redraw when its time has
// come, and no change once the shop is hidden.
#include "screens/shop/tests/ShopScreenFixture.h"

#include "items/CurrencyKinds.h"
#include "playerdata/PlayerSaveData.h"
#include "screens/shop/PetData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Sets up a shop whose "Vendor" and "Skins" pages have as little content as the countdown needs.
// Vendor() stores the refresh time, seed and level range, Open() then draws the screen, and
// Title() reads a page's label as it stands at that moment. A test that needs a given vendor time
// calls Vendor() before Open().
class ShopTitles : public ShopScreenFixture {
protected:
    void SetUp() override
    {
        ShopScreenFixture::SetUp();
        shop->VendorLowItemsCount = 0;
        shop->VendorHighItemsCount = 0;
        auto table = std::make_shared<VelkoCore::DropTable<std::shared_ptr<IDropable>>>();
        table->Add(std::shared_ptr<IDropable>(Coins<Scrap>(5)), 1.0);
        shop->VendorRandomDropTable = table;
        shop->PetObjects.clear();
        // Enough pets that the three days before cannot cover them all.
        for (std::int32_t id = 0; id < 8; ++id) {
            auto pet = std::make_shared<PetData>();
            pet->PetId = id;
            pet->CanBuy = true;
            shop->PetObjects.push_back(pet);
        }
        // At one pet a day, three earlier days use up at most 3 of the 8 pets, so some are left
        // for today.
        shop->PetsPerDay = 1;
        Group("Main", {Page("Skins", {Priced("placeholder", Coins<Gold>(1))}), Page("M", {Priced("m", Coins<Gold>(1))})});
    }
    void Vendor(engine::DateTime refresh)
    {
        auto record = Record();
        record->VendorRefreshTime = refresh;
        // The reset test compares against this seed: still 77 means no reset has happened.
        record->VendorRandom = 77;
        record->VendorLevelRange = std::string("1,5");
        Save().StoreUserRecord();
    }
    std::string Title(const std::string& page) const
    {
        ShopTab* tab = screen->FindGeneratedShopTabByName(page);
        // A missing page yields a text that equals no expected title, so the check fails readably
        // instead of following a null pointer.
        return tab ? Text(tab->TabNameText) : "<no page>";
    }
    ShopUI& Open()
    {
        ShopUI& ui = Screen();
        ui.MainTabName = ui.ActiveTabName = "Main";
        ui.Show();
        return ui;
    }
};

TEST_F(ShopTitles, TitlesShowTheHoursBelowOneDay)
{
    struct Case {
        double hoursLeft;
        const char* vendor;
    } cases[] = {{24, "Vendor 23:59:59"}, {30, "Vendor 05:59:59"}, {0.5, "Vendor 00:29:59"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vendor);
        // Counted from the current server time rather than from Start(), because every case moves
        // the clock on by a second.
        Vendor(::VelkoTime::CurrentServerTime().AddHours(c.hoursLeft));
        ShopUI& ui = Open();
        // Showing the shop leaves the bare name; the time is added by the first tick. With 30
        // hours left, one second later 29:59:59 remain, and dropping the whole day gives 05:59:59.
        EXPECT_EQ(Title("Vendor"), "Vendor");
        Seconds(1);
        EXPECT_EQ(Title("Vendor"), c.vendor);
        ui.Hide();
    }
    // A time already past is held at zero instead of being shown as negative.
    EXPECT_EQ(ShopUI::TitleTime(engine::TimeSpan::FromHours(-1)), "00:00:00");
}

TEST_F(ShopTitles, TheSkinsTitleCountsToMidnightAndStopsWhenTheShopHides)
{
    ShopUI& ui = Open();
    ASSERT_NE(screen->FindGeneratedShopTabByName("Skins"), nullptr);
    Seconds(1);
    // One second in, 13:59:59 remain, so midnight lies 14 hours after the start time.
    EXPECT_EQ(Title("Skins"), "Skins 13:59:59");
    Seconds(2);
    EXPECT_EQ(Title("Skins"), "Skins 13:59:57");
    ui.Hide();
    Seconds(3);
    EXPECT_EQ(Title("Skins"), "Skins 13:59:57") << "no countdown while hidden";
}

TEST_F(ShopTitles, TheVendorResetsAndRedrawsWhenItsTimeComes)
{
    Vendor(Start().AddSeconds(2));
    Open();
    ShopTab* before = screen->FindGeneratedShopTabByName("Vendor");
    ASSERT_NE(before, nullptr);
    // The reference turns false once its page is gone, which the raw pointer could not tell.
    const engine::Ref<ShopTab> old(before);
    // Clears events sent while the shop was opening, so one found below comes from the refresh.
    engine::services::RecordingAnalyticsEvents::Default().Reset();
    Seconds(1);
    EXPECT_EQ(Title("Vendor"), "Vendor 00:00:01");
    EXPECT_EQ(Record()->VendorRandom, 77);
    // With the refresh due after 2 seconds, the first second leaves 1 to go and the seed alone;
    // these two pass the mark.
    Seconds(2);
    EXPECT_NE(Record()->VendorRandom, 77) << "the vendor was reset";
    EXPECT_GT(Record()->VendorRefreshTime, ::VelkoTime::CurrentServerTime());
    bool reported = false;
    for (const auto& sent : engine::services::RecordingAnalyticsEvents::Default().events) {
        reported = reported || sent.name == "shop_vendor_refresh";
    }
    EXPECT_TRUE(reported);
    engine.Step();
    EXPECT_FALSE(old) << "the page was drawn anew";
    ASSERT_NE(screen->FindGeneratedShopTabByName("Vendor"), nullptr);
    Seconds(1);
    EXPECT_NE(Title("Vendor"), "Vendor") << "the new page counts down too";
}

}  // namespace
}  // namespace Valdrenn::testing
