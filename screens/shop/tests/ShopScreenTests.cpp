// The shop screen driven headless: page order, the tile pass, tab buttons
// and override groups, price texts, overlays, timers, the day's skins and
// a tile's purchase press; the screen's showing and hiding reported as
// screen events.
#include "screens/shop/tests/ShopScreenFixture.h"

#include "items/CurrencyKinds.h"
#include "items/PetSkinDrops.h"
#include "online/AnalyticsManager.h"
#include "platform/engine/Debug.h"
#include "platform/media/ParticleSystem.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/SmallControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace Valdrenn::testing {
namespace {

using Products = std::vector<std::shared_ptr<ShopProductData>>;

// Adds nothing to the fixture; it gives the tests of this file a suite name of their own.
class ShopScreen : public ShopScreenFixture {};

// Tied pages come out in a different order depending on their priority. In the second case, A and
// B at priority 1 come out as B, A; in the third, A and B at 0 keep the order A, B. Daily at 2
// stands ahead of both pairs and behind G at 3.
TEST_F(ShopScreen, PagesAreOrderedByPriorityHighestFirstLaterTiesFirst)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> pages;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        // Vendor, then Daily (priority 2), are generated in front of the designed pages.
        {"main group", {{"Limited", 0}, {"Skins", 1}, {"G", 3}}, {"G", "Daily", "Skins", "Vendor", "Limited"}},
        {"equal priorities", {{"A", 1}, {"B", 1}, {"C", 0}}, {"Daily", "B", "A", "Vendor", "C"}},
        {"no priorities", {{"A", 0}, {"B", 0}}, {"Daily", "Vendor", "A", "B"}},
    };
    // One product is enough to keep the Daily page; with none, it would be empty and dropped.
    shop->VendorDailyShopProducts = {Priced("daily", Coins<Gold>(5))};
    shop->VendorLowItemsCount = 0;
    shop->VendorHighItemsCount = 0;
    // "Limited" is refilled from its remembered designed entries.
    shop->OriginalLimitedTabEntries = {Priced("limited", Coins<Gold>(5))};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same screen serves the three cases. The groups are replaced while it is hidden, and
        // the next Show reads them again.
        shop->TabData.clear();
        std::vector<std::shared_ptr<ShopTabData>> pages;
        // The page's name doubles as its product's guid, and the product is there so that the page
        // is not dropped as empty.
        for (auto [name, priority] : c.pages) pages.push_back(Page(name, {Priced(name, Coins<Gold>(1))}, priority));
        Group("Main", pages);
        ShopUI& ui = Screen();
        // Show draws the group that ActiveTabName names, so it has to name the test's own group.
        // The other tests set it in the same way.
        ui.MainTabName = ui.ActiveTabName = "Main";
        ui.Show();
        // "Skins" is refilled by the day's pick: the test's skin-less record leaves it empty.
        // "Vendor" with no item counts and no extra-offer table has no tile: empty pages go.
        std::vector<std::string> expected;
        for (const std::string& name : c.order) {
            // Both conditions follow the loaded design data and not the case. With no skins and no
            // vendor table, the first case shrinks from five names to G, Daily, Limited.
            if (name == "Skins" && shop->SkinObjects.empty()) continue;
            if (name == "Vendor" && !shop->VendorRandomDropTable) continue;
            expected.push_back(name);
        }
        EXPECT_EQ(PageNames(), expected);
        ui.Hide();
    }
}

