// The purchase popup driven as a player drives it: drawing by price kind,
// the limit line, single items and the reward row, the buttons, a window
// closing while shown, an advert price without a network, and the slider.

#include "screens/shop/tests/ShopFixture.h"

#include "items/ItemData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/engine/ui/Tooltip.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "ui/widgets/CreditInfo.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

// Runs the purchase popup as one live instance made from its template and driven through the
// static calls of PurchasePopupMenu. InternalInit comes before those calls, and from then on
// Current returns this instance. A test binds an offer with one of the ShowPurchaseModal calls,
// then reads the drawn result from the object tree by path, presses buttons or lets time pass. The
// refresh of a time window and the wait for an advert network are routines that advance with the
// engine's frames, so Seconds moves the clock and the frames together.
class PurchasePopup : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        object = engine::Object::Instantiate(PurchasePopupTemplate());
        object->SetActive(false);
        popup = object->GetComponent<PurchasePopupMenu>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use popup
        // without checking it.
        ASSERT_NE(popup, nullptr);
        popup->InternalInit();
        ASSERT_EQ(PurchasePopupMenu::Current(), popup);
    }
    void TearDown() override
    {
        engine::Object::Destroy(object);
        // The step lets the popup's destruction finish while the fixture's engine and data still
        // exist.
        engine.Step();
        ShopFixture::TearDown();
    }

    engine::GameObject* At(const std::string& path) const
    {
        engine::Transform* at = object->transform()->Find(path);
        return at ? at->gameObject() : nullptr;
    }
    // Looks at the node's own switch only: a child left on under a hidden parent still counts as
    // shown.
    bool Shown(const std::string& path) const
    {
        engine::GameObject* node = At(path);
        return node && node->activeSelf();
    }
    std::string Text(const std::string& path) const
    {
        engine::GameObject* node = At(path);
        auto* label = node ? node->GetComponent<eui::TextLabel>() : nullptr;
        return label ? label->text() : "<none>";
    }
    // The path must lead to a node with a Button, as nothing is checked here; Usable asks Shown
    // first and so never gets here with a missing node.
    eui::Button& Button(const std::string& path) const { return *At(path)->GetComponent<eui::Button>(); }
    bool Usable(const std::string& path) const { return Shown(path) && Button(path).interactable(); }
    // Steps whole seconds of game time, a frame each.
    void Seconds(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            // The clock moves before the frame, so routines running in that frame already see the
            // new time.
            clock->Advance(engine::TimeSpan::FromSeconds(1));
            engine.Step(1.0);
        }
    }

    engine::GameObject* object = nullptr;
    PurchasePopupMenu* popup = nullptr;
};

