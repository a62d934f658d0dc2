// The pass claims over the dev server: the golden pass bought with premium
// currency, claims on both tracks, claim-all, a tier skip and the restart,
// read back by a fresh load; and the level bar of a season without tiers.
#include "progression/tests/ProgressionServerFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassClaims.h"
#include "progression/pass/PassSeason.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardServices.h"
#include "screens/shop/ShopProductData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using engine::DateTime;
using Ints = std::vector<std::int32_t>;

// Runs the pass claims on a signed-in player's record, with no pass screen involved, and reads the
// result back after a reload. Clock and design data are set before the season is built, and the
// season before sign-in, so the player signs in to a running season 4. The tests write progress
// points straight into the record, call PassClaims, and use `screen` to see which grants were
// presented.
class PassServer : public ProgressionServerFixture {
protected:
    void SetUp() override
    {
        ProgressionServerFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(SetUpClockAndDesignData());
        quests = manager->QuestManager();
        SetUpFiveTierSeason(*quests);
        ASSERT_NO_FATAL_FAILURE(SignIn());
    }

    std::shared_ptr<QuestManagerData> quests;
    RecordedGrants screen;
};

// The bar is tier divided by tiers, so 1 of 4 gives 0.25. A tier count of zero or below reads as
// full instead of being a divisor.
TEST(PassLevelBar, SeasonWithoutTiersReadsFull)
{
    const struct {
        std::int32_t tier, tiers;
        float expected;
    } cases[] = {{0, 0, 1.0f}, {0, 4, 0.0f}, {1, 4, 0.25f}, {4, 4, 1.0f}, {3, -1, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(PassClaims::LevelBarValue(c.tier, c.tiers), c.expected) << c.tier << "/" << c.tiers;
    }
}

TEST_F(PassServer, GoldenPassBoughtWithPremiumCurrencyThenBothTracksClaimedAndReadBack)
{
    VelkoCore::ScopedSeam<IRewardScreen> rewardScope(screen);
    ASSERT_EQ(Record()->SlayerPassSeason, 4);
    Record()->SlayerPassProgression = 150;  // tier 1, half way to 2
    EXPECT_FALSE(PassClaims::Claim(PassTrack::Golden, 0)) << "the golden track is locked";

    // The premium price pays; the purchase report unlocks the pass.
    const engine::EventSubscription watch = PassClaims::WatchPurchases();
    Save().MutatedCoin().Add(80);
    bool paid = false;
    // `paid` is checked with no frame stepped in between, so the callback must run before
    // TryConsume returns.
    Save().TryConsume(quests->SlayerPassShopProduct.get(), 0, [&] {
        paid = true;
        Save().InvokePurchaseData(*quests->SlayerPassShopProduct);
    });
    ASSERT_TRUE(paid);
    EXPECT_TRUE(Record()->SlayerPassUnlocked);
    EXPECT_TRUE(Record()->SlayerPassUnlockedAnyTime);

    EXPECT_TRUE(PassClaims::Claim(PassTrack::Free, 1));
    EXPECT_FALSE(PassClaims::Claim(PassTrack::Free, 1)) << "collected";
    EXPECT_FALSE(PassClaims::Claim(PassTrack::Free, 3)) << "not reached";
    EXPECT_TRUE(PassClaims::Claim(PassTrack::Golden, 1));
    engine->StepFrames(5, 0.0);
    ASSERT_FALSE(screen.titles.empty());
    EXPECT_EQ(screen.titles.back(), "Pass Reward");

    // Two tiers skipped from 150 points keep the partial tier: 350, tier 3.
    EXPECT_EQ(PassClaims::MaxSkip(), 3);
    PassClaims::SkipTiers(2);
    EXPECT_EQ(Record()->SlayerPassProgression, 350);
    EXPECT_EQ(Save().GetCurrentPassLevel(), 3);
    // Tiers 0 to 3 on two tracks make 8, less the two tier 1 claims above. A tier without a reward
    // still counts and is recorded as collected.
    EXPECT_EQ(PassClaims::ClaimAll(), 6) << "free 0, 2 (empty), 3; golden 0, 2, 3";
    engine->StepFrames(5, 0.0);
    ASSERT_FALSE(screen.titles.empty());
    EXPECT_EQ(screen.titles.back(), "Pass Rewards");

    Reload();
    const std::shared_ptr<UserDataSaveData> user = Record();
    EXPECT_TRUE(user->SlayerPassUnlocked);
    EXPECT_EQ(user->SlayerPassProgression, 350);
    std::vector<std::int32_t> free = user->SlayerPassCollectedFreeRewards.value_or(Ints{});
    std::vector<std::int32_t> gold = user->SlayerPassCollectedGoldRewards.value_or(Ints{});
    // Tier 1 was claimed before tier 0, so the stored order is not ascending; only the contents
    // matter here.
    std::sort(free.begin(), free.end());
    std::sort(gold.begin(), gold.end());
    EXPECT_EQ(free, (Ints{0, 1, 2, 3}));
    EXPECT_EQ(gold, (Ints{0, 1, 2, 3}));
    // Tier 4 is still unclaimed, but 350 points do not reach it.
    EXPECT_EQ(PassClaims::ClaimAll(), 0) << "nothing left below the tier";
}

TEST_F(PassServer, RestartLocksTheGoldenTrackAgainButKeepsItOnceOwned)
{
    VelkoCore::ScopedSeam<IRewardScreen> rewardScope(screen);
    // Unlocks directly, without a purchase, so that the restart has a golden track to lock.
    PassClaims::Unlock();
    Record()->SlayerPassProgression = 400;
    ASSERT_TRUE(PassClaims::Restart());
    Reload();
    const std::shared_ptr<UserDataSaveData> user = Record();
    EXPECT_FALSE(user->SlayerPassUnlocked);
    // This flag outlives the restart, while the unlock and the points are cleared.
    EXPECT_TRUE(user->SlayerPassUnlockedAnyTime);
    EXPECT_EQ(user->SlayerPassProgression, 0);
    EXPECT_FALSE(PassClaims::Claim(PassTrack::Golden, 0));
}

}  // namespace
}  // namespace Valdrenn::testing