// Six products, each with a different mix of cooldown, time window and purchase limit, go through
// one Show. A tile can be kept as it is, kept but shown as sold out, or removed.
TEST_F(ShopScreen, TheTilePassKeepsOrRemovesTilesByTheirRecords)
{
    const engine::DateTime now = Start();
    auto lowered = Priced("lowered", Coins<Gold>(1));
    lowered->CooldownType = PurchaseCooldownType::CooldownOnPurchase;
    // The stored cooldown ends three days from now, far more than the 60 seconds the product
    // allows, so Show has to shorten it.
    lowered->PurchaseCooldownInSeconds = 60;
    auto closed = Priced("closed", Coins<Gold>(1));
    // A window that does not contain the fixture's start time, so the tile is removed.
    closed->TimeRange = std::vector<DateTimeRange>{Window(Utc(2026, 1, 1), Utc(2026, 2, 1))};
    // A vendor offer, known by its "vs__" guid. Its limit record neither removes it nor marks it
    // as sold out, as no cooldown is stored for it.
    auto vendor = Priced("vs__0", Coins<Gold>(1));
    vendor->IsLimitedPurchase = true;
    auto dailyLimit = Priced("dailyLimit", Coins<Gold>(1));
    dailyLimit->IsLimitedPurchase = true;
    // The limit is used up, but the product is of the daily kind and its cooldown still runs. It
    // stays and is shown as sold out, where "once" below disappears.
    dailyLimit->CooldownType = PurchaseCooldownType::RefreshDailyLimit;
    auto once = Priced("once", Coins<Gold>(1));
    // No LimitCount is set and one purchase is on record, which is enough to remove the tile for
    // good.
    once->IsLimitedPurchase = true;
    auto underLimit = Priced("underLimit", Coins<Gold>(1));
    underLimit->IsLimitedPurchase = true;
    // One purchase of two on record, so the tile stays open for sale.
    underLimit->LimitCount = 2;
    Group("Main", {Page("P", {lowered, closed, vendor, dailyLimit, once, underLimit})});
    Cooldown("lowered", now.AddDays(3));
    Cooldown("dailyLimit", now.AddHours(5));
    auto record = Record();
    record->LimitedShopPurchases = std::vector<std::string>{"vs__0", "dailyLimit", "once", "underLimit"};
    Save().StoreUserRecord();

    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    struct Row {
        const char* guid;
        bool kept;
        bool soldOut;
    };
    const Row rows[] = {
        {"lowered", true, true}, {"closed", false, false}, {"vs__0", true, false},
        {"dailyLimit", true, true}, {"once", false, false}, {"underLimit", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.guid);
        ShopEntry* tile = Tile(row.guid);
        // An ASSERT, because a wrongly missing or extra tile makes the rest of the row pointless
        // to check.
        ASSERT_EQ(tile != nullptr, row.kept);
        if (tile) {
            EXPECT_EQ(Shown(tile->SoldOutRoot), row.soldOut);
        }
    }
    // The stored end, three days ahead, is lowered to now + 60 s and kept.
    EXPECT_EQ(Tile("lowered")->CooldownTime, now.AddSeconds(60));
    const auto& pairs = *Save().UserRecord()->ShopPurchasesCooldowns;
    // Index 0 is "lowered", as its Cooldown call came first. The shortened end is written back to
    // the record and not just shown on the tile.
    EXPECT_EQ(pairs[0]["Value"].get<std::int64_t>(), now.AddSeconds(60).Ticks());
}

// The page "Gone" is not empty in the design data; it loses its one tile to the closed time window
// and must then go as well.
TEST_F(ShopScreen, APageWhoseTilesAllLeftDisappears)
{
    auto closed = Priced("closed", Coins<Gold>(1));
    closed->TimeRange = std::vector<DateTimeRange>{Window(Utc(2026, 1, 1), Utc(2026, 2, 1))};
    Group("Main", {Page("Gone", {closed}), Page("Stays", {Priced("a", Coins<Gold>(1))})});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Stays"}));
}

// Of five pages, two are dropped at once, for being disabled and for having no products. The
// second "Twice" goes because its name is taken, and "Rowless" stays in spite of its size
// override.
TEST_F(ShopScreen, BadPagesAreSkippedAndTheFirstOfTwoNamesWins)
{
    auto disabled = Page("Off", {Priced("off", Coins<Gold>(1))});
    disabled->Disabled = true;
    auto first = Page("Twice", {Priced("first", Coins<Gold>(1))});
    auto second = Page("Twice", {Priced("second", Coins<Gold>(1))});
    auto rowless = Page("Rowless", {Priced("r", Coins<Gold>(1))});
    // The pair holds a width factor of 2.0 and a row count of 0. The zero makes the whole override
    // void, factor included.
    rowless->CellSizeFactorOverride = VelkoCore::VelkoPair<float, std::int32_t>{2.0f, 0};
    Group("Main", {disabled, Page("Empty", {}), first, second, rowless});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Twice", "Rowless"}));
    EXPECT_NE(Tile("first"), nullptr);
    // The page names alone would not tell which "Twice" was kept; the missing second product does.
    EXPECT_EQ(Tile("second"), nullptr);
    // A size override without a row keeps the default layout.
    const ShopTab& page = *ui.FindGeneratedShopTabByName("Rowless");
    EXPECT_EQ(page.Rows, 2);
    // The width comes from the default factor and not from the override's 2.0.
    EXPECT_FLOAT_EQ(page.CellWidth, ui.DefaultCellSizeFactor * page.CellHeight);
}

