// The advertising module's handlers: one ticket per watched advert whatever
// the order of initialise and module enable, nothing after disable, the
// pending price paid or dropped with the advert's outcome; the mediation's
// two-frame close, delayed reload and retry loop; the daily watch log.
#include "items/CurrencyKinds.h"
#include "online/AdNetwork.h"
#include "online/AdvertisingVelkoGameModule.h"
#include "playerdata/AdLimitData.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/tests/PlayerRulesFixture.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using engine::services::AdOutcome;
using engine::services::RewardedAds;

// Builds on PlayerRulesFixture, which supplies the engine, the save data and the module under
// test; the helpers drive one advert and read the ticket balance.
class AdvertisingModule : public PlayerRulesFixture {
protected:
    // One advert of network 3 shown and answered as scripted.
    void Watch(AdOutcome outcome)
    {
        // The show answers after 1.0 s, so three one-second frames carry the outcome through to
        // the module. Loads are scripted to stay unanswered, which keeps a reload from
        // interfering. A failed ASSERT_TRUE leaves only Watch, not the calling test.
        engine::services::RewardedAdClient& client = RewardedAds::AddClient(3);
        client.SetReady(true);
        client.ScriptShow(outcome, 1.0);
        client.ScriptLoad(AdOutcome::NoAnswer);
        ASSERT_TRUE(client.Show());
        engine->StepFrames(3, 1.0);
    }
    std::int32_t Tickets() { return Save().AdvertisementTicket().GetValue(); }
};

