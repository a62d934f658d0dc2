// The real-money purchase manager over the store stand-in: the stored
// queue, hand-out after sign-in one popup at a time, duplicate
// transactions, restarts, products no shop lists, rotation counting and the
// store's failure notices.
#include "online/InAppPurchaseManager.h"

#include "app/PopupNotices.h"
#include "online/OnlineScreens.h"
#include "online/VelkoLoginHelper.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/system/Base64.h"
#include "rewards/RewardMenu.h"
#include "screens/shop/ShopPurchase.h"
#include "screens/shop/ShopTabData.h"
#include "screens/shop/tests/ShopFixture.h"
#include "webapi/Dto/User.h"

#include <gtest/gtest.h>

#include <deque>

namespace Valdrenn::testing {
namespace {

using engine::PlayerPrefs;
using engine::services::StoreOutcome;
using engine::services::StorePurchases;

// Follows real-money purchases from the store's answer to the grant, with popups and the input
// blocker replaced by a recorder. The fixture sets up a one-tab shop, creates the manager while
// the player's data counts as not loaded, and collects the product id of what is granted. A test
// feeds purchases in through the manager, the store or the shop, marks the data loaded and steps
// frames so that the queue can run. An open popup holds the queue, so OK has to be pressed before
// the next product moves. Stored preferences carry the queue across a restart.
struct Notice {
    std::string title, text;
    IPopupNotices::Action ok;
};

// The popup and the input blocker: one popup open at a time, pressed by
// the test; the queue waits while one is open.
class Screens final : public IPopupNotices, public IOnlineScreens {
public:
    void ShowOk(std::optional<std::string> title, std::optional<std::string> text, std::optional<std::string>,
                Action ok) override
    {
        // A missing title or text is recorded as an empty string, so a test compares plain
        // strings. The entry leaves `open` when pressed, while its text stays in `shown`.
        open.push_back({title.value_or(""), text.value_or(""), std::move(ok)});
        shown.push_back(open.back().text);
    }
    void ShowPurchaseInputBlocker() override { blocker = true; }
    void HidePurchaseInputBlocker() override { blocker = false; }
    bool IsModalOrRewardOpen() override { return !open.empty(); }
    // Takes the oldest popup off the list before its action runs. The action therefore finds that
    // popup closed already and may open another, which goes to the back of the list.
    void PressOk()
    {
        ASSERT_FALSE(open.empty());
        // Moved out first because pop_front destroys the element, and the action is still needed
        // after it.
        Notice notice = std::move(open.front());
        open.pop_front();
        if (notice.ok) notice.ok();
    }

    std::deque<Notice> open;
    std::vector<std::string> shown;
    bool blocker = false;
};

class Purchases : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // Grants and the claim callback another test left behind.
        RewardMenu::Logout();
        // The manager is a singleton that outlives a test. It is dropped here and built again at
        // the end of SetUp, once the products, the shop and the unloaded state are in place.
        InAppPurchaseManager::DestroyInstance();
        InAppPurchaseManager::ContractShopLookup() = nullptr;
        StoreProduct("gems.small", 0.99);
        StoreProduct("gems.large", 4.99);
        // Known to the store but left out of the tab below, which gives the tests a product that
        // can be paid for without a shop listing.
        StoreProduct("ghost", 1.99);
        auto tab = std::make_shared<ShopTabData>();
        for (const char* id : {"gems.small", "gems.large"}) {
            // Offer id and product id differ on purpose: "offer-gems.small" sells "gems.small".
            // The grants and the queue are compared by product id.
            auto offer = Offer(std::string("offer-") + id);
            offer->ProductId = id;
            tab->ShopEntries.push_back(offer);
        }
        shop->TabData.push_back(ShopTabGroup{"Store", {tab}});
        // The callback dereferences ProductId, so an offer that is granted in these tests must
        // have one set.
        granted = Save().ProductPurchaseEvent.Subscribe(
            [this](ShopProductData& product) { grants.push_back(*product.ProductId); });
        // Has to come before the manager is created, so that deliveries wait in the queue until a
        // test sets the data loaded.
        Save().SetDataLoaded(false);
        (void)Manager();  // created with the other managers at start-up
    }
    void TearDown() override
    {
        InAppPurchaseManager::DestroyInstance();
        // The rotation test leaves a lookup here that refers to its own local variables. It must
        // not be callable once that test has ended.
        InAppPurchaseManager::ContractShopLookup() = nullptr;
        VelkoLoginHelper::SignedInUser().reset();
        // The callback writes into this fixture, so the subscription ends before the fixture is
        // taken down.
        granted.reset();
        RewardMenu::Logout();
        ShopFixture::TearDown();
    }

