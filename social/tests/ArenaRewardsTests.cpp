// The arena's lasting choices against the dev server: a rating reward is
// recorded once and granted on the reward screen, and the defence loadout
// is chosen by default once and saved only when it changes.

#include "social/ArenaRewards.h"

#include "devserver/routes/UserDataRoutes.h"
#include "items/CurrencyKinds.h"
#include "playerdata/PlayerTables.h"
#include "social/tests/MailboxScreenFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Valdrenn::testing {
namespace {

// The threshold lookup is tested on plain data, while the other tests go through the player save
// and the dev server. A claim opens the reward screen, and its callback and the gold are checked
// after that screen is closed. The defence choice is held in the inventory, so the tests wait for
// saves to finish and then read the server's stored JSON instead of the client's copy.
TEST(ArenaRewardsThreshold, HighestThresholdAtOrBelowTheRating)
{
    // Only the keys matter, so the reward lists stay empty. The boundary is inclusive: 999 gives
    // 0, 1000 gives 1000.
    const std::map<std::int32_t, ArenaRewards::RewardList> rewards = {{2000, {}}, {1000, {}}};
    const std::pair<int, int> cases[] = {{0, 0}, {999, 0}, {1000, 1000}, {1999, 1000}, {2000, 2000}, {5000, 2000}};
    for (const auto& [rating, threshold] : cases) EXPECT_EQ(ArenaRewards::CurrentThreshold(rewards, rating), threshold) << rating;
    // With no entries the result is 0, the same as for a rating below the lowest key.
    EXPECT_EQ(ArenaRewards::CurrentThreshold({}, 1000), 0);
}

class ArenaRewardsTest : public MailboxScreenFixture {
protected:
    nlohmann::json StoredInventory()
    {
        const auto row = devserver::routes::GetPlayerTable(Server(), kUserId, "user_inventory");
        // A missing row and a row without data both give null JSON, so parsing is never tried on
        // an absent text.
        return row && row->Data ? nlohmann::json::parse(*row->Data) : nlohmann::json();
    }
};

TEST_F(ArenaRewardsTest, ARatingRewardIsRecordedOnceAndGrantedOnTheRewardScreen)
{
    const std::int32_t gold = Record()->Gold;
    int done = 0;
    ArenaRewards::ClaimRatingReward(1000, {std::make_shared<Valdrenn::Gold>(50)}, [&] { ++done; });
    ASSERT_TRUE(StepUntil([&] { return rewardScreen.open; }));
    ASSERT_FALSE(rewardScreen.titles.empty());
    EXPECT_EQ(rewardScreen.titles.back(), "Arena Reward - 1000");
    rewardScreen.Close();
    ASSERT_TRUE(StepUntil([&] { return done == 1; }));
    EXPECT_EQ(Record()->Gold, gold + 50);
    EXPECT_TRUE(ArenaRewards::Claimed(1000));
    EXPECT_FALSE(ArenaRewards::Claimed(2000));

    ArenaRewards::ClaimRatingReward(1000, {std::make_shared<Valdrenn::Gold>(50)});
    ASSERT_TRUE(StepUntil([&] { return rewardScreen.open; }));
    rewardScreen.Close();
    // The screen opens for the second claim as well, but the list of claimed thresholds must hold
    // 1000 a single time.
    EXPECT_EQ(Record()->ArenaClaimedEntries, (std::vector<std::int32_t>{1000})) << "recorded once";

    // The number of screens shown is kept so that the empty claim can be seen to open none,
    // besides leaving 2000 unclaimed.
    const std::size_t shown = rewardScreen.shown.size();
    ArenaRewards::ClaimRatingReward(2000, {});
    EXPECT_FALSE(ArenaRewards::Claimed(2000)) << "a row without rewards does nothing";
    EXPECT_EQ(rewardScreen.shown.size(), shown);
}

TEST_F(ArenaRewardsTest, TheDefenceLoadoutIsChosenOnceAndSavedOnChange)
{
    auto inventory = Save().Inventory().CurrentData()->GetData(true);
    inventory->CharacterLoadouts = nlohmann::ordered_json::array({{{"ln", "A"}}, {{"ln", "B"}}, {{"ln", "C"}}});
    // An unset choice is a state of its own, distinct from index 0, and it is what makes
    // EnsureChoice pick the first loadout.
    inventory->ArenaDefenseLoadout.reset();
    Save().Inventory().CurrentData()->SaveData(inventory);
    SaveAndWait();
    EXPECT_EQ(ArenaDefence::LoadoutOptions(),
        (std::vector<std::string>{"[Loadout 1] A", "[Loadout 2] B", "[Loadout 3] C"}));

    EXPECT_EQ(ArenaDefence::EnsureChoice(), 0) << "a player who never chose defends with the first";
    WaitForSaves();
    // The fallback of -1 stands for a missing key. Reading 0 therefore proves that the default was
    // really written and not just assumed.
    EXPECT_EQ(StoredInventory().value("defal", -1), 0) << "saved on the first opening";
    EXPECT_FALSE(ArenaDefence::Choose(0)) << "no change, no save";
    EXPECT_TRUE(ArenaDefence::Choose(2));
    WaitForSaves();
    EXPECT_EQ(StoredInventory().value("defal", -1), 2);
    // An existing choice is returned as it is; EnsureChoice must not put it back to the first
    // loadout.
    EXPECT_EQ(ArenaDefence::EnsureChoice(), 2);
}

}  // namespace
}  // namespace Valdrenn::testing
