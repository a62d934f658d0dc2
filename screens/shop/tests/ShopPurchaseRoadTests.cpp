// Confirming an offer in the purchase popup against the dev server, one road
// each: gold; a key behind the liveness poll (answering, refusing, late,
// dropped); an advert (completed, failed); the store (purchased, failed,
// cancelled, unanswered). After the save the user table read back from the
// server holds exactly the payment, the cooldown and limit records and the
// grant, or is unchanged. Also: a second confirm while paying, a price
// below 0.

#include "playerdata/tests/PlayerRulesFixture.h"

#include "devserver/routes/GameRoutes.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/services/StorePurchases.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopPurchase.h"
#include "screens/shop/ui/PurchasePopupMenu.h"

#include <gtest/gtest.h>

#include <chrono>

namespace Valdrenn::testing {
namespace {

using engine::services::AdOutcome;
using engine::services::RewardedAds;
using engine::services::StoreOutcome;
using engine::services::StorePurchases;
using Result = ShopPurchase::Result;

// Builds a currency of the given kind with a fixed Value. It serves for rewards as well as prices,
// since both are currency objects.
template <class Kind>
std::shared_ptr<Kind> Price(std::int32_t amount)
{
    auto price = std::make_shared<Kind>();
    price->Value = amount;
    return price;
}

// The rule services of the fixture, with the purchase's grant through the
// reward claim as the game does it.
struct ClaimingServices : FakeRuleServices {
    void ClaimProductRewards(ShopProductData& product, Action claimed, Action full) override
    {
        // Counts the claim, then calls the interface's own implementation by its qualified name,
        // so the grant really reaches the player's data and can be read back later.
        ++claims;
        IPlayerRuleServices::ClaimProductRewards(product, std::move(claimed), std::move(full));
    }
};

// What the server holds of the player after a purchase.
struct Stored {
    // The default comparison covers every field and the order of both lists, so a test that
    // expects one change also proves that nothing else moved.
    std::int32_t gold = 0, mutated = 0, commonKey = 0, tickets = 0;
    std::vector<std::string> cooldownKeys;
    std::vector<std::string> limited;
    bool operator==(const Stored&) const = default;
};
// Lets the test library print both sides of a failed comparison as readable text.
std::ostream& operator<<(std::ostream& out, const Stored& s)
{
    out << "gold " << s.gold << " mutated " << s.mutated << " key " << s.commonKey << " tickets " << s.tickets
        << " cooldowns";
    for (const auto& k : s.cooldownKeys) out << ' ' << k;
    out << " limited";
    for (const auto& k : s.limited) out << ' ' << k;
    return out;
}

// Each test starts from the same saved player, makes one or more payments and compares what the
// server holds afterwards with an expected Stored. Before gives the starting state and Bought adds
// the grant and its records, so a test only has to work out the payment.
class ShopPurchaseRoad : public PlayerRulesFixture {
protected:
    void SetUp() override
    {
        PlayerRulesFixture::SetUp();
        // Both classes keep their state in statics that outlive a test, so they are reset here and
        // again in TearDown.
        StorePurchases::Reset();
        ShopPurchase::Reset();
        // These amounts have to agree with Before, which expects 1000 gold and one key. They are
        // saved at once so that the server has them before a payment starts.
        Save().Gold().Add(1000);
        Save().CommonKey().Add(1);
        SaveAndWait();
        object = engine::Object::Instantiate(PurchasePopupTemplate());
        object->SetActive(false);
        popup = object->GetComponent<PurchasePopupMenu>();
        popup->InternalInit();
    }
    void TearDown() override
    {
        // The popup goes first, while the services of the base fixture still exist. The base
        // TearDown has to stay last.
        engine::Object::Destroy(object);
        StorePurchases::Reset();
        ShopPurchase::Reset();
        PlayerRulesFixture::TearDown();
    }