// Presses the button of the group already shown, then that of the other one. Just the second press
// may send an event and change the pages.
TEST_F(ShopScreen, TabButtonsSwitchGroupsAndReportTheChoiceOnce)
{
    Group("Main", {Page("M", {Priced("m", Coins<Gold>(1))})});
    Group("Gems", {Page("G", {Priced("g", Coins<Gold>(1))})});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    ASSERT_EQ(ui.ShopTabButtons.size(), 2u);
    auto& analytics = engine::services::RecordingAnalyticsEvents::Default();
    // Gathers the tab names of the sent events in order, so a choice reported twice would show as
    // two entries.
    const auto setTabEvents = [&analytics] {
        std::vector<std::string> tabs;
        for (const auto& sent : analytics.events) {
            if (sent.name == "shop_set_tab") tabs.push_back(sent.parameters["tab_name"].get<std::string>());
        }
        return tabs;
    };
    // The active group's button: nothing sent, nothing redrawn.
    ShopTab* before = ui.GeneratedShopTabs.front().get();
    ASSERT_TRUE(ui.ShopTabButtons[0]->Button->Press());
    EXPECT_TRUE(setTabEvents().empty());
    // Compares the page object itself: a redraw would have put a new one in its place.
    EXPECT_EQ(ui.GeneratedShopTabs.front().get(), before);

    ASSERT_TRUE(ui.ShopTabButtons[1]->Button->Press());
    EXPECT_EQ(setTabEvents(), (std::vector<std::string>{"Gems"}));
    EXPECT_EQ(ui.ActiveTabName, "Gems");
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"G"}));
}

// The events pass through the two manager objects, which this test has to create itself because
// the fixture does not.
TEST_F(ShopScreen, ShowingAndClosingAreReportedAsScreenEvents)
{
    Group("Main", {Page("M", {Priced("m", Coins<Gold>(1))})});
    engine::GameObject::Create("UIManager")->AddComponent<UIManager>();
    engine::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
    // Lets both managers start before the first Show, so that they are there to hear of it.
    engine.Step();
    auto& analytics = engine::services::RecordingAnalyticsEvents::Default();
    const auto screenEvents = [&analytics] {
        std::vector<std::string> names;
        for (const auto& sent : analytics.events) {
            // The menu's name is checked too, so events of other menus, such as the popup, are not
            // counted.
            if ((sent.name == "menu_show" || sent.name == "menu_hide") && sent.parameters.value("menu_name", "") == "ShopUI") {
                names.push_back(sent.name);
            }
        }
        return names;
    };
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    EXPECT_EQ(screenEvents(), (std::vector<std::string>{"menu_show"}));
    // Closes through the button and not by calling Hide, so the button's wiring is covered as
    // well.
    ASSERT_TRUE(ui.CloseButton && ui.CloseButton->Press());
    EXPECT_FALSE(ui.IsOpen());
    EXPECT_EQ(screenEvents(), (std::vector<std::string>{"menu_show", "menu_hide"}));
    const auto hidden = std::find_if(analytics.events.begin(), analytics.events.end(),
                                     [](const auto& sent) { return sent.name == "menu_hide"; });
    ASSERT_NE(hidden, analytics.events.end());
    // The duration depends on running time, so its type is checked and not its value.
    EXPECT_TRUE(hidden->parameters["menu_show_time"].is_number());

    // Opened again through the main-tab call the hub uses: reported again.
    ShopUI::ShowMainTab();
    EXPECT_EQ(screenEvents(), (std::vector<std::string>{"menu_show", "menu_hide", "menu_show"}));
}