TEST_F(PurchasePopup, PricesAreDrawnByTheirKind)
{
    StoreProduct("pack", 4.99);
    // One ticket in hand makes the price of three adverts read "1/3", the owned count over the
    // price.
    Save().AdvertisementTicket().Add(1);
    // An offer and its expected drawing: cost texts, visible buttons and icon, and the currencies
    // of the credit bar in order. A null storeId leaves the offer without a store product.
    struct Case {
        const char* what;
        std::shared_ptr<Currency> first, second;
        const char* storeId;
        std::string cost1;
        bool buy1, confirm1, icon1;
        std::string cost2;
        bool confirm2;
        std::vector<std::type_index> bar;
    };
    const Case cases[] = {
        {"gold and mutated coins", Coins<Gold>(250), Coins<MutatedCoin>(3), nullptr, "250", true, true, true, "3", true,
         {typeid(Gold), typeid(MutatedCoin)}},
        {"free", Coins<Scrap>(0), nullptr, nullptr, "FREE", false, true, false, "custom", false, {typeid(Scrap)}},
        {"three adverts", Coins<AdvertisementTicket>(3), nullptr, nullptr, "1/3", false, true, true, "custom", false, {}},
        {"no price", nullptr, nullptr, nullptr, "custom", false, false, false, "custom", false,
         {typeid(Gold), typeid(MutatedCoin)}},
        {"real money", nullptr, nullptr, "pack", "$4.99", false, true, false, "custom", false,
         {typeid(Gold), typeid(MutatedCoin)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto offer = Offer("o", {}, c.first);
        offer->Currency2 = c.second;
        offer->CustomGoldCostText = "custom";
        offer->ProductName = "Chest";
        if (c.storeId) offer->ProductId = c.storeId;
        // The popup is not hidden between rows, so each drawing must also undo the last one, such
        // as the second confirm button shown for the first row.
        PurchasePopupMenu::ShowPurchaseModal3(offer, [] {}, [] {}, [] {});
        EXPECT_TRUE(popup->IsOpen());
        EXPECT_EQ(Text("Title"), "Buy Chest?");
        if (!c.cost1.empty()) {
            EXPECT_EQ(Text("Price1/Cost"), c.cost1);
        }
        EXPECT_EQ(Shown("Price1/Buy"), c.buy1);
        EXPECT_EQ(Shown("ConfirmButton"), c.confirm1);
        EXPECT_EQ(Shown("Price1/Icon"), c.icon1);
        // Without a second currency this slot falls back to the offer's custom text, and the
        // second confirm button stays hidden.
        EXPECT_EQ(Text("Price2/Cost"), c.cost2);
        EXPECT_EQ(Shown("Confirm2Button"), c.confirm2);
        EXPECT_TRUE(Shown("CancelButton"));
        std::vector<std::type_index> bar;
        for (CreditInfoEntry* entry : popup->CreditInfo->Entries()) bar.push_back(*entry->CurrentType);
        EXPECT_EQ(bar, c.bar);
    }
}

TEST_F(PurchasePopup, TheLimitLineFollowsTheCountAndThePeriod)
{
    // Only entries with the offer's own guid count, so "wk" gives 1 of 3 and "other" adds nothing.
    user->LimitedShopPurchases = std::vector<std::string>{"wk", "other"};
    auto offer = Offer("wk", {}, Coins<Gold>(1));
    offer->ProductDescription = "Keys";
    offer->IsLimitedPurchase = true;
    offer->LimitCount = 3;
    offer->CooldownType = PurchaseCooldownType::RefreshWeeklyLimit;
    PurchasePopupMenu::ShowPurchaseModal(offer, {}, {});
    EXPECT_EQ(Text("Body"), "Keys\nLimit: 1/3 per week");
    offer->CooldownType = PurchaseCooldownType::CooldownOnPurchase;
    // UpdateVisuals redraws the open popup with the changed offer. A cooldown on purchase has no
    // calendar period, so "per week" disappears.
    PurchasePopupMenu::UpdateVisuals(offer);
    EXPECT_EQ(Text("Body"), "Keys\nLimit: 1/3");
}

TEST_F(PurchasePopup, OneItemShowsItsDetailsAndSeveralRewardsARow)
{
    auto item = std::make_shared<ItemData>(MakeItem(7));
    auto offer = Offer("item", {item}, Coins<Gold>(1));
    offer->ProductDescription = "text";
    PurchasePopupMenu::ShowPurchaseModal(offer, {}, {});
    EXPECT_TRUE(Shown("ItemInfoPanel"));
    EXPECT_FALSE(Shown("Rewards"));
    EXPECT_FALSE(Shown("Content"));
    EXPECT_FALSE(Shown("Body")) << "the body is emptied";
    EXPECT_TRUE(popup->Entries().empty());

    // Two rewards leave room in the row and are centred, with pivot 0.5 at x = 300, half of 600.
    // Three fill it, so the row is pinned to the left edge with pivot 0 at x = 0.
    struct Case {
        std::size_t rewards;
        glm::vec2 pivot;
        glm::vec2 position;
    };
    // A 600-wide row of 160-wide slots holds 3.
    const Case cases[] = {{2, {0.5f, 0.5f}, {300.0f, 0.0f}}, {3, {0.0f, 0.5f}, {0.0f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewards);
        std::vector<std::shared_ptr<IDropable>> rewards;
        for (std::size_t i = 0; i < c.rewards; ++i) rewards.push_back(Coins<Gold>(10 + static_cast<int>(i)));
        offer->Rewards = rewards;
        popup->Hide();
        PurchasePopupMenu::ShowPurchaseModal(offer, {}, {});
        EXPECT_TRUE(Shown("Rewards"));
        EXPECT_FALSE(Shown("ItemInfoPanel"));
        EXPECT_EQ(popup->Entries().size(), c.rewards);
        auto* row = At("Rewards/Viewport/Content")->GetComponent<eui::RectTransform>();
        EXPECT_EQ(row->pivot, c.pivot);
        EXPECT_EQ(row->anchoredPosition, c.position);
    }
    // Three rewards become two. If the redraw added slots to the old ones, the count would be
    // five.
    offer->Rewards.pop_back();
    PurchasePopupMenu::UpdateVisuals(offer);
    EXPECT_EQ(popup->Entries().size(), 2u) << "the slots of the last drawing are replaced";
}

TEST_F(PurchasePopup, ButtonsRunTheirActionAndHide)
{
    std::vector<std::string> ran;
    auto offer = Offer("b", {}, Coins<Gold>(1));
    offer->Currency2 = Coins<MutatedCoin>(1);
    for (const char* button : {"ConfirmButton", "Confirm2Button", "CancelButton"}) {
        SCOPED_TRACE(button);
        // Each press closes the popup, so it is shown again for every button. The list at the end
        // then proves that each button ran its own action once and no other.
        PurchasePopupMenu::ShowPurchaseModal3(
            offer, [&] { ran.push_back("yes1"); }, [&] { ran.push_back("yes2"); }, [&] { ran.push_back("no"); });
        EXPECT_TRUE(Button(button).Press());
        EXPECT_FALSE(popup->IsOpen());
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"yes1", "yes2", "no"}));
    offer->DisableConfirmButton2 = true;
    // Disabling the second confirm must leave the first usable, although both belong to the same
    // offer.
    PurchasePopupMenu::ShowPurchaseModal3(offer, {}, {}, {});
    EXPECT_TRUE(Usable("ConfirmButton"));
    EXPECT_FALSE(Usable("Confirm2Button"));
}

TEST_F(PurchasePopup, AWindowClosingWhileShownDisablesBothConfirmsAndTheNextOfferGetsItsOwnRefresh)
{
    // Builds an offer with two prices whose window opened a day before the start time, so it is
    // already running and only its end differs.
    auto windowed = [&](const std::string& guid, engine::DateTime end) {
        auto offer = Offer(guid, {}, Coins<Gold>(1));
        offer->Currency2 = Coins<MutatedCoin>(1);
        offer->ProductDescription = "Deal";
        DateTimeRange window;
        window.WithYear = true;
        window.SetTimeStart(Start().AddDays(-1));
        window.SetTimeEnd(end);
        offer->TimeRange = std::vector<DateTimeRange>{window};
        return offer;
    };
    // The window ends after 3 seconds: one second in, the body shows 2 seconds left, and after
    // five more the end has passed.
    auto first = windowed("first", Start().AddSeconds(3));
    PurchasePopupMenu::ShowPurchaseModal3(first, [] {}, [] {}, [] {});
    EXPECT_TRUE(popup->RefreshRunning());
    Seconds(1);
    EXPECT_EQ(Text("Body"), "Deal\nTime left: 2 seconds");
    EXPECT_TRUE(Usable("ConfirmButton"));
    Seconds(5);
    EXPECT_FALSE(Usable("ConfirmButton"));
    EXPECT_FALSE(Usable("Confirm2Button"));
    EXPECT_TRUE(popup->DisablePurchase);
    EXPECT_FALSE(popup->RefreshRunning()) << "the ended routine forgets its handle";
    Seconds(2);
    EXPECT_FALSE(Usable("ConfirmButton")) << "stays disabled until another offer is bound";

    auto second = windowed("second", Start().AddSeconds(60 * 60));
    // Binding another offer has to clear DisablePurchase and start a new refresh, because the
    // routine of the first offer has already ended.
    PurchasePopupMenu::ShowPurchaseModal3(second, [] {}, [] {}, [] {});
    EXPECT_FALSE(popup->DisablePurchase);
    EXPECT_TRUE(Usable("ConfirmButton"));
    EXPECT_TRUE(popup->RefreshRunning()) << "the next windowed offer is refreshed too";
    // The second window lasts one hour, so a jump to two hours is well past its end; the seconds
    // stepped next let the refresh notice it.
    SetServerTime(Start().AddSeconds(2 * 60 * 60));
    Seconds(2);
    EXPECT_FALSE(Usable("ConfirmButton")) << "and disabled when its window closes";
    popup->Hide();
    EXPECT_FALSE(popup->RefreshRunning());
}

TEST_F(PurchasePopup, AnAdvertPriceWaitsForANetwork)
{
    auto offer = Offer("ad", {}, Coins<AdvertisementTicket>(1));
    // The second price is in gold, so the test can tell a block on the advert button from one on
    // the whole popup.
    offer->Currency2 = Coins<Gold>(5);
    PurchasePopupMenu::ShowPurchaseModal3(offer, [] {}, [] {}, [] {});
    EXPECT_TRUE(popup->AdvertRoutineRunning());
    EXPECT_FALSE(Usable("ConfirmButton"));
    EXPECT_TRUE(Usable("Confirm2Button")) << "the other price is not an advert";
    Seconds(3);
    EXPECT_FALSE(Usable("ConfirmButton")) << "no advert network can show an advert";
    EXPECT_FALSE(Shown("Price1/Cost")) << "a single advert shows no count";
    // Hiding must end the waiting routine as well, or it would go on running for a closed popup.
    popup->Hide();
    EXPECT_FALSE(popup->AdvertRoutineRunning());
}

TEST_F(PurchasePopup, TheSliderLabelsItsValueAndNotifiesOnlyItsOwnCaller)
{
    std::vector<std::string> calls;
    auto offer = Offer("s", {}, Coins<Gold>(1));
    PurchasePopupMenu::ShowPurchaseModal(offer, {}, {});
    EXPECT_FALSE(Shown("AmountSlider"));
    // The callback multiplies by ten to show that it receives the exact value: 7.4 arrives as 74
    // while the label reads 7/10.
    PurchasePopupMenu::ShowSlider(5, {1, 10}, false, [&](float v) { calls.push_back("first " + std::to_string(int(v * 10))); });
    EXPECT_TRUE(Shown("AmountSlider"));
    EXPECT_EQ(Text("AmountSlider/Text"), "5/10");
    At("AmountSlider")->GetComponent<eui::Slider>()->SetValue(7.4f);
    EXPECT_EQ(Text("AmountSlider/Text"), "7/10");
    // The new range ends at 4 while the slider stands at 7.4, so its value has to change here. The
    // first callback must be detached before that, or it would hear a value meant for the second.
    PurchasePopupMenu::ShowSlider(2, {0, 4}, true, [&](float v) { calls.push_back("second " + std::to_string(int(v))); });
    EXPECT_EQ(Text("AmountSlider/Text"), "2/4");
    // Showing a slider notifies nobody of its starting value either: neither 5 nor 2 appears in
    // the list.
    EXPECT_EQ(calls, std::vector<std::string>{"first 74"}) << "the first caller never hears the second's value";
    At("AmountSlider")->GetComponent<eui::Slider>()->SetValue(3.0f);
    EXPECT_EQ(calls.back(), "second 3");
    PurchasePopupMenu::HideSlider();
    EXPECT_FALSE(Shown("AmountSlider"));
    // After HideSlider a change of value reaches no callback, so the count stays at two.
    At("AmountSlider")->GetComponent<eui::Slider>()->SetValue(1.0f);
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
}  // namespace Valdrenn::testing
