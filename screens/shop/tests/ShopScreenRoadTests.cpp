// The shop screen against the dev server, pressed like a player: a tile is
// tapped, its popup confirmed, and the tables read back from the server
// hold exactly the payment, the cooldown and limit records and the grant,
// or nothing; the tile shows its timer. One road per price kind (gold,
// mutated coins, a key behind the liveness poll answered or refused, an
// advert, a store pack purchased, failed or cancelled); a double tap opens
// one popup and pays once; the scrap conversion, the energy refill and the
// vendor refresh bought for its price or an advert. One road opens the shop
// by pressing the hub screen's shop button.
#include "playerdata/tests/PlayerRulesFixture.h"

#include "devserver/routes/GameRoutes.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/services/AnalyticsEvents.h"
#include "platform/services/StorePurchases.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/HubTemplates.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopPurchase.h"
#include "screens/shop/ShopTabData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Valdrenn::testing {
namespace {

using engine::services::AdOutcome;
using engine::services::RewardedAds;
using engine::services::StoreOutcome;
using engine::services::StorePurchases;

// Makes a price or a reward alike by setting Value directly: Price<Gold>(300) is a cost of 300
// gold, Price<Scrap>(100) a grant of 100 scrap.
template <class Kind>
std::shared_ptr<Kind> Price(std::int32_t amount)
{
    auto price = std::make_shared<Kind>();
    price->Value = amount;
    return price;
}

// The fixture's rule services, with the grant through the reward claim as in
// the game; the tiles' marks reach the shop screen through its presenter.
struct ScreenServices : FakeRuleServices {
    void ClaimProductRewards(ShopProductData& product, Action claimed, Action full) override
    {
        // The qualified name passes over FakeRuleServices and runs the interface's own body. An
        // unqualified call would come back to this override without end.
        IPlayerRuleServices::ClaimProductRewards(product, std::move(claimed), std::move(full));
    }
};

// The part of the server's record that a purchase may change. The defaulted comparison covers the
// lists with their order and repeats, so a product bought twice, {"deal", "deal"}, does not equal
// {"deal"}.
struct Stored {
    std::int32_t gold = 0, mutated = 0, commonKey = 0, scrap = 0;
    std::vector<std::string> cooldownKeys, limited;
    bool operator==(const Stored&) const = default;
};
// Lets a failed EXPECT_EQ print both records in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Stored& s)
{
    out << "gold " << s.gold << " mutated " << s.mutated << " key " << s.commonKey << " scrap " << s.scrap << " cooldowns";
    for (const auto& k : s.cooldownKeys) out << ' ' << k;
    out << " limited";
    for (const auto& k : s.limited) out << ' ' << k;
    return out;
}

// The purchase roads share one path. OpenScreen builds a shop over offers made by Deal, Buy
// presses the tile and the popup and waits for the payment, and SaveAndReload throws the client's
// data away and reads the server's copy. That copy is compared with the balances from before,
// adjusted by the price and the reward.
class ShopScreenRoad : public PlayerRulesFixture {
protected:
    void SetUp() override
    {
        PlayerRulesFixture::SetUp();
        // The store, the pending purchases and the analytics recorder are static, so they are
        // cleared here for what earlier tests left behind.
        StorePurchases::Reset();
        ShopPurchase::Reset();
        engine::services::RecordingAnalyticsEvents::Default().Reset();
        // These amounts are the ones Before() returns; change both together.
        Save().Gold().Add(1000);
        Save().MutatedCoin().Add(50);
        Save().CommonKey().Add(1);
        // The balances have to reach the server now, because later checks drop the client's copy
        // and load it again.
        SaveAndWait();
        popupObject = engine::Object::Instantiate(PurchasePopupTemplate());
        popupObject->SetActive(false);
        popupObject->GetComponent<PurchasePopupMenu>()->InternalInit();
    }
    void TearDown() override
    {
        // The screen goes first, while the popup and the purchase state it works with still exist.
        CloseScreen();
        engine::Object::Destroy(popupObject);
        StorePurchases::Reset();
        ShopPurchase::Reset();
        PlayerRulesFixture::TearDown();
    }

