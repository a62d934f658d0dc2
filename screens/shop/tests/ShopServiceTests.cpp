// The shop's services for other screens: insufficient-funds routing, the
// scrap conversion and its slider, the energy refill offer's price and text,
// the purchase popup by product id.
#include "screens/shop/tests/ShopScreenFixture.h"

#include "items/CurrencyKinds.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "ui/widgets/SmallControls.h"

#include <gtest/gtest.h>

#include <limits>

namespace Valdrenn::testing {
namespace {

// Drives the shop through its entry points and checks what a player would see: popup text, slider
// range, balances and the active tab. The fixture saves the conversion and energy settings before
// a test and puts them back afterwards, so a test may overwrite them freely. ScrapOffer and
// EnergyOf write those settings, and they run before the popup opens because the expected text is
// worked out from them. Tests then press the popup's button or call the product's update function
// and read the result from the popup, the save data or the recorded messages.
class ShopServices : public ShopScreenFixture {
protected:
    void SetUp() override
    {
        ShopScreenFixture::SetUp();
        savedScrapOffer = shop->ScrapConvertShopProduct;
        savedScrapGold = shop->ScrapConvertGoldCurrency;
        dimensions = manager->DimensionManager();
        ASSERT_NE(dimensions, nullptr);
        savedStart = dimensions->StartingUnstableEnergy;
        savedPerLevel = dimensions->UnstableEnergyPerAccountLevel;
        savedPerUpgrade = dimensions->UnstableEnergyMaxPerUpgrade;
        savedAmount = dimensions->RefreshUnstableEnergyAmount;
        savedByMax = dimensions->RefreshUnstableEnergyByUserMaxTotalEnergy;
        savedThreshold = dimensions->MaxUnstableEnergy;
    }
    void TearDown() override
    {
        // The settings go back before the base fixture's teardown runs, while the objects reached
        // through shop and dimensions are still set up.
        shop->ScrapConvertShopProduct = savedScrapOffer;
        shop->ScrapConvertGoldCurrency = savedScrapGold;
        dimensions->StartingUnstableEnergy = savedStart;
        dimensions->UnstableEnergyPerAccountLevel = savedPerLevel;
        dimensions->UnstableEnergyMaxPerUpgrade = savedPerUpgrade;
        dimensions->RefreshUnstableEnergyAmount = savedAmount;
        dimensions->RefreshUnstableEnergyByUserMaxTotalEnergy = savedByMax;
        dimensions->MaxUnstableEnergy = savedThreshold;
        ShopScreenFixture::TearDown();
    }
    // Sets up an offer priced at one scrap that grants nothing through its drop list; the gold
    // comes from the separate per-scrap rate. With a rate of 120, three scraps give 360 gold.
    void ScrapOffer(std::int32_t goldPerScrap)
    {
        auto offer = Offer("scrap", {}, Coins<Scrap>(1));
        offer->ProductDescription = "Convert {SCRAP} into {GOLD}";
        shop->ScrapConvertShopProduct = offer;
        shop->ScrapConvertGoldCurrency = Coins<Gold>(goldPerScrap);
    }
    // The refill offer's threshold `max`; the player's own maximum is
    // another number, which the offer does not read.
    void EnergyOf(std::int32_t max, std::int32_t refill)
    {
        dimensions->MaxUnstableEnergy = max;
        // Three times the threshold, so a text built from the wrong maximum shows a different
        // number: EnergyOf(100, 50) gives a threshold of 100 and a starting maximum of 300.
        dimensions->StartingUnstableEnergy = max * 3;
        dimensions->UnstableEnergyPerAccountLevel = 1000;
        dimensions->UnstableEnergyMaxPerUpgrade = 0;
        dimensions->RefreshUnstableEnergyAmount = refill;
        dimensions->RefreshUnstableEnergyByUserMaxTotalEnergy = false;
    }
    std::string GoldName() { return Coins<Gold>(1)->KindName(); }