    // A daily-limited offer of 100 mutated coins at `price`.
    static std::shared_ptr<ShopProductData> Offer(std::shared_ptr<Currency> price)
    {
        auto offer = std::make_shared<ShopProductData>();
        // This id is also the key that Bought expects in the cooldown and limit lists, so the two
        // have to change together.
        offer->ProductGuid = "deal";
        offer->ProductName = "Deal";
        offer->Currency = std::move(price);
        // A limit kind makes one purchase leave both a cooldown pair and a limit entry, so a
        // single offer covers both records.
        offer->CooldownType = PurchaseCooldownType::RefreshDailyLimit;
        offer->IsLimitedPurchase = true;
        offer->LimitCount = 2;
        offer->Rewards = {Price<MutatedCoin>(100)};
        return offer;
    }
    // Shows the offer, presses its confirm like a player and waits for the
    // payment's outcome.
    std::optional<Result> Confirm(const std::shared_ptr<ShopProductData>& offer)
    {
        // Filled through a reference by the callback, which may run many frames later. The wait
        // below keeps this function from returning before the payment has ended.
        std::optional<Result> result;
        PurchasePopupMenu::ShowPurchaseModal(offer, ShopPurchase::ConfirmAction(offer, 0, [&](Result r) { result = r; }),
                                             {});
        auto* button = object->transform()->Find("ConfirmButton")->gameObject()->GetComponent<engine::ui::Button>();
        // Pressing the real button instead of calling the action also checks that the popup
        // connected the action and left the button usable.
        EXPECT_TRUE(button->Press());
        EXPECT_TRUE(StepUntil([&] { return result.has_value(); })) << "the payment never ended";
        engine->StepFrames(3, 0.0);  // the reward claim's queue
        return result;
    }
    // Saves, then reads the user table back from the server.
    Stored SaveAndReload()
    {
        SaveAndWait();
        // Drops the player's data held in memory, so the following Load has to fetch it again.
        // Otherwise the comparison would only see local values that may never have been sent.
        PlayerSaveData::DestroyInstance();
        EXPECT_TRUE(Load());
        const auto user = Save().UserRecord();
        Stored stored;
        stored.gold = user->Gold;
        stored.mutated = user->MutatedCoin;
        stored.commonKey = user->CommonKey;
        stored.tickets = user->AdsTicket;
        // Both lists are optional in the record. A missing one is read as empty, so a player
        // without purchases compares equal to Before.
        if (user->ShopPurchasesCooldowns) {
            for (const auto& pair : *user->ShopPurchasesCooldowns) stored.cooldownKeys.push_back(pair.value("Key", ""));
        }
        if (user->LimitedShopPurchases) stored.limited = *user->LimitedShopPurchases;
        return stored;
    }
    static Stored Before() { return Stored{1000, 0, 1, 0, {}, {}}; }
    // Adds what every successful purchase leaves behind: 100 mutated coins and one record of each
    // kind. The price is not taken off here, because it differs from test to test.
    static Stored Bought(Stored s)
    {
        s.mutated += 100;
        s.cooldownKeys = {"deal"};
        s.limited = {"deal"};
        return s;
    }