// Each case builds a module, runs its set-up steps and expects exactly one more ticket, so a
// handler attached twice (before + 2) and one never attached (before + 0) both fail. The first
// case has no steps: constructing and registering must already be enough.
TEST_F(AdvertisingModule, EachWatchedAdvertGrantsOneTicketWhateverTheOrderOfSetUp)
{
    struct Case {
        const char* what;
        std::vector<const char*> steps;
    };
    const Case cases[] = {
        {"constructed only", {}},
        {"enable after initialise", {"init", "enable"}},
        {"enable twice, then initialise", {"enable", "enable", "init"}},
        {"enable, disable, enable", {"enable", "disable", "enable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        advertising = std::make_unique<AdvertisingVelkoGameModule>();
        advertising->RegisterGameModule();
        for (const char* step : c.steps) {
            if (std::string(step) == "init") advertising->InitializeModule();
            if (std::string(step) == "enable") advertising->OnEnable();
            if (std::string(step) == "disable") advertising->OnDisable();
        }
        const std::int32_t before = Tickets();
        Watch(AdOutcome::Complete);
        EXPECT_EQ(Tickets(), before + 1);
    }
    // The module is still the last case's, which ended enabled, so the missing ticket below can
    // only come from this OnDisable.
    advertising->OnDisable();
    const std::int32_t before = Tickets();
    Watch(AdOutcome::Complete);
    EXPECT_EQ(Tickets(), before) << "a disabled module hears no advert";
}

// A complete advert grants 1 ticket; a pending price of 1 spends it at once, so the balance is 1 -
// 1 = 0 and the watched callback runs. A skipped advert grants nothing, and with a price pending
// only the skipped callback runs.
TEST_F(AdvertisingModule, ThePendingPriceIsPaidByTheWatchedAdvertOrDroppedWhenSkipped)
{
    struct Case {
        AdOutcome outcome;
        bool pending;
        std::int32_t ticketsAfter;
        int watched, skipped;
    };
    const Case cases[] = {
        {AdOutcome::Complete, true, 0, 1, 0},
        {AdOutcome::Complete, false, 1, 0, 0},
        {AdOutcome::Skip, true, 0, 0, 1},
        {AdOutcome::Skip, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "complete " << (c.outcome == AdOutcome::Complete) << " pending " << c.pending);
        // The balance is emptied first because ticketsAfter is an absolute count, not a
        // difference.
        Save().AdvertisementTicket().Consume(Tickets());
        advertising->OnEnable();
        int watched = 0, skipped = 0;
        if (c.pending) {
            auto price = std::make_shared<AdvertisementTicket>();
            price->Value = 1;
            // The callbacks refer to this round's counters, so they must have run or been dropped
            // before the round ends.
            advertising->SetAdvertisementCallbacks(price, [&] { ++watched; }, [&] { ++skipped; });
        }
        Watch(c.outcome);
        EXPECT_EQ(Tickets(), c.ticketsAfter);
        EXPECT_EQ(watched, c.watched);
        EXPECT_EQ(skipped, c.skipped);
        // Cleared after either outcome, so the next advert cannot pay an old price or call into
        // counters that no longer exist.
        EXPECT_EQ(advertising->AdvertisementProductCost, nullptr);
        EXPECT_FALSE(advertising->AdvertisementAdWatchedCallback);
    }
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

// Runs the mediation wrapper against a scripted SDK client. The times in the tests follow from the
// 3 s reload delay set here and the loop's 5 s interval. Loads stay unanswered unless a test
// scripts otherwise, so no failure starts a delayed reload by itself.
class MediationAdverts : public AdvertisingModule {
protected:
    void SetUp() override
    {
        AdvertisingModule::SetUp();
        Game().AdMobAdvertisementLimit = 5;
        Game().AdMobReloadAdvertisementTime = 3.0f;
        mediation().ScriptLoad(AdOutcome::NoAnswer);
    }
    static engine::services::RewardedAdClient& mediation() { return RewardedAds::Mediation(); }
    VelkoAdMobMediation& wrapper() { return advertising->AdMobMediation(); }
};

TEST_F(MediationAdverts, AClosedAdvertReachesTheHandlersTwoFramesLater)
{
    for (const AdOutcome outcome : {AdOutcome::Complete, AdOutcome::Skip}) {
        SCOPED_TRACE(outcome == AdOutcome::Complete ? "watched" : "skipped");
        wrapper().Initialize(true, false, {});
        mediation().Initialize();  // the SDK, initialised at sign-in
        int skipped = 0;
        // No price is pending, so a watched advert's ticket stays in the balance.
        advertising->SetAdvertisementCallbacks(nullptr, {}, [&] { ++skipped; });
        mediation().SetReady(true);
        mediation().ScriptShow(outcome, 0.0);
        const std::int32_t before = Tickets();
        ASSERT_TRUE(wrapper().ShowRewardedAd());
        EXPECT_TRUE(services.SoundPaused()) << "displayed: sound paused";
        engine->Step();  // the SDK closes the advert
        EXPECT_EQ(Tickets(), before);
        engine->Step();
        EXPECT_EQ(Tickets(), before) << "not in the frame after either";
        EXPECT_EQ(skipped, 0);
        // The close came in the first step, so this third step is two frames later: the outcome
        // arrives and the sound resumes.
        engine->Step();
        EXPECT_EQ(Tickets(), before + (outcome == AdOutcome::Complete ? 1 : 0));
        EXPECT_EQ(skipped, outcome == AdOutcome::Skip ? 1 : 0);
        EXPECT_FALSE(services.SoundPaused());
        engine->StepFrames(3);
        EXPECT_EQ(Tickets(), before + (outcome == AdOutcome::Complete ? 1 : 0)) << "raised once";
    }
}

TEST_F(MediationAdverts, FailedLoadsAreRetriedAfterTheDelayAndTheLoopAsksEveryFiveSeconds)
{
    mediation().ScriptLoad(AdOutcome::Fail);
    wrapper().Initialize(true, false, {});
    mediation().Initialize();  // the SDK answers: the first load fails
    EXPECT_TRUE(wrapper().RetryLoopRunning());
    EXPECT_EQ(mediation().LoadRequests(), 1);
    // 1.0 s is short of the 3 s delay, so no reload may have run yet.
    engine->Step(1.0);
    EXPECT_EQ(mediation().LoadRequests(), 1);
    engine->Step(2.5);  // 3.5 s: the delayed reload
    EXPECT_EQ(mediation().LoadRequests(), 2);
    engine->Step(2.0);  // 5.5 s: the retry loop
    EXPECT_EQ(mediation().LoadRequests(), 3);

    // A second initialise replaces the loop rather than adding one.
    mediation().ScriptLoad(AdOutcome::NoAnswer);
    // Loads now go unanswered, so no new failure adds a delayed reload and the last count sees
    // only the loop.
    wrapper().Initialize(true, false, {});
    engine->Step(3.5);  // 9.0 s: the reload due since the loop's failed load at 5.5 s has run
    const int base = mediation().LoadRequests();
    engine->Step(5.0);  // 14.0 s: one loop, started at 5.5 s (the old one would add 10 s)
    EXPECT_EQ(mediation().LoadRequests(), base + 1);
}

// Both calls come before the SDK answers, so they may only attach handlers, 9 in total and not 18;
// the load and the retry loop wait for the answer.
TEST_F(MediationAdverts, InitialisingBeforeTheSdkIsReadyWaitsForItAndAttachesEachHandlerOnce)
{
    wrapper().Initialize(true, false, {});
    wrapper().Initialize(true, false, {});
    EXPECT_FALSE(wrapper().Initialized()) << "the SDK has not answered";
    EXPECT_FALSE(wrapper().RetryLoopRunning());
    EXPECT_EQ(wrapper().SdkHandlerCount(), 9u);
    EXPECT_EQ(RewardedAds::MediationEvents().RewardedAdHidden.listenerCount(), 1u);
    EXPECT_EQ(RewardedAds::MediationEvents().SdkInitialized.listenerCount(), 2u)
        << "one initialised handler of Initialize and the inner one";
    mediation().Initialize();
    EXPECT_TRUE(wrapper().Initialized());
    EXPECT_TRUE(wrapper().RetryLoopRunning());
    EXPECT_EQ(mediation().LoadRequests(), 1) << "one load for one initialised answer";

    // One watched advert is one ticket, however often it was initialised.
    mediation().SetReady(true);
    mediation().ScriptShow(AdOutcome::Complete, 0.0);
    const std::int32_t before = Tickets();
    ASSERT_TRUE(wrapper().ShowRewardedAd());
    engine->StepFrames(4);
    EXPECT_EQ(Tickets(), before + 1);
}

TEST_F(MediationAdverts, WithoutAConfigurationTheMediationStaysUninitialised)
{
    VelkoCore::testing::ScopedRecording log;
    // The SDK still answers, but with no configuration; the wrapper then stays uninitialised and
    // logs the error once.
    mediation().ScriptSdkConfiguration(std::nullopt);
    wrapper().Initialize(true, false, {});
    mediation().Initialize();
    EXPECT_FALSE(wrapper().Initialized());
    EXPECT_FALSE(wrapper().RetryLoopRunning());
    // Even with an advert ready the wrapper refuses, and a ShowCount of 0 shows that the request
    // never reached the SDK.
    mediation().SetReady(true);
    EXPECT_FALSE(wrapper().IsLoaded());
    EXPECT_FALSE(wrapper().ShowRewardedAd());
    EXPECT_EQ(mediation().ShowCount(), 0);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Error, "The SDK configuration is null"), 1);
}

TEST_F(MediationAdverts, ADisplayFailureResumesSoundAndReloadsAfterTheDelay)
{
    wrapper().Initialize(true, false, {});
    mediation().Initialize();
    // Initialising has already asked for a load, so the reload is measured from this count.
    const int loads = mediation().LoadRequests();
    mediation().SetReady(true);
    mediation().ScriptShow(AdOutcome::Fail);
    services.SetSoundPaused(true);  // the spending flow paused it
    EXPECT_FALSE(wrapper().ShowRewardedAd());
    EXPECT_FALSE(services.SoundPaused());
    // 3.5 s lies after the 3 s delay and before the loop's first ask at 5 s, so the one extra load
    // is the delayed reload.
    engine->Step(3.5);
    EXPECT_EQ(mediation().LoadRequests(), loads + 1) << "the reload after 3 s of real time";
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

TEST_F(AdvertisingModule, TheDailyLimitCountsTodaysReadableWatchesByServerDate)
{
    for (int i = 0; i < 2; ++i) AdLimitData::Add(AdNetwork::AdMob);
    EXPECT_EQ(AdLimitData::Get(AdNetwork::AdMob), 2);
    // A watch time that does not read counts as an earlier day; today's still count.
    engine::serializer::Json& list = *User().Adlimits;
    // The array now holds 4 entries, 2 of them readable; the next Add drops the other two and
    // appends one, so 2 + 1 = 3 remain. The size checks read through the list reference and so
    // rely on Add changing the same JSON value in place.
    list.at(0)["Value"]["WatchTimes"].push_back("not a date");
    list.at(0)["Value"]["WatchTimes"].push_back(12);
    EXPECT_EQ(AdLimitData::Get(AdNetwork::AdMob), 2);
    AdLimitData::Add(AdNetwork::AdMob);
    EXPECT_EQ(AdLimitData::Get(AdNetwork::AdMob), 3);
    EXPECT_EQ(list.at(0)["Value"]["WatchTimes"].size(), 3u) << "the unreadable ones are dropped";

    // The next server day: nothing counts, and one Add leaves one watch.
    JumpServerClock(engine::TimeSpan::FromDays(1));
    EXPECT_EQ(AdLimitData::Get(AdNetwork::AdMob), 0);
    AdLimitData::Add(AdNetwork::AdMob);
    EXPECT_EQ(AdLimitData::Get(AdNetwork::AdMob), 1);
    EXPECT_EQ(list.at(0)["Value"]["WatchTimes"].size(), 1u);
}

}  // namespace
}  // namespace Valdrenn::testing
