// Spending a price: the plain road, keys behind the liveness poll of the dev
// server, and the rewarded-advert road over the scripted advert SDK
// (completed, skipped, refused, never answering), with the network choice.

#include "playerdata/tests/PlayerRulesFixture.h"

#include "devserver/routes/GameRoutes.h"
#include "framework/RESTHelper.h"
#include "framework/SeedRandom.h"
#include "items/GameHelper.h"
#include "items/CurrencyKinds.h"
#include "online/AdNetwork.h"
#include "playerdata/AdLimitData.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopProductData.h"

#include <gtest/gtest.h>

#include <tuple>

namespace Valdrenn::testing {
namespace {

using engine::services::AdOutcome;
using engine::services::RewardedAds;

// Hands back the new object as its Currency base, so a single table or loop can mix kinds, for
// example Price<Gold>(3) beside Price<MasterworkPickerKey>(1). Value is the amount asked for, not
// a balance.
template <class Kind>
std::shared_ptr<Currency> Price(std::int32_t amount)
{
    auto price = std::make_shared<Kind>();
    price->Value = amount;
    return price;
}

// What a TryConsume reported.
struct Outcome {
    // Counters rather than flags: a callback that ran twice would read 2 and fail the comparison
    // with 1.
    int consumed = 0;
    int insufficient = 0;
    int adsFailed = 0;
};

// Base of the price tests. Pay turns the three callbacks of TryConsume into counters, and
// PopupShown looks for what the player would be told. A test reads the counters, the balance and
// the popup queue together, since a refusal must leave the balance as it was.
class PriceSpending : public PlayerRulesFixture {
protected:
    // The callbacks keep a reference to `outcome` and can run frames after Pay has returned, so
    // the caller's Outcome must outlive every frame the test steps. With withAdsFailed false an
    // empty Action is passed, to see what a caller without a failure action gets.
    void Pay(std::shared_ptr<Currency> price, Outcome& outcome, bool withAdsFailed = true)
    {
        Save().TryConsume(std::move(price), [&outcome] { ++outcome.consumed; }, [&outcome] { ++outcome.insufficient; },
            withAdsFailed ? PlayerSaveData::Action([&outcome] { ++outcome.adsFailed; }) : PlayerSaveData::Action());
    }
    // Looks through the whole queue for an exact match of the full text. It removes nothing and
    // does not tell one match from several, so tests that care about the number check the queue's
    // size.
    static bool PopupShown(const char* description)
    {
        for (const auto& popup : ModalPopupMenu::PopupQueueDatas()) {
            if (popup.Description == std::optional<std::string>(description)) return true;
        }
        return false;
    }
};

TEST_F(PriceSpending, PlainPricesArePaidAtOnceOrRefused)
{
    struct Case {
        const char* what;
        std::shared_ptr<Currency> price;
        std::int32_t held;
        std::int32_t heldAfter;
        bool consumed;
    };
    // The rows fix the border of the check: 2 held against 3 stays 2, 5 - 3 leaves 2, and 4 - 4
    // leaves 0, so a balance equal to the price is enough.
    const Case cases[] = {
        {"3 gold with 2 held is refused", Price<Gold>(3), 2, 2, false},
        {"3 gold with 5 held is taken", Price<Gold>(3), 5, 2, true},
        {"exactly the balance is taken", Price<Gold>(4), 4, 0, true},
        {"the picker key is no poll key", Price<MasterworkPickerKey>(1), 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ICurrencySaveDataHelper* accessor = Save().GetCurrency(*c.price);
        // Emptying the balance first makes c.held the exact starting amount. The three gold rows
        // share one balance, and the second would otherwise start from the 2 left by the first.
        accessor->Consume(accessor->GetValue());
        accessor->Add(c.held);
        Outcome outcome;
        Pay(c.price, outcome);
        // No frame is stepped between Pay and these checks, so a plain price must be settled
        // inside the TryConsume call itself.
        EXPECT_EQ(accessor->GetValue(), c.heldAfter);
        EXPECT_EQ(outcome.consumed, c.consumed ? 1 : 0);
        EXPECT_EQ(outcome.insufficient, c.consumed ? 0 : 1);
        EXPECT_EQ(outcome.adsFailed, 0);
    }
    EXPECT_EQ(Server().RequestCount(GameHelper::PollPath), 0) << "no price here waits for the server";
}

TEST_F(PriceSpending, AProductIsPaidInTheChosenPriceAndBadPricesAreRefused)
{
    Save().Gold().Add(10);
    Save().Scrap().Add(10);
    ShopProductData product;
    product.Currency = Price<Gold>(3);
    product.Currency2 = Price<Scrap>(4);
    // The balances carry over from row to row. From 10 and 10, index 1 takes 4 scrap (10, 6),
    // index 0 takes 3 gold (7, 6), and index 2, which matches no second price, takes gold again
    // (4, 6).
    for (const auto& [index, gold, scrap] : {std::tuple{1, 10, 6}, std::tuple{0, 7, 6}, std::tuple{2, 4, 6}}) {
        SCOPED_TRACE(index);
        int consumed = 0;
        Save().TryConsume(&product, index, [&consumed] { ++consumed; });
        EXPECT_EQ(consumed, 1);
        EXPECT_EQ(Save().Gold().GetValue(), gold);
        EXPECT_EQ(Save().Scrap().GetValue(), scrap);
    }
    // The recording has to start before the call whose error it counts.
    VelkoCore::testing::ScopedRecording log;
    Save().TryConsume(nullptr, 0, [] { ADD_FAILURE() << "nothing to pay"; });
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Error, "Trying to consume a null product"), 1);
    // Kinds without a balance and a missing price are refused, never paid.
    for (std::shared_ptr<Currency> bad : {Price<RealMoney>(1), Price<PetToken>(1), std::shared_ptr<Currency>()}) {
        Outcome outcome;
        Pay(bad, outcome);
        EXPECT_EQ(outcome.insufficient, 1);
        EXPECT_EQ(outcome.consumed, 0);
    }
}

TEST_F(PriceSpending, AKeyIsTakenOnlyAfterTheServerAnswersThePoll)
{
    // Two keys for a price of one: the balance then tells nothing taken (2), one taken (1) and
    // everything taken (0) apart.
    Save().SpikedKey().Add(2);
    Outcome outcome;
    // The server holds the poll's answer while the balance is checked: a
    // loopback answer can come before the first frame.
    Server().HoldAnswers(GameHelper::PollPath);
    Pay(Price<SpikedKey>(1), outcome);
    // The count reaching 1 shows that the poll is at the server. As its answer is held back, the
    // next two checks see the state between request and answer.
    ASSERT_TRUE(StepUntil([&] { return Server().RequestCount(GameHelper::PollPath) == 1; }));
    EXPECT_EQ(Save().SpikedKey().GetValue(), 2) << "not before the poll's answer";
    EXPECT_EQ(outcome.consumed, 0);
    Server().ReleaseHeld();
    // Waits for any of the three callbacks, not just the expected one, so a wrong result ends the
    // wait and shows up in the checks below.
    ASSERT_TRUE(StepUntil([&] { return outcome.consumed + outcome.insufficient + outcome.adsFailed > 0; }));
    EXPECT_EQ(outcome.consumed, 1);
    EXPECT_EQ(Save().SpikedKey().GetValue(), 1);
    EXPECT_EQ(Server().RequestCount(GameHelper::PollPath), 1);
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty());