// An override group replaces the design's groups while it is shown. Hiding the shop ends it, and
// the next Show draws the design's group again.
TEST_F(ShopScreen, AnOverrideGroupDrawsAloneUntilTheShopHides)
{
    Group("Main", {Page("M", {Priced("m", Coins<Gold>(1))})});
    auto hidden = Page("Hunter B", {Priced("hb", Coins<Gold>(1))});
    // In a design group this flag would drop the page. In an override group the page is drawn all
    // the same, as the expected names show.
    hidden->Disabled = true;
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ShopUI::ShowTab("Hunter", true, ShopUI::OverrideGroup{"Hunter", {Page("Hunter A", {Priced("ha", Coins<Gold>(1))}), hidden}});
    EXPECT_TRUE(ui.IsOpen());
    // One button for the override group; the one for "Main" is not drawn beside it.
    EXPECT_EQ(ui.ShopTabButtons.size(), 1u);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Hunter A", "Hunter B"}));
    ui.Hide();
    EXPECT_FALSE(ui.OverrideDrawShopTab);
    // ShowTab made "Hunter" the active name, and that group is gone with the override, so the name
    // is set back before the next Show.
    ui.ActiveTabName = "Main";
    ui.Show();
    EXPECT_EQ(ui.ShopTabButtons.size(), 1u);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"M"}));
}

// Only a store product the device cannot buy is left out; an id the store
// does not list is an in-game-currency offer.
TEST_F(ShopScreen, AStoreProductTheDeviceLacksIsLeftOut)
{
    StoreProduct("pack.sold", 4.99);
    // The false marks the product as listed but not for sale on this device.
    StoreProduct("pack.unavailable", 1.99, false);
    auto sold = Offer("sold");
    sold->ProductId = "pack.sold";
    auto unavailable = Offer("unavailable");
    unavailable->ProductId = "pack.unavailable";
    auto unlisted = Priced("unlisted", Coins<Gold>(250));
    unlisted->ProductId = "pack.unlisted";
    Group("Main", {Page("Packs", {sold, unavailable, unlisted})});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    // Opened before Show, because the line about the hidden product is written while the tiles are
    // made.
    engine::LogCapture logs;
    ui.Show();
    EXPECT_NE(Tile("sold"), nullptr);
    EXPECT_EQ(Tile("unavailable"), nullptr);
    // The tile has no currency price, so its text comes from the store's 4.99.
    EXPECT_EQ(Text(Tile("sold")->CurrencyText), "$4.99");
    EXPECT_EQ(logs.Count(engine::LogType::Log, "Hide unavailable product: pack.unavailable"), 1);
    ASSERT_NE(Tile("unlisted"), nullptr);
    EXPECT_EQ(Text(Tile("unlisted")->CurrencyText), "250") << "priced in gold";
    EXPECT_EQ(logs.Count(engine::LogType::Log, "Hide unavailable product: pack.unlisted"), 0);
}

TEST_F(ShopScreen, TheParticleEffectTakesTheProductsColour)
{
    const engine::ui::Color red{1, 0, 0, 1};
    struct Case {
        const char* guid;
        bool show;
        std::optional<engine::ui::Color> colour;
        glm::vec4 start;
    };
    // The third case has a colour but does not show its effect. Its start colour stays white, so
    // the colour is applied just to an effect that is shown.
    const Case cases[] = {
        {"coloured", true, red, {1, 0, 0, 1}},
        {"plain", true, std::nullopt, {1, 1, 1, 1}},
        {"hidden", false, red, {1, 1, 1, 1}},
    };
    Products products;
    for (const Case& c : cases) {
        auto product = Priced(c.guid, Coins<Gold>(1));
        product->ShowParticle = c.show;
        product->ParticleColor = c.colour;
        products.push_back(product);
    }
    Group("Main", {Page("P", products)});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid);
        ShopEntry* tile = Tile(c.guid);
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(tile->ParticleEffect);
        EXPECT_EQ(tile->ParticleEffect->activeSelf(), c.show);
        // The true includes inactive objects. Without it, the "hidden" case would find no particle
        // system, as its effect is switched off.
        const auto* particles = tile->ParticleEffect->GetComponentInChildren<engine::ParticleSystem>(true);
        ASSERT_NE(particles, nullptr);
        EXPECT_EQ(particles->startColor, c.start);
    }
}