    InAppPurchaseManager& Manager() { return InAppPurchaseManager::Instance(); }
    // A purchase through the manager, answered by the store.
    void Buy(const std::string& id)
    {
        Manager().PurchaseWithId(id);
        // Two frames let the store's answer arrive. With the data not loaded, a successful
        // purchase is then in the queue and not yet granted.
        engine.StepFrames(2);
    }
    // Rebuilds the manager alone. Preferences, the store's products, the popups on screen and the
    // data-loaded state stay as they were, so a queue found afterwards was read from storage.
    void Restart()
    {
        InAppPurchaseManager::DestroyInstance();
        (void)Manager();
    }
    // Returns the decoded text of a stored list. A missing key gives an empty string, in which a
    // search for an id finds nothing.
    static std::string Stored(const char* key)
    {
        if (!PlayerPrefs::HasKey(key)) return {};
        const auto bytes = engine::Base64::Decode(PlayerPrefs::GetString(key));
        return std::string(bytes.begin(), bytes.end());
    }

    // Declared ahead of the two seams that refer to it, because members are destroyed in reverse
    // order and the seams must go first.
    Screens screens;
    VelkoCore::ScopedSeam<IPopupNotices> popups{screens};
    VelkoCore::ScopedSeam<IOnlineScreens> online{screens};
    std::vector<std::string> grants;
    engine::EventSubscription granted;
};

TEST_F(Purchases, TwoTitleScreenPurchasesAreHandedOutAfterSignInOneAfterTheOther)
{
    VelkoLoginHelper::SignedInUser() = std::make_shared<VelkoLoginHelper::User>();
    // Starts above zero to show that receipts are added to the count: 3 before, two products
    // handed out, 5 at the end.
    VelkoLoginHelper::SignedInUser()->ReceiptCount = 3;
    Buy("gems.small");
    Buy("gems.large");
    EXPECT_TRUE(screens.blocker) << "the blocker stays until the data is loaded";
    ASSERT_EQ(Manager().Queue().size(), 2u);
    EXPECT_NE(Stored("IAP_PRODUCTS").find("gems.large"), std::string::npos);
    engine.StepFrames(5);
    EXPECT_TRUE(grants.empty()) << "nothing is handed out before the data is loaded";

    Save().SetDataLoaded(true);
    // Enough frames for the first grant and its popup. The second product stays behind that popup,
    // however many frames follow.
    engine.StepFrames(3);
    EXPECT_EQ(grants, (std::vector<std::string>{"gems.small"}));
    ASSERT_EQ(screens.open.size(), 1u);
    EXPECT_EQ(screens.open.front().text, "'gems.small' purchase successful!");
    engine.StepFrames(5);
    EXPECT_EQ(grants.size(), 1u) << "the next waits for the popup";

    screens.PressOk();
    engine.StepFrames(3);
    EXPECT_EQ(grants, (std::vector<std::string>{"gems.small", "gems.large"}));
    screens.PressOk();
    engine.StepFrames(2);
    EXPECT_TRUE(Manager().Queue().empty());
    // An emptied queue removes its key instead of storing an empty list.
    EXPECT_FALSE(PlayerPrefs::HasKey("IAP_PRODUCTS"));
    EXPECT_FALSE(Manager().QueueRunning());
    EXPECT_EQ(VelkoLoginHelper::SignedInUser()->ReceiptCount, 5) << "one receipt more per real-money product";
}

TEST_F(Purchases, ATransactionIsHandedOutOnce)
{
    std::vector<std::string> handled;
    auto sub = Manager().InAppPurchaseProductEvent.Subscribe([&](const std::string& id) { handled.push_back(id); });
    StorePurchases::DeliverCompleted("gems.small", "T-7");
    // The same id comes three times in this test: twice while the first is still queued, and once
    // after its hand-out, when the queue no longer holds it and the claimed list has to answer.
    // One grant results.
    StorePurchases::DeliverCompleted("gems.small", "T-7");
    EXPECT_EQ(Manager().Queue().size(), 1u);
    Save().SetDataLoaded(true);
    engine.StepFrames(3);
    screens.PressOk();
    engine.StepFrames(3);
    StorePurchases::DeliverCompleted("gems.small", "T-7");
    engine.StepFrames(3);
    EXPECT_EQ(grants.size(), 1u);
    EXPECT_EQ(handled.size(), 1u);
    EXPECT_NE(Stored("TX_IAP_PRODUCTS").find("T-7"), std::string::npos);

    // Without a transaction id there is nothing to compare: both are queued.
    StorePurchases::DeliverCompleted("gems.large", "");
    StorePurchases::DeliverCompleted("gems.large", "");
    EXPECT_EQ(Manager().Queue().size(), 2u);
}