    // Has to be declared before the seam that refers to it. Members are destroyed in reverse
    // order, so the seam is gone before the object it points to.
    ClaimingServices claiming;
    VelkoCore::ScopedSeam<IPlayerRuleServices> claimingSeam{claiming};
    engine::GameObject* object = nullptr;
    PurchasePopupMenu* popup = nullptr;
};

// Needs no answer from the server before paying. 1000 gold less 300 leaves 700, and the grant
// raises mutated coins from 0 to 100.
TEST_F(ShopPurchaseRoad, GoldIsPaidAtOnceAndTheGrantIsStored)
{
    EXPECT_EQ(Confirm(Offer(Price<Gold>(300))), Result::Purchased);
    Stored expected = Bought(Before());
    expected.gold = 700;
    EXPECT_EQ(SaveAndReload(), expected);
}

// A key is taken only after the server answers the liveness poll. A late answer still counts,
// while a refusal or a dropped connection ends in Failed with the key kept and nothing granted.
TEST_F(ShopPurchaseRoad, AKeyIsPaidOnlyWhenThePollAnswers)
{
    struct Case {
        const char* what;
        std::function<void(devserver::DevServer&)> server;
        Result result;
    };
    const Case cases[] = {
        {"the poll answers", [](devserver::DevServer&) {}, Result::Purchased},
        {"the poll answers late", [](devserver::DevServer& s) {
             s.InjectFault(GameHelper::PollPath, devserver::Fault::Delay(std::chrono::milliseconds(200)));
         }, Result::Purchased},
        {"the poll refuses", [](devserver::DevServer& s) { devserver::routes::SetPollAnswer(s, "0"); }, Result::Failed},
        {"the poll is dropped", [](devserver::DevServer& s) { s.InjectFault(GameHelper::PollPath, devserver::Fault::Drop()); },
         Result::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from what the server holds, so nothing left in memory by the previous
        // case can affect the result.
        PlayerSaveData::DestroyInstance();
        ASSERT_TRUE(Load());
        // Read afresh for each case instead of using Before, because the earlier cases have
        // already added coins to the same player.
        const Stored before = SaveAndReload();
        c.server(Server());
        auto offer = Offer(Price<CommonKey>(1));
        offer->ProductGuid = "deal";
        EXPECT_EQ(Confirm(offer), c.result);
        // Undoes the fault and the scripted answer right after the payment, so that neither
        // carries over into the next case.
        Server().ClearFaults();
        devserver::routes::SetPollAnswer(Server(), std::nullopt);
        // Removes popups still waiting in the queue, so the next case does not find an old one in
        // front of its own.
        ModalPopupMenu::ClearQueue();
        Stored expected = before;
        if (c.result == Result::Purchased) {
            expected = Bought(before);
            expected.commonKey -= 1;
            // Expects one more entry than there was before the purchase, since the limit list
            // grows by one each time instead of being replaced.
            expected.limited.assign(before.limited.size() + 1, "deal");
        }
        EXPECT_EQ(SaveAndReload(), expected);
        if (c.result == Result::Purchased) {
            // The next case starts a new key and a new period.
            Save().CommonKey().Add(1);
            // Drops the purchase history so that the next case starts with a full limit. The key
            // is topped up only after a success, because a failed case still has its own.
            Save().UserRecord()->LimitedShopPurchases.reset();
            Save().UserRecord()->ShopPurchasesCooldowns.reset();
            // The two lists were changed directly on the record, so it is stored explicitly before
            // the save that sends it.
            Save().StoreUserRecord();
            SaveAndWait();
        }
    }
}

// Runs the skipped advert first because it must leave the player unchanged. The completed one can
// then start from the same Before state without a new setup.
TEST_F(ShopPurchaseRoad, AnAdvertPaysWhenWatched)
{
    for (const AdOutcome outcome : {AdOutcome::Skip, AdOutcome::Complete}) {
        SCOPED_TRACE(outcome == AdOutcome::Complete ? "completed" : "skipped");
        RewardedAds::Reset();
        auto* client = &RewardedAds::AddClient(3);
        client->Initialize();
        client->SetReady(true);
        // The outcome arrives only after a delay of 1.0, so the four frames of 1.0 below are
        // enough to reach it.
        client->ScriptShow(outcome, 1.0);
        client->ScriptLoad(AdOutcome::NoAnswer);
        advertising = std::make_unique<AdvertisingVelkoGameModule>();
        advertising->RegisterGameModule();
        std::optional<Result> result;
        auto offer = Offer(Price<AdvertisementTicket>(1));
        ShopPurchase::Buy(offer, 0, [&](Result r) { result = r; });
        engine->StepFrames(4, 1.0);
        ASSERT_TRUE(result);
        engine->StepFrames(3, 0.0);
        ModalPopupMenu::ClearQueue();
        const Stored stored = SaveAndReload();
        if (outcome == AdOutcome::Complete) {
            EXPECT_EQ(*result, Result::Purchased);
            // The ticket count stays at 0 even though the price is one ticket: watching the advert
            // is the payment, and nothing is taken from the stored balance.
            EXPECT_EQ(stored, Bought(Before()));
        } else {
            EXPECT_EQ(*result, Result::Failed);
            EXPECT_EQ(stored, Before());
        }
    }
}

// Covers the four ways a store purchase can go. Only a confirmed one may change the player; after
// a failure or a cancel the offer must also be free to try again.
TEST_F(ShopPurchaseRoad, TheStoreGrantsOnlyAPurchase)
{
    const StoreOutcome refusals[] = {StoreOutcome::Failed, StoreOutcome::Cancelled};
    for (const StoreOutcome outcome : refusals) {
        SCOPED_TRACE(static_cast<int>(outcome));
        StorePurchases::Reset();
        StorePurchases::AddProduct("pack", "4.99");
        StorePurchases::Script("pack", outcome, 1.0);
        // There is no in-game price. Setting ProductId on the next line is what sends the payment
        // through the store.
        auto offer = Offer(nullptr);
        offer->ProductId = "pack";
        std::optional<Result> result;
        ShopPurchase::Buy(offer, 0, [&](Result r) { result = r; });
        engine->StepFrames(3, 1.0);
        EXPECT_EQ(result, Result::Failed);
        EXPECT_FALSE(ShopPurchase::Pending(*offer)) << "the popup stays usable";
    }
    // No answer: nothing happens and the offer is still being paid.
    StorePurchases::Reset();
    StorePurchases::AddProduct("pack", "4.99");
    // With no answer the callback must not run at all, neither as a success nor as a failure,
    // however many frames pass.
    StorePurchases::Script("pack", StoreOutcome::NoAnswer);
    auto silent = Offer(nullptr);
    silent->ProductId = "pack";
    std::optional<Result> none;
    ShopPurchase::Buy(silent, 0, [&](Result r) { none = r; });
    engine->StepFrames(5, 1.0);
    EXPECT_FALSE(none);
    // Nothing so far may have changed the player, so this one comparison covers the failed, the
    // cancelled and the unanswered purchase together.
    EXPECT_EQ(SaveAndReload(), Before());

    StorePurchases::Reset();
    StorePurchases::AddProduct("pack", "4.99");
    auto offer = Offer(nullptr);
    offer->ProductId = "pack";
    // Makes the offer grant its own 100 coins. A store product otherwise takes its rewards from
    // the store table, which has no entry for this pack here.
    offer->OverrideCustomRewards = true;
    EXPECT_EQ(Confirm(offer), Result::Purchased);
    EXPECT_EQ(SaveAndReload(), Bought(Before()));
}

// Confirms the same offer twice while the first payment still waits for the server. The second
// must end at once as Ignored and must not cost a second key or give a second grant.
TEST_F(ShopPurchaseRoad, ASecondConfirmWhilePayingIsIgnored)
{
    auto offer = Offer(Price<CommonKey>(1));
    std::vector<Result> results;
    const auto confirm = ShopPurchase::ConfirmAction(offer, 0, [&](Result r) { results.push_back(r); });
    // Holds back the answer to the poll, so the first payment is certain to be open when the
    // second confirm comes. Without this the order would depend on timing.
    Server().HoldAnswers(GameHelper::PollPath);
    confirm();
    confirm();  // the poll still out
    // The only result so far belongs to the second confirm. The first one reports later, which is
    // why Purchased is expected at the end of the list.
    EXPECT_EQ(results, std::vector<Result>{Result::Ignored});
    Server().ReleaseHeld();
    ASSERT_TRUE(StepUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results.back(), Result::Purchased);
    engine->StepFrames(3, 0.0);
    Stored expected = Bought(Before());
    // One key less one payment leaves 0, and the grant appears once, so the ignored confirm left
    // no trace in the stored data.
    expected.commonKey = 0;
    EXPECT_EQ(SaveAndReload(), expected);
}

// Taking away -500 gold would add 500 to the player, so the payment has to be turned down before
// the balance is touched. The result is there immediately, without a single frame being run.
TEST_F(ShopPurchaseRoad, APriceBelowZeroIsNeverPaid)
{
    std::optional<Result> result;
    ShopPurchase::Buy(Offer(Price<Gold>(-500)), 0, [&](Result r) { result = r; });
    EXPECT_EQ(result, Result::Failed);
    // Runs a few frames before the comparison so that a grant wrongly placed in the queue would
    // have time to arrive and be noticed.
    engine->StepFrames(3, 0.0);
    EXPECT_EQ(SaveAndReload(), Before());
}

// The player has 1000 gold and the price is 300, so the flag alone causes the refusal. It is
// reported as Refused, not Failed, which keeps it apart from a payment that was tried and went
// wrong.
TEST_F(ShopPurchaseRoad, AMaxedOutUpgradeIsRefusedBeforePaying)
{
    auto offer = Offer(Price<Gold>(300));
    offer->MaxedOut = true;
    std::optional<Result> result;
    ShopPurchase::Buy(offer, 0, [&](Result r) { result = r; });
    EXPECT_EQ(result, Result::Refused);
    // The refusal must not leave the offer marked as being paid, or later confirms would be
    // ignored.
    EXPECT_FALSE(ShopPurchase::Pending(*offer));
    engine->StepFrames(3, 0.0);
    EXPECT_EQ(SaveAndReload(), Before()) << "nothing paid, nothing granted";
}

}  // namespace
}  // namespace Valdrenn::testing