    // A short balance is refused once the server has answered.
    Outcome refused;
    Server().HoldAnswers(GameHelper::PollPath);
    Pay(Price<AncientKey>(1), refused);
    // The request count runs on through the test, so the second payment's poll brings it to 2.
    ASSERT_TRUE(StepUntil([&] { return Server().RequestCount(GameHelper::PollPath) == 2; }));
    EXPECT_EQ(refused.insufficient, 0) << "not before the poll's answer";
    Server().ReleaseHeld();
    ASSERT_TRUE(StepUntil([&] { return refused.insufficient > 0; }));
    EXPECT_EQ(refused.consumed + refused.adsFailed, 0);
    EXPECT_EQ(Server().RequestCount(GameHelper::PollPath), 2);
}

TEST_F(PriceSpending, AFailedPollTakesNothingAndReleasesTheCallerThroughItsFailureAction)
{
    Save().CommonKey().Add(2);
    // The fault must be in place before Pay sends the poll, or the request could still be answered
    // normally.
    Server().InjectFault(GameHelper::PollPath, devserver::Fault::Drop());
    Outcome outcome;
    Pay(Price<CommonKey>(1), outcome);
    // For a key the third callback reports a failed poll, though no advert is involved and the
    // counter is called adsFailed.
    ASSERT_TRUE(StepUntil([&] { return outcome.adsFailed > 0; })) << "the caller would wait for ever";
    EXPECT_EQ(outcome.consumed + outcome.insufficient, 0);
    EXPECT_EQ(Save().CommonKey().GetValue(), 2);
    EXPECT_TRUE(PopupShown("Lost connection to the game server. Please check your connection."));
    EXPECT_FALSE(PopupShown("Failed loading ads. Please try again later."))
        << "the poll's popup is the only one without a failure action of the caller";

    // Cleared so that the size check at the end counts only popups of the second payment.
    ModalPopupMenu::ClearQueue();
    devserver::routes::SetPollAnswer(Server(), "0");
    // With the drop still active the answer "0" would not arrive, and this half would repeat the
    // lost connection instead of testing an answer that refuses.
    Server().ClearFaults();
    Outcome silent;
    Pay(Price<CommonKey>(1), silent, false);
    ASSERT_TRUE(StepUntil([&] { return !ModalPopupMenu::PopupQueueDatas().empty(); }));
    // Three further frames without game time give a second popup the chance to queue. Without them
    // the size would be read as soon as the first one appeared.
    engine->StepFrames(3, 0.0);
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    EXPECT_EQ(Save().CommonKey().GetValue(), 2);
}