TEST_F(Purchases, APurchaseSurvivesARestartBeforeItsHandOut)
{
    Buy("gems.large");
    // The data was never loaded, so nothing has been granted yet and the stored queue is the one
    // record of the purchase.
    Restart();
    ASSERT_EQ(Manager().Queue().size(), 1u);
    EXPECT_EQ(Manager().Queue().front().ProductId, "gems.large");
    Save().SetDataLoaded(true);
    engine.StepFrames(3);
    EXPECT_EQ(grants, (std::vector<std::string>{"gems.large"}));
    // No popup has been pressed here. The stored entry goes with the grant and does not wait for
    // the player's OK, so a restart at this point would not grant it again.
    EXPECT_FALSE(PlayerPrefs::HasKey("IAP_PRODUCTS"));
}

TEST_F(Purchases, AQueuedTransactionCountsAsClaimedAfterACrashBeforeItsIdWasStored)
{
    Buy("gems.small");
    // The store chose this id, so it is read back from the queue to let the replay below carry
    // exactly the same one.
    const std::string transaction = Manager().Queue().front().TransactionId.value_or("");
    ASSERT_FALSE(transaction.empty());
    // The crash: the queue was stored, the claimed list not yet.
    PlayerPrefs::DeleteKey("TX_IAP_PRODUCTS");
    Restart();
    // The claimed list is gone, so the restored queue entry is what identifies the replay as a
    // duplicate. The queue stays at one entry and one grant follows.
    StorePurchases::DeliverCompleted("gems.small", transaction);  // the store replays it
    EXPECT_EQ(Manager().Queue().size(), 1u);
    Save().SetDataLoaded(true);
    engine.StepFrames(3);
    screens.PressOk();
    engine.StepFrames(3);
    EXPECT_EQ(grants.size(), 1u);
}

TEST_F(Purchases, AProductNoShopListsStaysQueuedUntilTheDesignDataChanges)
{
    // Delivered first on purpose: the queue must pass over it to reach "gems.small" behind it.
    StorePurchases::DeliverCompleted("ghost", "T-1");
    StorePurchases::DeliverCompleted("gems.small", "T-2");
    Save().SetDataLoaded(true);
    engine.StepFrames(4);
    EXPECT_EQ(grants, (std::vector<std::string>{"gems.small"})) << "the unknown product holds up nothing";
    screens.PressOk();
    engine.StepFrames(4);
    ASSERT_EQ(Manager().Queue().size(), 1u);
    EXPECT_EQ(Manager().Queue().front().ProductId, "ghost");
    EXPECT_NE(Stored("IAP_PRODUCTS").find("ghost"), std::string::npos);
    // An entry that cannot be handed out does not keep the queue running. It waits at rest until
    // something changes.
    EXPECT_FALSE(Manager().QueueRunning());
    Restart();
    ASSERT_EQ(Manager().Queue().size(), 1u) << "kept across a restart too";

    // The next design data lists it.
    auto offer = Offer("offer-ghost");
    offer->ProductId = "ghost";
    // Added to the tab the shop already holds. The update and the patch notice follow, and the
    // waiting entry is then granted without another delivery or restart.
    shop->TabData.back().Value.front()->ShopEntries.push_back(offer);
    manager->InternalUpdate(shop);
    manager->InvokePatchLoaded();
    engine.StepFrames(4);
    EXPECT_EQ(grants.back(), "ghost");
    EXPECT_TRUE(Manager().Queue().empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("IAP_PRODUCTS"));
}

TEST_F(Purchases, AClosedTimeWindowCountsAsNoShopRecord)
{
    // The first entry is the "gems.small" offer from SetUp. It stays in the tab, and its time
    // range alone keeps it from counting as a listing, so the paid product waits like an unlisted
    // one.
    auto offer = shop->TabData.back().Value.front()->ShopEntries.front();
    DateTimeRange closed;
    closed.WithYear = true;
    closed.SetTimeStart(Utc(2025, 1, 1));
    closed.SetTimeEnd(Utc(2025, 2, 1));
    offer->TimeRange = std::vector<DateTimeRange>{closed};
    StorePurchases::DeliverCompleted("gems.small", "T-1");
    Save().SetDataLoaded(true);
    engine.StepFrames(4);
    EXPECT_TRUE(grants.empty());
    EXPECT_EQ(Manager().Queue().size(), 1u);
}