TEST_F(ShopScreen, PriceTextsFollowTheirKind)
{
    // One ticket held, so the price of three adverts reads "1/3".
    Save().AdvertisementTicket().Add(1);
    struct Case {
        const char* what;
        std::shared_ptr<Currency> price;
        std::string custom;
        bool textShown;
        std::string text;
    };
    const Case cases[] = {
        {"free", Coins<Gold>(0), "", true, "FREE"},
        {"gold", Coins<Gold>(250), "", true, "250"},
        {"one advert", Coins<AdvertisementTicket>(1), "", false, ""},
        {"three adverts", Coins<AdvertisementTicket>(3), "", true, "1/3"},
        {"no currency", nullptr, "", true, "??"},
        {"custom text", nullptr, "Soon", true, "Soon"},
    };
    Products products;
    for (const Case& c : cases) {
        auto product = Priced(c.what, c.price);
        product->CustomGoldCostText = c.custom;
        products.push_back(product);
    }
    Group("Main", {Page("P", products)});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopEntry* tile = Tile(c.what);
        ASSERT_NE(tile, nullptr);
        // A hidden label is told by its own flag; whatever text it still holds is not looked at.
        EXPECT_EQ(tile->CurrencyText->gameObject()->activeSelf(), c.textShown);
        if (c.textShown) {
            EXPECT_EQ(Text(tile->CurrencyText), c.text);
        }
    }
    // A ticket more and the advert tile follows the account.
    Save().AdvertisementTicket().Add(1);
    // Read without another Show, so the label has to follow the change of balance by itself.
    EXPECT_EQ(Text(Tile("three adverts")->CurrencyText), "2/3");
}

// Covers two rules. A reputation lock hides the maxed-out overlay when a product has both, and of
// the owned and sold-out overlays the one set last is shown.
TEST_F(ShopScreen, LocksAndOverlaysLeaveTheLastShownAndThePrecedenceOfLocks)
{
    auto both = Priced("both", Coins<Gold>(1));
    both->ReputationAvailableAt = 4;
    // Set together with the reputation lock on purpose, so the two compete for the same tile.
    both->MaxedOut = true;
    auto stage = Priced("stage", Coins<Gold>(1));
    stage->StageAvailableAt = 12;
    Group("Main", {Page("P", {both, stage})});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    ShopEntry& rep = *Tile("both");
    EXPECT_TRUE(Shown(rep.AvailableAtRoot));
    EXPECT_FALSE(Shown(rep.AlreadyMaxedRoot));
    EXPECT_EQ(Text(rep.AvailableAtText), "Requires reputation level 4");
    // A locked tile also refuses presses, so the overlay is more than a picture.
    EXPECT_FALSE(rep.Button->interactable());
    ShopEntry& st = *Tile("stage");
    EXPECT_EQ(Text(st.StageAvailableAtText), "Requires stage level 12");
    // Owned then sold out: sold out wins; the stage lock stays through both.
    st.SetIsOwned(true);
    st.SetIsSoldOut(true);
    EXPECT_TRUE(Shown(st.SoldOutRoot));
    EXPECT_FALSE(Shown(st.AlreadyOwnedRoot));
    EXPECT_TRUE(Shown(st.StageAvailableAtRoot));
}