// Adds one initialised client with an advert ready, number 3, which the limit counts and the
// network choice know as AdNetwork::AppLovin. Tests that need no network available set it to not
// ready.
class AdvertRoad : public PriceSpending {
protected:
    void SetUp() override
    {
        PriceSpending::SetUp();
        client = &RewardedAds::AddClient(3);
        client->Initialize();
        client->SetReady(true);
    }
    // Handed out by RewardedAds. A test that calls RewardedAds::Reset must take a new client from
    // AddClient before using this pointer again, as EachOutcomeOfTheAdvert does.
    engine::services::RewardedAdClient* client = nullptr;
};

TEST_F(AdvertRoad, EachOutcomeOfTheAdvert)
{
    struct Case {
        const char* what;
        AdOutcome show;
        int consumed;
        int adsFailed;
        std::int32_t watches;   // counted on the server day
        bool soundPausedAfter;
    };
    // The daily count also rises for a skipped and for an unanswered advert; only the one refused
    // by the SDK leaves it at 0. The sound stays paused only while no outcome has come.
    const Case cases[] = {
        {"watched to the end: the new ticket pays the price", AdOutcome::Complete, 1, 0, 1, false},
        {"skipped: nothing taken", AdOutcome::Skip, 0, 1, 1, false},
        {"refused by the SDK: reported at once", AdOutcome::Fail, 0, 1, 0, false},
        {"the SDK never answers: nothing runs yet", AdOutcome::NoAnswer, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewardedAds::Reset();
        client = &RewardedAds::AddClient(3);
        client->SetReady(true);
        client->ScriptShow(c.show, 2.0);
        // Loads are left unanswered, so the preload after an advert is counted by LoadRequests but
        // brings no result of its own into the checks.
        client->ScriptLoad(AdOutcome::NoAnswer);
        // The watches are stored in the user data, which outlives a row. Emptying them lets each
        // row expect its own count instead of a running total.
        User().Adlimits = engine::serializer::Json::array();
        services.soundPauses.clear();
        // A new module for each row, so a price still pending in the old one cannot meet the next
        // advert.
        advertising = std::make_unique<AdvertisingVelkoGameModule>();
        advertising->RegisterGameModule();
        Save().AdvertisementTicket().Add(1);  // a ticket held does not spare the advert
        Outcome outcome;
        Pay(Price<AdvertisementTicket>(1), outcome);
        EXPECT_EQ(outcome.consumed, 0) << "not before the advert ends";
        // Four steps of one second outlast the scripted show of 2.0 and leave frames for the
        // handlers.
        engine->StepFrames(4, 1.0);
        EXPECT_EQ(outcome.consumed, c.consumed);
        EXPECT_EQ(outcome.adsFailed, c.adsFailed);
        EXPECT_EQ(outcome.insufficient, 0);
        // The balance is 1 in every row: a completed advert gives 1 + 1 - 1, the others leave the
        // held ticket alone. The consumed counter is what tells them apart.
        EXPECT_EQ(Save().AdvertisementTicket().GetValue(), 1) << "a watched advert adds the ticket it takes";
        EXPECT_EQ(AdLimitData::Get(AdNetwork::AppLovin), c.watches);
        EXPECT_EQ(services.SoundPaused(), c.soundPausedAfter);
        // The module keeps the price while the advert is open and drops it on any outcome, so it
        // is still set only in the row without an answer.
        EXPECT_EQ(advertising->AdvertisementProductCost != nullptr, c.show == AdOutcome::NoAnswer);
        if (c.show == AdOutcome::Complete || c.show == AdOutcome::Skip) {
            EXPECT_EQ(client->LoadRequests(), 1) << "the next advert of the network is preloaded";
        }
        // Removes the leftover ticket; otherwise the next row's Add(1) would start it with 2.
        Save().AdvertisementTicket().Consume(Save().AdvertisementTicket().GetValue());
    }
}

TEST_F(AdvertRoad, WithoutAReadyNetworkTheFailureRunsAtOnceOrTheDefaultPopupShows)
{
    client->SetReady(false);
    Outcome outcome;
    Pay(Price<AdvertisementTicket>(1), outcome);
    EXPECT_EQ(outcome.adsFailed, 1);
    // No advert begins, so the sound must not have been touched, not even paused and resumed.
    EXPECT_TRUE(services.soundPauses.empty());
    Pay(Price<AdvertisementTicket>(1), outcome, false);
    EXPECT_TRUE(PopupShown("Failed loading ads. Please try again later."));
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().front().Title, std::optional<std::string>("Error"));
}