TEST_F(Purchases, RotatingContractProductsAreCountedInTheUserRecord)
{
    auto contract = Offer("contract-pack");
    contract->ProductId = "ghost";
    struct Case {
        std::optional<std::int32_t> rotation;
        const char* buy;
        int expected;  // -1: no spis entry
    };
    // Two purchases at rotation 41 give a count of 2. Without a rotation nothing is counted, and
    // neither is "gems.small", which the shop's tab lists, although the lookup answers with
    // rotation 41 for it too.
    const Case cases[] = {{41, "ghost", 2}, {std::nullopt, "ghost", -1}, {41, "gems.small", -1}};
    int transaction = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buy);
        // Cleared for each case, or the count of the first would still be there when the next
        // expects no entry.
        user->ShopProductIndexStorage.reset();
        // Ignores the id it is asked for and refers to the current case, so it is replaced on each
        // pass.
        InAppPurchaseManager::ContractShopLookup() = [&](const std::string&) {
            return InAppPurchaseManager::ContractMatch{contract, c.rotation};
        };
        Save().SetDataLoaded(true);
        for (int i = 0; i < 2; ++i) {
            // The number runs on across the cases, R1 to R6. A repeated id would be taken for a
            // claimed transaction and grant nothing.
            StorePurchases::DeliverCompleted(c.buy, "R" + std::to_string(++transaction));
            engine.StepFrames(3);
            screens.PressOk();
            engine.StepFrames(2);
        }
        if (c.expected < 0) {
            // A missing storage and an empty one both count as no entry.
            EXPECT_FALSE(user->ShopProductIndexStorage && !user->ShopProductIndexStorage->empty());
        } else {
            ASSERT_TRUE(user->ShopProductIndexStorage);
            EXPECT_EQ(user->ShopProductIndexStorage->at(0).at("Key"), *c.rotation);
            EXPECT_EQ(user->ShopProductIndexStorage->at(0).at("Value"), c.expected);
        }
    }
}