    // 100 scrap for `price`, limited to two a day, an hour's cooldown.
    static std::shared_ptr<ShopProductData> Deal(const std::string& guid, std::shared_ptr<Currency> price)
    {
        auto offer = std::make_shared<ShopProductData>();
        offer->ProductGuid = guid;
        offer->ProductName = guid;
        offer->Currency = std::move(price);
        offer->CooldownType = PurchaseCooldownType::CooldownOnPurchase;
        offer->PurchaseCooldownInSeconds = 3600;
        offer->IsLimitedPurchase = true;
        // Two, so that one purchase leaves the tile on the page to show its timer. A limit already
        // reached would take the tile away.
        offer->LimitCount = 2;
        offer->Rewards = {Price<Scrap>(100)};
        return offer;
    }
    // The shop over one page holding `offers`, shown on its main group.
    void OpenScreen(std::vector<std::shared_ptr<ShopProductData>> offers)
    {
        MakeScreen(std::move(offers));
        // What the hub's shop button runs, bound as the client binds it.
        HubScreenHooks& hooks = HubScreenHooks::Current();
        // The hooks object is shared, so the action found here is put back after the call.
        const HubScreenHooks::Action saved = hooks.ShowShopMainTab;
        hooks.ShowShopMainTab = [] { ShopUI::ShowMainTab(); };
        HubScreenHooks::Run(hooks.ShowShopMainTab, "HubScreenHooks::ShowShopMainTab", "the shop");
        hooks.ShowShopMainTab = saved;
        EXPECT_TRUE(screen->IsOpen());
        EXPECT_EQ(screen->ActiveTabName, "Main");
    }
    // The same shop, opened by pressing the hub screen's shop button with the
    // hub's shop call bound as the client binds it.
    void OpenScreenFromHub(std::vector<std::shared_ptr<ShopProductData>> offers)
    {
        MakeScreen(std::move(offers));
        HubScreenHooks& hooks = HubScreenHooks::Current();
        const HubScreenHooks::Action saved = hooks.ShowShopMainTab;
        hooks.ShowShopMainTab = [] { ShopUI::ShowMainTab(); };
        engine::GameObject* hubObject = engine::Object::Instantiate(QuestSelectMenuTemplate());
        hubObject->SetActive(false);
        auto* hub = hubObject->GetComponent<QuestSelectMenu>();
        hub->InternalInit();
        hub->Show();  // the player stands on the hub
        // An ASSERT in a helper ends just the helper, so the calling test must check
        // HasFatalFailure before it goes on.
        ASSERT_TRUE(hub->IsOpen());
        auto* shopButton = hub->FindWidget<engine::ui::Button>("ShopButton");
        ASSERT_NE(shopButton, nullptr);
        // Shows that the shop is still closed before the press; without this, the open check
        // further down would say nothing about the button.
        EXPECT_FALSE(screen->IsOpen());
        EXPECT_TRUE(shopButton->Press());
        hooks.ShowShopMainTab = saved;
        // Removed at once, so the hub is gone before the test steps any further frames.
        engine::Object::DestroyImmediate(hubObject);
        EXPECT_TRUE(screen->IsOpen());
        EXPECT_EQ(screen->ActiveTabName, "Main");
    }
    // Builds a fresh, still hidden screen over one group, "Main", with one page, "Deals". Both
    // ways of opening the shop start here, so they differ in nothing but the call that shows it.
    void MakeScreen(std::vector<std::shared_ptr<ShopProductData>> offers)
    {
        // A test may open the shop several times in a loop; closing the last one first keeps two
        // screens from standing side by side.
        CloseScreen();
        auto page = std::make_shared<ShopTabData>();
        page->TabName = "Deals";
        page->ShopEntries = std::move(offers);
        const std::shared_ptr<ShopUIData> design = manager->ShopUI();
        design->TabData = {{"Main", {page}}};
        // The daily products, the limited entries and the vendor's stock would bring tiles of
        // their own. Emptying them leaves the screen to `offers`.
        design->VendorDailyShopProducts.clear();
        design->OriginalLimitedTabEntries.clear();
        design->VendorRandomDropTable.reset();
        design->VendorLowItemsCount = design->VendorHighItemsCount = 0;
        shopObject = engine::Object::Instantiate(ShopScreenTemplate());
        shopObject->SetActive(false);
        screen = shopObject->GetComponent<ShopUI>();
        screen->InternalInit();
    }
    void CloseScreen()
    {
        // With no screen open this does nothing, so it can be called twice in a row. Afterwards
        // `screen` is null, and Tile must not be used until another one is made.
        if (shopObject) engine::Object::DestroyImmediate(shopObject);
        shopObject = nullptr;
        screen = nullptr;
    }
    // Null means that no tile carries the guid. The search needs an open screen, since `screen` is
    // used without a check.
    ShopEntry* Tile(const std::string& guid) const
    {
        for (const auto& page : screen->GeneratedShopTabs) {
            for (const auto& tile : page->GeneratedShopEntries) {
                if (tile && tile->ProductData && tile->ProductData->ProductGuid == guid) return tile.get();
            }
        }
        return nullptr;
    }
    PurchasePopupMenu& Popup() const { return *popupObject->GetComponent<PurchasePopupMenu>(); }
    bool PressConfirm()
    {
        // The lookup has no null checks, so the popup must have been built from a template with a
        // ConfirmButton child. The result is the button's own answer: false means that it refused
        // the press.
        auto* button = popupObject->transform()->Find("ConfirmButton")->gameObject()->GetComponent<engine::ui::Button>();
        return button->Press();
    }
    // Taps the tile, confirms and waits until the payment has ended; the
    // store or advert stand-in answers after `storeSeconds` of game time.
    void Buy(const std::string& guid, double storeSeconds = 0.0)
    {
        ShopEntry* tile = Tile(guid);
        // The ASSERTs here return from Buy alone; the test that called it carries on to its own
        // checks.
        ASSERT_NE(tile, nullptr) << guid;
        ASSERT_TRUE(tile->Button->Press());
        ASSERT_TRUE(Popup().IsOpen());
        engine->StepFrames(3, 0.0);  // an advert price's button follows the advert's readiness
        ASSERT_TRUE(PressConfirm());
        // Holds the product itself, because the tile may be redrawn or removed while the payment
        // runs and the wait below still needs something to ask about.
        const std::shared_ptr<ShopProductData> product = tile->ProductData;
        // Game time has to pass for a scripted store or advert to answer; a price paid in currency
        // skips this.
        if (storeSeconds > 0.0) engine->StepFrames(3, storeSeconds);
        ASSERT_TRUE(StepUntil([&] { return !ShopPurchase::Pending(*product); })) << "the payment never ended";
        engine->StepFrames(4, 1.0);  // the reward claim's queue
        // Popups that the reward claim left queued would otherwise carry over into the next
        // purchase.
        ModalPopupMenu::ClearQueue();
    }
    Stored SaveAndReload()
    {
        // Closes the screen before the save data that its tiles draw from is destroyed.
        CloseScreen();
        SaveAndWait();
        // Without this, the record below would be the one already in memory and would prove
        // nothing about what the server stored.
        PlayerSaveData::DestroyInstance();
        EXPECT_TRUE(Load());
        const auto user = Save().UserRecord();
        // The values are matched by position with Stored's fields: gold, mutated, commonKey,
        // scrap. They share one type, so a changed order there would swap balances without a
        // compile error.
        Stored stored{user->Gold, user->MutatedCoin, user->CommonKey, user->Scrap, {}, {}};
        if (user->ShopPurchasesCooldowns) {
            // Just the keys are kept. The end times depend on the clock and would not compare
            // equal with a fixed expectation.
            for (const auto& pair : *user->ShopPurchasesCooldowns) stored.cooldownKeys.push_back(pair.value("Key", ""));
        }
        // An unset list reads as an empty one, here and for the cooldowns above.
        if (user->LimitedShopPurchases) stored.limited = *user->LimitedShopPurchases;
        return stored;
    }
    // The balances given in SetUp, with no scrap and no purchase records.
    static Stored Before() { return Stored{1000, 50, 1, 0, {}, {}}; }