// Days are cut off and not rounded: 26 hours read "1 days" and 3.5 days read "3 days". The switch
// lies at exactly 86,400 seconds, one second after "23:59:59". A negative span reads as zero and
// shows no minus sign.
TEST(ShopTimeFormat, ShowsClockBelowADayAndDaysFromOne)
{
    struct Case {
        engine::TimeSpan span;
        const char* text;
    };
    const Case cases[] = {
        {engine::TimeSpan::FromSeconds(86399), "23:59:59"},
        {engine::TimeSpan::FromSeconds(86400), "1 days"},
        {engine::TimeSpan::FromHours(26), "1 days"},
        {engine::TimeSpan::FromSeconds(61), "00:01:01"},
        {engine::TimeSpan::FromDays(3.5), "3 days"},
        {engine::TimeSpan::FromSeconds(-5), "00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShopEntry::FormatTime(c.span), c.text);
}

// Follows a daily product from its running cooldown to its normal look. The record is written
// before Show, so the tile starts out sold out.
TEST_F(ShopScreen, ACooldownCountsDownAndShowsThePriceAgainWhenItEnds)
{
    auto daily = Priced("daily", Coins<Gold>(3));
    daily->CooldownType = PurchaseCooldownType::RefreshDaily;
    Group("Main", {Page("P", {daily})});
    // Three seconds are enough to see the text count and still reach the end in a few steps.
    Cooldown("daily", Start().AddSeconds(3));
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    ShopEntry& tile = *Tile("daily");
    EXPECT_TRUE(Shown(tile.SoldOutRoot));
    EXPECT_TRUE(Shown(tile.CooldownTimerGroup));
    EXPECT_EQ(Text(tile.CooldownTimerText), "00:00:03");
    Seconds(1);
    EXPECT_EQ(Text(tile.CooldownTimerText), "00:00:03");  // the time left before that wait
    // Four seconds in all. The text runs one wait behind the clock, so the end shows a second
    // after the stored three have passed.
    Seconds(3);
    EXPECT_FALSE(Shown(tile.SoldOutRoot));
    EXPECT_TRUE(Shown(tile.CurrencyGroup));
    EXPECT_FALSE(tile.CooldownRunning());
    // The ended period's record is gone.
    EXPECT_TRUE(Save().UserRecord()->ShopPurchasesCooldowns->empty());
}

// The time window ends while the shop is open, so the tile has to leave by its own timer and not
// through a new Show. Its neighbour and the page must stay as they are.
TEST_F(ShopScreen, ATileWhoseWindowClosesLeavesItsPageOutsideAnyWalk)
{
    auto brief = Priced("brief", Coins<Gold>(1));
    // Open since an hour ago and for two more seconds, so the tile is there at first and shows its
    // time left.
    brief->TimeRange = std::vector<DateTimeRange>{Window(Start().AddHours(-1), Start().AddSeconds(2))};
    Group("Main", {Page("P", {brief, Priced("stays", Coins<Gold>(1))})});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    ShopTab* page = ui.FindGeneratedShopTabByName("P");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(Tile("brief"), nullptr);
    EXPECT_TRUE(Shown(Tile("brief")->TimeLeftGroup));
    Seconds(4);
    // Looked up anew, since the earlier pointer would lead to a tile that has been removed. The
    // page pointer is still good because the page keeps one tile.
    EXPECT_EQ(Tile("brief"), nullptr);
    ASSERT_EQ(page->GeneratedShopEntries.size(), 1u);
    EXPECT_EQ(page->GeneratedShopEntries.front()->ProductData->ProductGuid, "stays");
}

// One purchase takes the 100 gold to 70; a second would leave 40 and count two events. The account
// can afford both, so it is the popup and not the balance that must stop the second.
TEST_F(ShopScreen, ADoubleTapOpensOnePopupAndPaysOnce)
{
    Save().Gold().Add(100);
    auto chest = Priced("chest", Coins<Gold>(30));
    Group("Main", {Page("P", {chest})});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    ShopEntry& tile = *Tile("chest");
    int purchases = 0;
    auto counting = Save().ProductPurchaseEvent.Subscribe([&purchases](ShopProductData&) { ++purchases; });
    ASSERT_TRUE(tile.Button->Press());
    EXPECT_TRUE(Popup().IsOpen());
    EXPECT_EQ(Popup().CurrentProduct, chest);
    // A second tap while the popup is open. Its result is not checked; the balance and the count
    // below tell whether it did anything.
    tile.Button->Press();
    ASSERT_TRUE(PressPopup("ConfirmButton"));
    EXPECT_FALSE(PressPopup("ConfirmButton"));  // the popup closed with the first
    EXPECT_EQ(Save().Gold().GetValue(), 70);
    EXPECT_EQ(purchases, 1);
}

// A tile counts as owned through its reward: the drop's SkinId, 7, is found among the account's
// purchased skins.
TEST_F(ShopScreen, TilesShowingAnOwnedSkinAreMarkedOwned)
{
    auto skinDrop = std::make_shared<SkinDrop>();
    skinDrop->SkinId = 7;
    auto offer = Offer("skin7", {skinDrop}, Coins<MutatedCoin>(10));
    Group("Main", {Page("P", {offer})});
    auto record = Record();
    record->PurchasedSkins = std::vector<std::int32_t>{7};
    // Stored before Show, so the record is complete when the tiles are made.
    Save().StoreUserRecord();
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    ASSERT_NE(Tile("skin7"), nullptr);
    // Checks the set-up first, so that a failure on the next line points to the tile and not to
    // the record.
    ASSERT_TRUE(Save().HasSkin(7));
    EXPECT_TRUE(Shown(Tile("skin7")->AlreadyOwnedRoot));
    // A tap on an owned tile opens nothing.
    Tile("skin7")->Button->Press();
    EXPECT_FALSE(Popup().IsOpen());
}

// The arguments after the list are the picks per day, the day counted from today, and how many
// earlier days to avoid. (3, 0, 3) is today's three without those of the last three days, and (3,
// -1, 0) is yesterday's plain pick.
TEST(ShopDaySkins, TheDaysPickIsStableForADateAndAvoidsTheDaysBefore)
{
    Products list;
    for (int i = 0; i < 10; ++i) {
        auto product = std::make_shared<ShopProductData>();
        product->ProductGuid = "s" + std::to_string(i);
        list.push_back(product);
    }
    // Sets the moment that the game's clock takes as now, so the pick depends on a fixed date and
    // not on the day the test is run.
    VelkoTime::CalculateTimeDifference(engine::DateTime(2026, 3, 2, 10, 0, 0, engine::DateTimeKind::Utc));
    const Products today = ShopUI::GetSkins(list, 3, 0, 3);
    EXPECT_EQ(today.size(), 3u);
    // The lists hold shared pointers, so this asks for the same products in the same order.
    EXPECT_EQ(ShopUI::GetSkins(list, 3, 0, 3), today);
    // Later the same day the pick holds; the plain picks of the three days
    // before are avoided.
    VelkoTime::CalculateTimeDifference(engine::DateTime(2026, 3, 2, 23, 59, 0, engine::DateTimeKind::Utc));
    EXPECT_EQ(ShopUI::GetSkins(list, 3, 0, 3), today);
    for (int h = 1; h <= 3; ++h) {
        const Products plain = ShopUI::GetSkins(list, 3, -h, 0);
        // Today's pick must not contain a product that one of the three days before would pick
        // with no history of its own.
        for (const auto& p : plain) EXPECT_EQ(std::count(today.begin(), today.end(), p), 0) << "day -" << h;
    }
    // Fewer per day than 1: no pick. Four skins covered by history: fewer than the limit.
    EXPECT_TRUE(ShopUI::GetSkins(list, 0, 0, 3).empty());
    const Products four(list.begin(), list.begin() + 4);
    // One earlier day's pick of three already leaves one of the four skins, so the result may hold
    // one or none, and is not filled up with repeats.
    EXPECT_LE(ShopUI::GetSkins(four, 3, 0, 3).size(), 1u);
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

// Saves and restores the drop table and the gold bands as well, which the base fixture leaves
// alone. The item counts that these tests change are already covered there.
class ShopVendor : public ShopScreenFixture {
protected:
    void SetUp() override
    {
        // The base goes first because it clears the design and has to be ready before more of
        // `shop` is saved; TearDown runs in the reverse order.
        ShopScreenFixture::SetUp();
        savedTable = shop->VendorRandomDropTable;
        savedBands = shop->VendorRandomDropGoldCost;
    }
    void TearDown() override
    {
        shop->VendorRandomDropTable = savedTable;
        shop->VendorRandomDropGoldCost = savedBands;
        ShopScreenFixture::TearDown();
    }
    std::shared_ptr<VelkoCore::DropTable<std::shared_ptr<IDropable>>> savedTable;
    std::map<std::string, glm::ivec2> savedBands;
    // An offer reduced to plain values, so that two draws compare equal even when the products are
    // separate objects.
    struct Stock {
        std::string guid, name;
        std::int32_t price;
        bool operator==(const Stock&) const = default;
    };
    static std::vector<Stock> Read(const std::vector<std::shared_ptr<ShopProductData>>& products)
    {
        std::vector<Stock> stock;
        // The price is read without a check, so this is meant for vendor offers that have a
        // currency. A missing guid becomes an empty string.
        for (const auto& p : products) stock.push_back({p->ProductGuid.value_or(""), p->ProductName, p->Currency->GetValue()});
        return stock;
    }
    // Puts the vendor in a chosen state: when its period ends, the seed its stock is drawn from,
    // and the level range as text such as "12,4". Passing no range clears the stored one.
    void Vendor(engine::DateTime refresh, std::int32_t seed, std::optional<std::string> range)
    {
        auto record = Record();
        record->VendorRefreshTime = refresh;
        record->VendorRandom = seed;
        if (range) {
            record->VendorLevelRange = *range;
        } else {
            record->VendorLevelRange.reset();
        }
        Save().StoreUserRecord();
    }
};

// The stock is not saved as a list; it is drawn again from the stored seed on each call. The draws
// must therefore agree in guid, name and price, and drawing must not change the seed.
TEST_F(ShopVendor, TheStockStaysTheSameOnEveryDrawUntilTheVendorResets)
{
    // With both counts at zero, the vendor brings no items, and the extra offer from the drop
    // table is the single product left.
    shop->VendorLowItemsCount = 0;
    shop->VendorHighItemsCount = 0;
    auto table = std::make_shared<VelkoCore::DropTable<std::shared_ptr<IDropable>>>();
    // Three kinds of equal weight, so a draw that did not follow the seed would have other names
    // and prices to land on.
    table->Add(std::shared_ptr<IDropable>(Coins<Scrap>(5)), 1.0);
    table->Add(std::shared_ptr<IDropable>(Coins<PowerCore>(3)), 1.0);
    table->Add(std::shared_ptr<IDropable>(Coins<ReforgeToken>(2)), 1.0);
    shop->VendorRandomDropTable = table;
    // Without the bands, the price falls back to the default range checked below.
    shop->VendorRandomDropGoldCost.clear();
    // Ends stored the wrong way round are read in order.
    Vendor(Start().AddHours(1), 1234, "12,4");
    const auto first = Read(ShopUI::GenerateVendorItems());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].guid, "vs__CC");
    // A kind without a band costs 80,000 to 120,000 gold.
    EXPECT_GE(first[0].price, 80000);
    EXPECT_LE(first[0].price, 120000);
    // Compared with the first draw each time, so a slow drift would show as well.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Read(ShopUI::GenerateVendorItems()), first);
    EXPECT_EQ(Save().UserRecord()->VendorRandom, 1234);  // no reset within the period
    const auto range = ShopUI::VendorLevelRange(*Save().UserRecord());
    ASSERT_TRUE(range);
    // The stored text "12,4" comes back as 4 to 12.
    EXPECT_EQ(*range, glm::ivec2(4, 12));

    // The shop opened twice shows the same offer, and a bought one stays sold out.
    Group("Main", {Page("M", {Priced("m", Coins<Gold>(1))})});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    // Stands for a purchase made earlier in this period. It ends in an hour, so it still runs when
    // the shop is opened the second time.
    Cooldown("vs__CC", Start().AddHours(1));
    ui.Show();
    ASSERT_NE(Tile("vs__CC"), nullptr);
    EXPECT_TRUE(Shown(Tile("vs__CC")->SoldOutRoot));
    ui.Hide();
    ui.Show();
    ASSERT_NE(Tile("vs__CC"), nullptr);
    // The tile must carry the offer drawn before the shop was opened, so the screen and the direct
    // call agree.
    EXPECT_EQ(Tile("vs__CC")->ProductData->ProductName, first[0].name);
    EXPECT_EQ(Tile("vs__CC")->ProductData->Currency->GetValue(), first[0].price);
    EXPECT_TRUE(Shown(Tile("vs__CC")->SoldOutRoot));
}

// Two cases have an ended period with a valid range, and two have an hour left but a range that is
// unset or zero. Either fault alone must bring a reset, with a new period end, a usable range and
// an analytics report.
TEST_F(ShopVendor, AnEndedOrUnsetVendorResetsBeforeItDraws)
{
    shop->VendorLowItemsCount = 0;
    shop->VendorHighItemsCount = 0;
    struct Case {
        const char* what;
        engine::DateTime refresh;
        std::optional<std::string> range;
    };
    const Case cases[] = {
        {"period ended", Start().AddSeconds(-1), "1,5"},
        {"far past", engine::DateTime(1, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc), "1,5"},
        {"range unset", Start().AddHours(1), std::nullopt},
        {"range zero", Start().AddHours(1), "0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the events of the case before, which would otherwise pass for this one's report.
        engine::services::RecordingAnalyticsEvents::Default().Reset();
        Vendor(c.refresh, 99, c.range);
        // A purchase from the old stock. A reset brings new offers, so this record has to go, or
        // the new "vs__0" would start out sold out.
        Cooldown("vs__0", Start().AddHours(1));
        ShopUI::GenerateVendorItems();
        const auto record = Save().UserRecord();
        // The new end must lie ahead of now; otherwise the next draw would reset the vendor again.
        EXPECT_GT(record->VendorRefreshTime, Start());
        EXPECT_TRUE(ShopUI::VendorLevelRange(*record));
        for (const auto& pair : *record->ShopPurchasesCooldowns) EXPECT_NE(pair["Key"], "vs__0");
        bool reported = false;
        for (const auto& sent : engine::services::RecordingAnalyticsEvents::Default().events) {
            reported = reported || sent.name == "shop_vendor_refresh";
        }
        EXPECT_TRUE(reported);
    }
}

}  // namespace
}  // namespace Valdrenn::testing