TEST_F(Purchases, StoreRefusalsShowTheirNoticeAndQueueNothing)
{
    struct Case {
        StoreOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {StoreOutcome::Failed, "InAppPurchasingOnPurchaseFailed: gems.small. Reason: PaymentDeclined"},
        {StoreOutcome::Cancelled, "InAppPurchasingOnPurchaseFailed: gems.small. Reason: UserCancelled"},
        {StoreOutcome::Deferred, "InAppPurchasingOnPurchaseDeferred: gems.small"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StorePurchases::Script("gems.small", c.outcome);
        Buy("gems.small");
        EXPECT_FALSE(screens.blocker);
        ASSERT_EQ(screens.open.size(), 1u);
        EXPECT_EQ(screens.open.front().title, "IAP");
        EXPECT_EQ(screens.open.front().text, c.text);
        // Closes the notice so that the next case again finds exactly one open.
        screens.PressOk();
        EXPECT_TRUE(Manager().Queue().empty());
    }
    for (bool succeeds : {true, false}) {
        StorePurchases::ScriptRestore(succeeds);
        // Raised by hand because no purchase did it here. Restore answers within the call, so the
        // blocker is checked without stepping a frame.
        screens.blocker = true;
        StorePurchases::Restore();
        EXPECT_FALSE(screens.blocker);
        ASSERT_EQ(screens.open.size(), 1u);
        EXPECT_EQ(screens.open.front().text,
                  succeeds ? "InAppPurchasingOnRestoreCompleted" : "InAppPurchasingOnRestoreFailed");
        screens.PressOk();
    }
    EXPECT_TRUE(grants.empty());
}

TEST_F(Purchases, StoreDetailsReachTheProductSettings)
{
    // A separate manager, not the shared instance, so its settings can be filled before Initialize
    // matches them with the store.
    InAppPurchaseManager fresh;
    VelkoIAPProduct small, retired;
    small.Name = "Small gems";
    small.ProductId = "gems.small";
    retired.Name = "Old";
    retired.ProductId = "retired";
    fresh.ProductSettings = {small, retired};
    fresh.Initialize();
    // Three is the number of products SetUp gave the store, not the two in the settings.
    EXPECT_EQ(fresh.AvailableProducts().size(), 3u);
    EXPECT_TRUE(fresh.ProductSettings[0].IsAvailable);
    EXPECT_EQ(fresh.ProductSettings[0].LocalizedPrice, "0.99");
    EXPECT_FALSE(fresh.ProductSettings[1].IsAvailable) << "the store does not list it";
}

TEST_F(Purchases, UnreadableStoredValuesRestoreNothingAndAreKeptAside)
{
    PlayerPrefs::SetString("IAP_PRODUCTS", "%%not base64%%");
    // Valid Base64 this time, but the decoded text is an array that never closes. The two keys
    // thus cover a failure at each stage of reading.
    PlayerPrefs::SetString("TX_IAP_PRODUCTS", engine::Base64::Encode(std::vector<std::uint8_t>{'[', '1'}));
    Restart();
    EXPECT_TRUE(Manager().Queue().empty());
    EXPECT_EQ(PlayerPrefs::GetString("IAP_PRODUCTS.unreadable"), "%%not base64%%");
    // Purchases go on after the failed read: the new entry is queued and its id is written under
    // the original key, while the side copies keep the old text.
    StorePurchases::DeliverCompleted("gems.small", "T-3");
    EXPECT_EQ(Manager().Queue().size(), 1u);
    EXPECT_TRUE(PlayerPrefs::HasKey("TX_IAP_PRODUCTS.unreadable"));
    EXPECT_NE(Stored("TX_IAP_PRODUCTS").find("T-3"), std::string::npos);
    EXPECT_EQ(PlayerPrefs::GetString("IAP_PRODUCTS.unreadable"), "%%not base64%%") << "the side copy survives";
}

TEST_F(Purchases, TheShopsStorePurchasesGoThroughTheQueueAndGrantTheSoldOfferOnce)
{
    Save().SetDataLoaded(true);
    // An offer no shop tab lists (a pass, a contract tile): the seller's own
    // record is granted.
    StoreProduct("pass.gold", 9.99);
    auto pass = Offer("offer-pass");
    pass->ProductId = "pass.gold";
    std::vector<ShopPurchase::Result> results;
    ShopPurchase::Buy(pass, 0, [&](ShopPurchase::Result r) { results.push_back(r); });
    // Raised within the call, before the store has answered. The offer stays pending until the
    // result reaches the seller.
    EXPECT_TRUE(screens.blocker);
    EXPECT_TRUE(ShopPurchase::Pending(*pass));
    engine.StepFrames(4);
    EXPECT_EQ(grants, (std::vector<std::string>{"pass.gold"}));
    EXPECT_EQ(results, (std::vector<ShopPurchase::Result>{ShopPurchase::Result::Purchased}));
    EXPECT_FALSE(ShopPurchase::Pending(*pass));
    EXPECT_TRUE(Manager().Queue().empty());
    EXPECT_NE(Stored("TX_IAP_PRODUCTS").find("T1"), std::string::npos) << "its transaction is claimed";
    // An open popup would hold up the queue for the purchases that follow.
    screens.PressOk();

    // A refusal reaches the seller; nothing is queued or granted.
    StorePurchases::Script("pass.gold", StoreOutcome::Failed);
    ShopPurchase::Buy(pass, 0, [&](ShopPurchase::Result r) { results.push_back(r); });
    engine.StepFrames(3);
    EXPECT_EQ(results.back(), ShopPurchase::Result::Failed);
    EXPECT_EQ(grants.size(), 1u);
    EXPECT_TRUE(Manager().Queue().empty());
    screens.PressOk();

    // A listed offer sold from the shop: granted once, not twice.
    StorePurchases::Script("gems.small", StoreOutcome::Purchased);
    // A separate offer object for a product the tab lists too, so seller and listing could both
    // supply a record. One more grant is expected, two in total.
    auto listed = Offer("offer-gems.small");
    listed->ProductId = "gems.small";
    ShopPurchase::Buy(listed, 0, [&](ShopPurchase::Result r) { results.push_back(r); });
    engine.StepFrames(4);
    EXPECT_EQ(grants, (std::vector<std::string>{"pass.gold", "gems.small"}));
    EXPECT_EQ(results.back(), ShopPurchase::Result::Purchased);
}

TEST_F(Purchases, AShopPurchaseCutOffByARestartIsHandedOutFromTheStoredQueue)
{
    auto listed = Offer("offer-gems.large");
    listed->ProductId = "gems.large";
    std::optional<ShopPurchase::Result> result;
    ShopPurchase::Buy(listed, 0, [&](ShopPurchase::Result r) { result = r; });
    engine.StepFrames(2);  // paid; the player's data is not loaded yet
    ASSERT_EQ(Manager().Queue().size(), 1u);
    // Drops the seller's side of the purchase, and Restart then drops the manager. What is left is
    // the stored queue entry, whose product id leads back to the tab's offer.
    ShopPurchase::Reset();
    Restart();
    Save().SetDataLoaded(true);
    engine.StepFrames(4);
    EXPECT_EQ(grants, (std::vector<std::string>{"gems.large"})) << "found again by the shop's listing";
    EXPECT_FALSE(result) << "the seller went with the restart";
}

}  // namespace
}  // namespace Valdrenn::testing