    // The services and the presenter are declared before the seams that point to them, so on
    // destruction each seam is released while its target still exists.
    ScreenServices services;
    VelkoCore::ScopedSeam<IPlayerRuleServices> servicesSeam{services};
    ShopScreenPresenter presenter;
    VelkoCore::ScopedSeam<IShopScreens> presenterSeam{presenter};
    engine::GameObject* popupObject = nullptr;
    engine::GameObject* shopObject = nullptr;
    ShopUI* screen = nullptr;
};

// The cases buy the same deal with different prices and differ in what the payment takes. Gold,
// mutated coins and scrap carry over from case to case, so the expectation starts from a fresh
// reading: the gold case goes from 1000 gold and 0 scrap to 700 and 100, and the coin case then
// goes from 50 coins and 100 scrap to 30 and 200.
TEST_F(ShopScreenRoad, EachPriceKindPaysOnceGrantsOnceAndShowsTheTimer)
{
    struct Case {
        const char* what;
        // A function and not a value, so the currency object is made when its case runs.
        std::function<std::shared_ptr<Currency>()> price;
        // Null when the case needs no preparation; the loop checks before it calls.
        std::function<void()> arrange;
        // False means that the server's record must come back exactly as it was, with nothing
        // paid, granted or recorded.
        bool bought;
        std::int32_t gold = 0, mutated = 0, key = 0;  // what the payment takes
    };
    const Case cases[] = {
        {"gold", [] { return Price<Gold>(300); }, nullptr, true, 300},
        {"mutated coins", [] { return Price<MutatedCoin>(20); }, nullptr, true, 0, 20},
        {"key, poll answered", [] { return Price<CommonKey>(1); }, nullptr, true, 0, 0, 1},
        {"key, poll refused", [] { return Price<CommonKey>(1); },
         [this] { devserver::routes::SetPollAnswer(Server(), "0"); }, false},
        {"gold, too little", [] { return Price<Gold>(5000); }, nullptr, false},
        {"advert watched", [] { return Price<AdvertisementTicket>(1); },
         [this] {
             RewardedAds::Reset();
             auto& client = RewardedAds::AddClient(3);
             client.Initialize();
             client.SetReady(true);
             // The advert completes after one second, which matches the 1.0 that Buy is given for
             // an advert price.
             client.ScriptShow(AdOutcome::Complete, 1.0);
             client.ScriptLoad(AdOutcome::NoAnswer);
             // Kept in a fixture member so that the module outlives this lambda and is still there
             // while the advert plays.
             advertising = std::make_unique<AdvertisingVelkoGameModule>();
             advertising->RegisterGameModule();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the client's data so that the case begins from what the server holds.
        PlayerSaveData::DestroyInstance();
        ASSERT_TRUE(Load());
        const Stored before = SaveAndReload();
        // Arranged after the `before` reading, so a refused poll or a ready advert is in place for
        // the purchase and not for that reload.
        if (c.arrange) c.arrange();
        const std::shared_ptr<Currency> price = c.price();
        OpenScreen({Deal("deal", price)});
        // The advert stand-in answers after a second of game time.
        Buy("deal", typeid(*price) == typeid(AdvertisementTicket) ? 1.0 : 0.0);
        Stored expected = before;
        if (c.bought) {
            // Looked up again, since the purchase may have redrawn the page.
            ShopEntry* tile = Tile("deal");
            ASSERT_NE(tile, nullptr) << "one of two bought: the tile stays";
            EXPECT_TRUE(tile->IsOnCooldown());
            EXPECT_TRUE(tile->CooldownTimerGroup->activeSelf()) << "the tile shows its timer";
            expected.gold -= c.gold;
            expected.mutated -= c.mutated;
            expected.commonKey -= c.key;
            expected.scrap += 100;
            expected.cooldownKeys = {"deal"};
            expected.limited.push_back("deal");
        } else {
            // An unpaid offer stays on the page and can be tried again at once, as it has no
            // cooldown.
            ASSERT_NE(Tile("deal"), nullptr);
            EXPECT_FALSE(Tile("deal")->IsOnCooldown());
        }
        // The refusal is held by the server, so without this it would also meet the cases that
        // follow.
        devserver::routes::SetPollAnswer(Server(), std::nullopt);
        EXPECT_EQ(SaveAndReload(), expected);
        // The next case starts without the records of this one.
        Save().CommonKey().Add(1 - Save().CommonKey().GetValue());
        // Each bought case adds one "deal" to the limit record. Left in place, two of them would
        // reach the limit of two and the next case would find no tile.
        Save().UserRecord()->LimitedShopPurchases.reset();
        Save().UserRecord()->ShopPurchasesCooldowns.reset();
        // The record was edited directly, so it has to be stored and then saved. Otherwise the
        // DestroyInstance at the top of the loop would throw the edits away.
        Save().StoreUserRecord();
        SaveAndWait();
    }
}

// Runs the whole way from the hub's button to the server's record for one price kind: 1000 gold
// becomes 700, with 100 scrap and one entry in each list.
TEST_F(ShopScreenRoad, TheHubsShopButtonOpensTheShopAndAGoldOfferIsBought)
{
    const Stored before = SaveAndReload();
    OpenScreenFromHub({Deal("deal", Price<Gold>(300))});
    // A failed ASSERT inside the helper does not end this test. Without the check, Buy would go on
    // with a shop that may not have opened.
    if (::testing::Test::HasFatalFailure()) return;
    Buy("deal");
    ShopEntry* tile = Tile("deal");
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->IsOnCooldown());
    EXPECT_TRUE(tile->CooldownTimerGroup->activeSelf());
    Stored expected = before;
    expected.gold -= 300;
    expected.scrap += 100;
    expected.cooldownKeys = {"deal"};
    expected.limited = {"deal"};
    EXPECT_EQ(SaveAndReload(), expected);
}

// The two outcomes without a purchase run first and must leave the record as it was. The last one
// must grant the reward once, with no in-game balance going down, since the pack has no currency
// price.
TEST_F(ShopScreenRoad, AStorePackIsGrantedOnlyWhenPurchased)
{
    struct Case {
        const char* what;
        std::optional<StoreOutcome> outcome;
        bool bought;
    } cases[] = {{"failed", StoreOutcome::Failed, false}, {"cancelled", StoreOutcome::Cancelled, false},
                 {"purchased", std::nullopt, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Stored before = SaveAndReload();
        // The previous case's scripted answer must not meet this one, so the store starts over and
        // is given its product again.
        StorePurchases::Reset();
        StorePurchases::AddProduct("pack", "4.99");
        if (c.outcome) StorePurchases::Script("pack", *c.outcome, 1.0);
        auto pack = Deal("pack", nullptr);
        // The id ties the offer to the store's product; the null price passed to Deal leaves no
        // in-game currency to pay with.
        pack->ProductId = "pack";
        pack->OverrideCustomRewards = true;
        OpenScreen({pack});
        ASSERT_NE(Tile("pack"), nullptr) << "the catalogue holds it";
        // The scripted answers come after one second, so the purchase is given time to end.
        Buy("pack", 1.0);
        Stored expected = before;
        if (c.bought) {
            expected.scrap += 100;
            expected.cooldownKeys = {"pack"};
            expected.limited.push_back("pack");
        }
        EXPECT_EQ(SaveAndReload(), expected);
    }
}

// A store product this device cannot buy is left out; an id the store does
// not list is an offer for in-game currency like any other.
TEST_F(ShopScreenRoad, OnlyAStoreProductTheDeviceCannotBuyIsLeftOut)
{
    StorePurchases::AddProduct("sold.here", "0.99");
    engine::services::StoreProduct elsewhere;
    elsewhere.ProductId = "sold.elsewhere";
    elsewhere.PriceText = "1.99";
    // Listed, but marked as not for sale on this device. This is the one case of the four that
    // loses its tile.
    elsewhere.IsAvailable = false;
    StorePurchases::AddProduct(elsewhere);
    auto here = Deal("here", nullptr);
    here->ProductId = "sold.here";
    auto unavailable = Deal("unavailable", nullptr);
    unavailable->ProductId = "sold.elsewhere";
    auto missing = Deal("missing", Price<Gold>(1));
    // The store does not know this id. The offer has a gold price to fall back on, so it is drawn
    // like the plain gold one next to it.
    missing->ProductId = "not.in.catalogue";
    OpenScreen({here, unavailable, missing, Deal("gold", Price<Gold>(1))});
    EXPECT_NE(Tile("here"), nullptr);
    EXPECT_EQ(Tile("unavailable"), nullptr);
    EXPECT_NE(Tile("missing"), nullptr) << "an in-game-currency offer";
    EXPECT_NE(Tile("gold"), nullptr);
}

// Taps and confirms twice, with a tap in between while the payment is still running. The account
// holds one key, so a single purchase takes it to 0 and brings 100 scrap; a second grant would
// show as 200 scrap or as two entries in the limit record.
TEST_F(ShopScreenRoad, ADoubleTapOpensOnePopupAndPaysOnce)
{
    OpenScreen({Deal("deal", Price<CommonKey>(1))});
    ShopEntry* tile = Tile("deal");
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->Button->Press());
    // The result is not checked, because a refused and an ignored press are equally good. The
    // stored record decides.
    tile->Button->Press();
    EXPECT_TRUE(Popup().IsOpen());
    // With the poll's answer held back, the payment stays open, so the second confirm and the
    // third tap arrive in the middle of it. Without the hold it could already be over by then.
    Server().HoldAnswers(GameHelper::PollPath);
    ASSERT_TRUE(PressConfirm());
    PressConfirm();  // the poll still out
    tile->Button->Press();
    // Lets the held answer through; the wait below could not end before it.
    Server().ReleaseHeld();
    const std::shared_ptr<ShopProductData> product = tile->ProductData;
    ASSERT_TRUE(StepUntil([&] { return !ShopPurchase::Pending(*product); }));
    engine->StepFrames(4, 1.0);
    ModalPopupMenu::ClearQueue();
    Stored expected = Before();
    expected.commonKey = 0;
    expected.scrap = 100;
    expected.cooldownKeys = {"deal"};
    expected.limited = {"deal"};
    EXPECT_EQ(SaveAndReload(), expected);
}

// The amount slider multiplies both sides. At 3, the player pays 3 x 1 scrap and gets 3 x 120 =
// 360 gold, so 5 scrap becomes 2 and 1000 gold becomes 1360.
TEST_F(ShopScreenRoad, TheScrapConversionPaysScrapForGoldOnTheServer)
{
    const std::shared_ptr<ShopUIData> design = manager->ShopUI();
    auto offer = std::make_shared<ShopProductData>();
    offer->ProductGuid = "scrap";
    offer->ProductDescription = "Convert {SCRAP} into {GOLD}";
    offer->Currency = Price<Scrap>(1);
    design->ScrapConvertShopProduct = offer;
    design->ScrapConvertGoldCurrency = Price<Gold>(120);
    // More scrap than the slider will take, so the rest shows that the chosen amount was paid and
    // not the whole balance.
    Save().Scrap().Add(5);
    SaveAndWait();
    // The conversion opens the popup by a static call, so no shop screen is made in this test.
    ShopUI::ShowScrapConvert();
    ASSERT_TRUE(Popup().IsOpen());
    Popup().AmountSlider->SetValue(3.0f);
    ASSERT_TRUE(PressConfirm());
    // There is no tile to take a pending product from, so the end of the conversion is read from
    // the popup closing.
    ASSERT_TRUE(StepUntil([&] { return !Popup().IsOpen(); }));
    engine->StepFrames(4, 1.0);
    ModalPopupMenu::ClearQueue();
    Stored expected = Before();
    expected.scrap = 2;
    expected.gold += 360;
    EXPECT_EQ(SaveAndReload(), expected);
}

TEST_F(ShopScreenRoad, TheEnergyRefillIsPaidAndGrantedOnce)
{
    const std::shared_ptr<DimensionManagerData> dimensions = manager->DimensionManager();
    // The test sets its own energy figures, so 10 held and 50 refilled give 60 whatever the design
    // data holds.
    dimensions->StartingUnstableEnergy = 100;
    dimensions->UnstableEnergyPerAccountLevel = 1000;
    dimensions->UnstableEnergyMaxPerUpgrade = 0;
    dimensions->RefreshUnstableEnergyAmount = 50;
    dimensions->RefreshUnstableEnergyByUserMaxTotalEnergy = false;
    // Adds the difference to land on exactly 10: with 25 held, it adds -15.
    Save().UnstableEnergy().Add(10 - Save().UnstableEnergy().GetValue());
    SaveAndWait();
    auto refill = std::make_shared<ShopProductData>();
    refill->ProductGuid = "UnstableEnergyRefresh";
    refill->ProductName = "Refill";
    refill->ProductDescription = "Refill {RefreshUnstableEnergyAmount}";
    refill->Currency = Price<MutatedCoin>(20);
    refill->Rewards = {Price<UnstableEnergy>(50)};
    OpenScreen({refill});
    ASSERT_NE(Tile("UnstableEnergyRefresh"), nullptr);
    Buy("UnstableEnergyRefresh");
    // 10 + 50. A refill granted twice would give 110.
    EXPECT_EQ(Save().UnstableEnergy().GetValue(), 60);
    const Stored stored = SaveAndReload();
    // 50 coins less the price of 20. A second payment would leave 10.
    EXPECT_EQ(stored.mutated, 30) << "paid once";
    EXPECT_GE(Save().UserRecord()->UnstableEnergy, 60) << "the refill is stored";
}

// Buys two refreshes in a row on one screen, first with coins and then with an advert. The coins
// go from 50 to 35 and stay there through the advert, and the advert alone starts a cooldown.
TEST_F(ShopScreenRoad, TheVendorRefreshesForItsPriceOrAnAdvert)
{
    const std::shared_ptr<ShopUIData> design = manager->ShopUI();
    design->RefreshVendorMutated = Price<MutatedCoin>(15);
    design->RefreshVendorAdvertisement = Price<AdvertisementTicket>(1);
    design->VendorRefreshCooldownAdvertisement = 600.0f;
    RewardedAds::Reset();
    auto& client = RewardedAds::AddClient(3);
    client.Initialize();
    client.SetReady(true);
    client.ScriptShow(AdOutcome::Complete, 1.0);
    client.ScriptLoad(AdOutcome::NoAnswer);
    advertising = std::make_unique<AdvertisingVelkoGameModule>();
    advertising->RegisterGameModule();
    OpenScreen({Deal("deal", Price<Gold>(1))});
    Save().UserRecord()->VendorRandom = 5;
    Save().StoreUserRecord();

    // The coin case has to come first: the cooldown that the advert sets would still be running
    // afterwards and would break the check that coins start none.
    struct Case {
        const char* what;
        const char* button;
        double seconds;
        std::int32_t mutatedPaid;
        bool advertCooldown;
    } cases[] = {{"mutated coins", "ConfirmButton", 0.0, 15, false}, {"advert", "Confirm2Button", 1.0, 0, true}};
    // A running balance over both cases, lowered by what each one should cost.
    std::int32_t mutated = Save().MutatedCoin().GetValue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the events of the round before, so the count further down belongs to this
        // refresh.
        services.events.clear();
        // The reset gives the vendor a new seed, so a changed VendorRandom is the sign that the
        // refresh went through. It has to be read before the popup is confirmed.
        const std::int32_t seed = Save().UserRecord()->VendorRandom;
        screen->VendorRefresh();
        ASSERT_TRUE(Popup().IsOpen());
        // The advert button follows the advert's readiness, so it needs a few frames before it can
        // be pressed.
        engine->StepFrames(3, 0.0);
        auto* button = popupObject->transform()->Find(c.button)->gameObject()->GetComponent<engine::ui::Button>();
        ASSERT_TRUE(button->Press());
        engine->StepFrames(3, c.seconds);
        ASSERT_TRUE(StepUntil([&] { return Save().UserRecord()->VendorRandom != seed; })) << "the vendor never reset";
        engine->StepFrames(2, 0.0);
        ModalPopupMenu::ClearQueue();
        mutated -= c.mutatedPaid;
        EXPECT_EQ(Save().MutatedCoin().GetValue(), mutated);
        EXPECT_EQ(Save().UserRecord()->VendorRefreshCooldown > 0, c.advertCooldown);
        EXPECT_GE(std::count(services.events.begin(), services.events.end(), "shop_vendor_refresh"), 1);
    }
    // Read after both refreshes. The reload below must bring back this seed, together with the
    // balance and the cooldown, from the server.
    const std::int32_t seed = Save().UserRecord()->VendorRandom;
    CloseScreen();
    SaveAndWait();
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    EXPECT_EQ(Save().UserRecord()->VendorRandom, seed) << "the new stock is stored";
    EXPECT_EQ(Save().UserRecord()->MutatedCoin, mutated);
    EXPECT_GT(Save().UserRecord()->VendorRefreshCooldown, 0) << "the advert's cooldown is stored";
}

}  // namespace
}  // namespace Valdrenn::testing