TEST_F(AdvertRoad, TheEditorShowsAFakeAdvertOfThreeSeconds)
{
    // With no network ready, a paid price can only come from the fake advert.
    client->SetReady(false);
    VelkoCore::RESTHelper::SetIsEditor(true);
    VelkoCore::testing::ScopedRecording log;
    Outcome outcome;
    Pay(Price<AdvertisementTicket>(1), outcome);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, "Showing fake ad..."), 1);
    // The steps bracket the three seconds: nothing at 2.9, paid at 3.1.
    engine->Step(2.9);
    EXPECT_EQ(outcome.consumed, 0);
    engine->Step(0.2);
    EXPECT_EQ(outcome.consumed, 1);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, "RewardedAdCompletedHandler: EngineAds -> test"), 1);
}

TEST_F(AdvertRoad, TheMediationServesEveryAdvertWhenEnabled)
{
    Game().AdMobMediationEnabled = true;
    Game().AdMobAdvertisementLimit = 5;
    Outcome outcome;
    Pay(Price<AdvertisementTicket>(1), outcome);
    EXPECT_EQ(outcome.adsFailed, 1) << "no loaded advert: failed at once";
    EXPECT_EQ(Save().GetAvailableAdNetwork(), AdNetwork::None) << "a ready network client does not count";

    // Readiness and initialisation are separate conditions. The mediation is made ready first, so
    // the None that follows can only be due to the missing initialisation.
    RewardedAds::Mediation().SetReady(true);
    EXPECT_EQ(Save().GetAvailableAdNetwork(), AdNetwork::None) << "a ready advert of an uninitialised mediation";
    advertising->AdMobMediation().Initialize(true, false, {});
    RewardedAds::Mediation().Initialize();
    EXPECT_EQ(Save().GetAvailableAdNetwork(), AdNetwork::AdMob);
    // The same Outcome is used again: adsFailed keeps its 1 from the first try, while consumed
    // goes from 0 to 1.
    Pay(Price<AdvertisementTicket>(1), outcome);
    engine->StepFrames(4, 0.5);  // shown, hidden, then two frames to the handlers
    EXPECT_EQ(outcome.consumed, 1);
    EXPECT_EQ(AdLimitData::Get(AdNetwork::AdMob), 1);
}