    std::shared_ptr<DimensionManagerData> dimensions;
    std::shared_ptr<ShopProductData> savedScrapOffer;
    std::shared_ptr<Currency> savedScrapGold;
    std::int32_t savedStart = 0, savedPerLevel = 0, savedPerUpgrade = 0, savedAmount = 0, savedThreshold = 0;
    bool savedByMax = false;
};

TEST_F(ShopServices, InsufficientFundsRoutesOnlyShopCurrenciesToTheirGroup)
{
    Group("Main", {Page("M", {Priced("m", Coins<Gold>(1))})});
    Group("Gold", {Page("G", {Offer("goldpack", {Coins<Gold>(500)}, Coins<MutatedCoin>(5))})});
    // Gold alone is mapped, which leaves mutated coins to exercise the fallback to MainTabName.
    shop->CurrencyTabNames = {{GoldName(), "Gold"}};
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    struct Case {
        const char* what;
        std::shared_ptr<Currency> price;
        bool opens;
        const char* group;
    };
    const Case cases[] = {
        {"event points", Coins<EventPoint>(5), false, ""},
        {"gold", Coins<Gold>(5), true, "Gold"},
        // A kind missing from the map opens the main group.
        {"mutated coins", Coins<MutatedCoin>(5), true, "Main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen may still be open from the previous case, and IsOpen must reflect this case
        // alone.
        if (ui.IsOpen()) ui.Hide();
        // A name that matches no group, so the later match can only come from the routing.
        ui.ActiveTabName = "Elsewhere";
        recorded.shown.clear();
        auto product = Priced("p", c.price);
        product->ProductName = "Chest";
        ShopUI::InsufficientFunds(*product, true);
        ASSERT_EQ(recorded.shown.size(), 1u);
        EXPECT_EQ(recorded.shown[0].title, "Insufficient funds");
        EXPECT_EQ(recorded.shown[0].text, "Not enough " + std::string(c.price->KindName()) + " to purchase Chest.");
        ASSERT_TRUE(recorded.shown[0].ok);
        // The routing is checked after the message's ok callback has run; for event points the
        // screen must still be closed then.
        recorded.shown[0].ok();
        EXPECT_EQ(ui.IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(ui.ActiveTabName, c.group);
            for (const auto& button : ui.ShopTabButtons) {
                // Exactly the button carrying the target group's name may show its selected
                // marker.
                EXPECT_EQ(button->SelectedRoot->activeSelf(), button->GetData<std::string>() == c.group);
            }
        }
    }
}

TEST_F(ShopServices, TheScrapConversionFollowsItsSliderAndConvertsNothingAtZero)
{
    ScrapOffer(120);
    Save().Scrap().Add(5);
    ShopUI::ShowScrapConvert();
    PurchasePopupMenu& popup = Popup();
    ASSERT_TRUE(popup.IsOpen());
    const std::string gold = GoldName();
    // The popup starts at one scrap. The unit is singular for 1 and also for 0, and plural for 3.
    EXPECT_EQ(popup.CurrentProduct->ProductDescription, "Convert 1 scrap into +<color=#FFD700>120 " + gold + "</color>");
    ASSERT_TRUE(Shown(engine::Ref<engine::GameObject>(popup.AmountSlider->gameObject())));
    // The upper end is the scrap balance of 5, so the slider cannot ask for more than the player
    // owns.
    EXPECT_FLOAT_EQ(popup.AmountSlider->maxValue, 5.0f);
    EXPECT_FLOAT_EQ(popup.AmountSlider->minValue, 0.0f);
    popup.AmountSlider->SetValue(3.0f);
    EXPECT_EQ(popup.CurrentProduct->ProductDescription, "Convert 3 scraps into +<color=#FFD700>360 " + gold + "</color>");
    // The slider rewrites the price along with the text, so confirming charges the chosen amount.
    EXPECT_EQ(popup.CurrentProduct->Currency->Value, 3);

    int purchases = 0;
    auto counting = Save().ProductPurchaseEvent.Subscribe([&purchases](ShopProductData&) { ++purchases; });
    popup.AmountSlider->SetValue(0.0f);
    EXPECT_EQ(popup.CurrentProduct->ProductDescription, "Convert 0 scrap into +<color=#FFD700>0 " + gold + "</color>");
    ASSERT_TRUE(PressPopup("ConfirmButton"));
    // Confirming at zero must raise no purchase event as well as leave both balances alone.
    EXPECT_EQ(purchases, 0);
    EXPECT_EQ(Save().Scrap().GetValue(), 5);
    EXPECT_EQ(Save().Gold().GetValue(), 0);
    EXPECT_FALSE(popup.AmountSlider->gameObject()->activeSelf());

    // Three scraps convert once.
    ShopUI::ShowScrapConvert();
    // The popup was shown again, so the amount has to be chosen anew before confirming.
    popup.AmountSlider->SetValue(3.0f);
    ASSERT_TRUE(PressPopup("ConfirmButton"));
    EXPECT_EQ(purchases, 1);
    // 5 - 3 = 2 scraps remain, and 3 * 120 = 360 gold arrives on a balance of 0.
    EXPECT_EQ(Save().Scrap().GetValue(), 2);
    EXPECT_EQ(Save().Gold().GetValue(), 360);
}

TEST_F(ShopServices, ScrapGoldStaysWithinTheBalanceRange)
{
    // Half the 32-bit maximum is 1073741823, so 1000 scraps far exceed the range and the text must
    // show 2147483647 instead of a wrapped number.
    ScrapOffer(std::numeric_limits<std::int32_t>::max() / 2);
    // The balance also sets the slider's upper end, so 1000 must be owned for the slider to reach
    // it.
    Save().Scrap().Add(1000);
    ShopUI::ShowScrapConvert();
    Popup().AmountSlider->SetValue(1000.0f);
    const std::string max = std::to_string(std::numeric_limits<std::int32_t>::max());
    EXPECT_NE(Popup().CurrentProduct->ProductDescription.find("+<color=#FFD700>" + max + " "), std::string::npos);
}

TEST_F(ShopServices, WithoutScrapTheConversionDoesNotOpen)
{
    ScrapOffer(120);
    ShopUI::ShowScrapConvert();
    EXPECT_FALSE(Popup().IsOpen());
}

TEST_F(ShopServices, TheRefillOfferIsPricedAndWordedFromTheStoredOffer)
{
    EnergyOf(100, 50);
    auto refill = Priced("UnstableEnergyRefresh", Coins<MutatedCoin>(20));
    refill->ProductDescription = "Refill {RefreshUnstableEnergyAmount}: {From} to {To}";
    Group("Main", {Page("M", {refill})});
    Save().UnstableEnergy().Add(40);
    ShopUI& ui = Screen();
    ui.ShowPurchaseModalByProductId("UnstableEnergyRefresh");
    ASSERT_TRUE(Popup().IsOpen());
    // The placeholders are filled in on the product itself: 40 held plus 50 refilled gives 90.
    // Holding 40 is below the threshold of 100, so the price stays.
    EXPECT_EQ(refill->ProductDescription, "Refill 50: 40 to 90");
    ASSERT_NE(refill->Currency, nullptr);
    EXPECT_EQ(refill->Currency->GetValue(), 20);
    // Refreshes start from the stored text and price each time.
    for (int i = 0; i < 3; ++i) refill->ShopProductUpdateFunc();
    EXPECT_EQ(refill->ProductDescription, "Refill 50: 40 to 90");

    // 40 + 60 reaches the threshold of 100 exactly, which is enough to drop the price and add the
    // closing sentence.
    Save().UnstableEnergy().Add(60);
    refill->ShopProductUpdateFunc();
    EXPECT_EQ(refill->Currency, nullptr);
    EXPECT_TRUE(refill->IsProductDirty);
    // New numbers can appear only if the placeholders survive somewhere other than the displayed
    // text, which has already replaced them.
    EXPECT_EQ(refill->ProductDescription, "Refill 50: 100 to 150\n\nYou have reached the maximum amount of energy!");
    refill->ShopProductUpdateFunc();
    // A second refresh must not append the closing sentence again.
    EXPECT_EQ(refill->ProductDescription, "Refill 50: 100 to 150\n\nYou have reached the maximum amount of energy!");
    // The flag was set by the refresh that changed the offer and is cleared by one that changes
    // nothing, so it has to be read between refreshes.
    EXPECT_FALSE(refill->IsProductDirty);
    // Filling to the player's own maximum words that amount.
    dimensions->RefreshUnstableEnergyByUserMaxTotalEnergy = true;
    refill->ShopProductUpdateFunc();
    // The amount is now the player's maximum of 300, giving 100 + 300 = 400. The closing sentence
    // still depends on the threshold of 100, not on 300.
    EXPECT_EQ(refill->ProductDescription, "Refill 300: 100 to 400\n\nYou have reached the maximum amount of energy!");
    Popup().Hide();
}

TEST_F(ShopServices, AnUnknownProductIdOpensNothing)
{
    Group("Main", {Page("M", {Priced("m", Coins<Gold>(1))})});
    // The shop holds one product, so the lookup has something to search and must still find no
    // match.
    Screen().ShowPurchaseModalByProductId("nope");
    EXPECT_FALSE(Popup().IsOpen());
}

TEST_F(ShopServices, TheProductIdPopupPaysOnceOrReportsTheShortfall)
{
    Group("Main", {Page("M", {Priced("COMMON_KEYX", Coins<Gold>(50))})});
    ShopUI& ui = Screen();
    ui.ShowPurchaseModalByProductId("COMMON_KEYX");
    ASSERT_TRUE(PressPopup("ConfirmButton"));
    // With no gold against a price of 50, confirming produces the message instead of a purchase.
    ASSERT_EQ(recorded.shown.size(), 1u);
    EXPECT_EQ(recorded.shown[0].title, "Insufficient funds");
    Save().Gold().Add(60);
    ui.ShowPurchaseModalByProductId("COMMON_KEYX");
    ASSERT_TRUE(PressPopup("ConfirmButton"));
    // 60 - 50 = 10, so the price was taken once and the earlier failed attempt left no charge
    // behind.
    EXPECT_EQ(Save().Gold().GetValue(), 10);
}

}  // namespace
}  // namespace Valdrenn::testing
