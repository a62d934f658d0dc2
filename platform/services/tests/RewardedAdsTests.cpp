// The rewarded-advert SDK stand-in: presence, scripted loads and shows on
// the game clock, and the completed and skipped notices.

#include "platform/services/RewardedAds.h"

#include "platform/engine/TestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::services {
namespace {

class RewardedAdsTest : public ::testing::Test {
protected:
    void SetUp() override { RewardedAds::Reset(); }
    void TearDown() override { RewardedAds::Reset(); }
    ScopedEngine engine;
};

TEST_F(RewardedAdsTest, OnlyAddedNetworksArePresent)
{
    EXPECT_EQ(RewardedAds::Client(3), nullptr);
    RewardedAdClient& client = RewardedAds::AddClient(3);
    EXPECT_EQ(RewardedAds::Client(3), &client);
    EXPECT_EQ(&RewardedAds::AddClient(3), &client) << "kept";
    EXPECT_THROW(RewardedAds::AddClient(0), std::out_of_range);
    EXPECT_THROW(RewardedAds::AddClient(11), std::out_of_range);
    EXPECT_FALSE(client.IsInitialized());
    client.Initialize();
    EXPECT_TRUE(client.IsInitialized());
    EXPECT_EQ(RewardedAds::Mediation().Network(), RewardedAds::MediationNetwork);
}

TEST_F(RewardedAdsTest, LoadsAnswerOnTheGameClockAsScripted)
{
    struct Case {
        AdOutcome outcome;
        bool readyAfter;
    };
    for (const Case& c : {Case{AdOutcome::Complete, true}, Case{AdOutcome::Skip, false}, Case{AdOutcome::Fail, false},
             Case{AdOutcome::NoAnswer, false}}) {
        RewardedAds::Reset();
        RewardedAdClient& client = RewardedAds::AddClient(5);
        client.ScriptLoad(c.outcome, 2.0);
        client.Load();
        engine.Step(1.0);
        EXPECT_FALSE(client.IsReady());
        engine.StepFrames(3, 1.0);
        EXPECT_EQ(client.IsReady(), c.readyAfter);
        EXPECT_EQ(client.IsLoading(), c.outcome == AdOutcome::NoAnswer) << "a silent SDK never finishes";
    }
}

TEST_F(RewardedAdsTest, ShowsEndAsScriptedAndUseUpTheReadyAdvert)
{
    std::vector<std::string> notices;
    RewardedAds::Completed().AddListener([&](int n, const std::string& p) { notices.push_back("done " + std::to_string(n) + p); });
    RewardedAds::Skipped().AddListener([&](int n, const std::string& p) { notices.push_back("skip " + std::to_string(n) + p); });
    RewardedAdClient& client = RewardedAds::AddClient(4);
    EXPECT_FALSE(client.Show()) << "nothing loaded";

    client.SetReady(true);
    client.ScriptShow(AdOutcome::Complete, 3.0);
    EXPECT_TRUE(client.Show("a"));
    EXPECT_FALSE(client.IsReady());
    engine.Step(2.0);
    EXPECT_TRUE(notices.empty());
    engine.Step(1.5);
    EXPECT_EQ(notices, std::vector<std::string>{"done 4a"});

    client.SetReady(true);
    client.ScriptShow(AdOutcome::Skip);
    EXPECT_TRUE(client.Show());
    engine.Step();
    EXPECT_EQ(notices.back(), "skip 4");

    client.SetReady(true);
    client.ScriptShow(AdOutcome::Fail);
    EXPECT_FALSE(client.Show());
    client.SetReady(true);
    client.ScriptShow(AdOutcome::NoAnswer);
    EXPECT_TRUE(client.Show());
    engine.StepFrames(100, 1.0);
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_TRUE(client.IsShowing());
    EXPECT_EQ(client.ShowCount(), 3) << "a refused show is not counted";
}

}  // namespace
}  // namespace engine::services