TEST_F(AdvertRoad, NetworksAreDrawnByWeightUnderTheirDailyLimits)
{
    RewardedAds::AddClient(5).SetReady(true);
    // Only the ratio of the weights counts: 3 / (3 + 1) gives AppLovin 0.75 of the draws.
    Game().AdvertisementDropTable = {{AdNetwork::AppLovin, 3.0f}, {AdNetwork::Chartboost, 1.0f}};
    VelkoCore::SeedRandom& random = VelkoCore::SeedRandom::Default();
    int appLovin = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        // The generator is shared, so its draw counter is read right around the call; a second
        // draw inside the choice would show as before + 2.
        const int before = random.RandomizeAmount();
        const AdNetwork network = Save().GetAvailableAdNetwork();
        ASSERT_EQ(random.RandomizeAmount(), before + 1) << "one draw per choice";
        appLovin += network == AdNetwork::AppLovin ? 1 : 0;
    }
    // For 4000 draws the standard deviation is about 0.007, so a margin of 0.04 is nearly six of
    // them and a correct choice practically never fails.
    EXPECT_NEAR(static_cast<double>(appLovin) / draws, 0.75, 0.04);

    Game().AdvertisementNetworkLimitPerDay = {{AdNetwork::AppLovin, 3}};
    // Three watches against a limit of 3: a network is out as soon as its limit is reached, not
    // only when it is passed.
    for (int i = 0; i < 3; ++i) AdLimitData::Add(AdNetwork::AppLovin);
    VelkoCore::testing::ScopedRecording log;
    // The weights still favour AppLovin 3 to 1, so twenty Chartboost results in a row cannot
    // reasonably be luck.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Save().GetAvailableAdNetwork(), AdNetwork::Chartboost);
    EXPECT_GT(log->Count(VelkoCore::Logger::VerboseTypes::Default, "You have watched too much ads, network AppLovin is limited!"), 0);

    // The next server day the watches of yesterday no longer count.
    JumpServerClock(engine::TimeSpan::FromDays(1));
    EXPECT_EQ(AdLimitData::Get(AdNetwork::AppLovin), 0);

    // Without a table every ready network is as likely; none ready gives None
    // without a draw.
    Game().AdvertisementDropTable.clear();
    RewardedAds::Reset();
    const int before = random.RandomizeAmount();
    EXPECT_EQ(Save().GetAvailableAdNetwork(), AdNetwork::None);
    EXPECT_EQ(random.RandomizeAmount(), before);
}

TEST_F(AdvertRoad, InitialisationThenPreloadFiveSecondsLater)
{
    RewardedAds::AddClient(7);
    client->SetReady(false);
    Save().InitializeAllRewardedAdNetworks();
    EXPECT_TRUE(RewardedAds::Client(7)->IsInitialized());
    // The one call was made in SetUp, so the count must still be 1 here.
    EXPECT_EQ(client->InitializeCalls(), 1) << "an initialised client is not initialised again";
    // 4.9 and then 5.1 seconds in total bracket the delay of five seconds before the preload.
    engine->Step(4.9);
    EXPECT_EQ(client->LoadRequests(), 0);
    engine->Step(0.2);
    EXPECT_EQ(client->LoadRequests(), 1);
    EXPECT_EQ(RewardedAds::Client(7)->LoadRequests(), 1);
    // The advertising module hands over once the data has loaded.
    engine::services::RewardedAdClient& late = RewardedAds::AddClient(9);
    advertising->InitializeModule();
    EXPECT_TRUE(late.IsInitialized());
    EXPECT_FALSE(Save().LoadRewardedAd(AdNetwork::Vungle));
    EXPECT_FALSE(Save().ShowRewardedAd(AdNetwork::None));
}

}  // namespace
}  // namespace Valdrenn::testing
