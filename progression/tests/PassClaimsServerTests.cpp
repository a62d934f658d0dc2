// The pass claims over the dev server: the golden pass bought with premium
// currency, claims on both tracks, claim-all, a tier skip and the restart,
// read back by a fresh load; and the level bar of a season without tiers.
#include "playerdata/tests/PlayerDataFixture.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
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

class CountGrants final : public IRewardScreen {
public:
    void Present(const RewardClaimSettings& settings, const DropList& merged, std::function<void()> closed) override
    {
        titles.push_back(settings.Title.value_or(""));
        drops += static_cast<int>(merged.size());
        if (closed) closed();
    }
    void AnimateExperience(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void ShowBonusRewards(const DropList&) override {}
    std::vector<std::string> titles;
    int drops = 0;
};

std::shared_ptr<Gold> GoldOf(std::int32_t value)
{
    auto gold = std::make_shared<Gold>();
    gold->Value = value;
    return gold;
}

class PassServer : public PlayerDataFixture {
protected:
    static DateTime Start() { return DateTime(2026, 12, 29, 10, 0, 0, engine::DateTimeKind::Utc); }

    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        clock = std::make_shared<engine::ManualDeviceClock>(Start());
        clockScope = std::make_unique<engine::DeviceClock::Scope>(clock);
        ::VelkoTime::CalculateTimeDifference(Start());
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        ASSERT_NE(manager, nullptr);
        quests = manager->QuestManager();
        quests->RequiredPassPointsPerReward = 100;
        auto season = std::make_shared<PassSeason>();
        season->Season = 4;
        season->TimeRange = std::make_shared<DateTimeRange>();
        season->TimeRange->WithYear = true;
        season->TimeRange->SetTimeStart(DateTime(2026, 12, 1, engine::DateTimeKind::Utc));
        season->TimeRange->SetTimeEnd(DateTime(2027, 2, 1, engine::DateTimeKind::Utc));
        // Five tiers (max tier 4); tier 2 of the free track has no reward.
        season->FreePassRewards = {GoldOf(1), GoldOf(2), nullptr, GoldOf(4), GoldOf(5)};
        season->GoldenPassRewards = {GoldOf(10), GoldOf(20), GoldOf(30), GoldOf(40), GoldOf(50)};
        quests->PassSeasons = {season};
        auto pass = std::make_shared<ShopProductData>();
        pass->ProductName = "Golden pass";
        pass->Currency = std::make_shared<MutatedCoin>(50);
        quests->SlayerPassShopProduct = pass;
        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
    }

    void TearDown() override
    {
        clockScope.reset();
        PlayerDataFixture::TearDown();
    }

    void Reload()
    {
        WaitForSaves();
        PlayerSaveData::DestroyInstance();
        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
    }

    std::shared_ptr<engine::ManualDeviceClock> clock;
    std::unique_ptr<engine::DeviceClock::Scope> clockScope;
    GameDataManager* manager = nullptr;
    std::shared_ptr<QuestManagerData> quests;
    CountGrants screen;
};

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
    std::sort(free.begin(), free.end());
    std::sort(gold.begin(), gold.end());
    EXPECT_EQ(free, (Ints{0, 1, 2, 3}));
    EXPECT_EQ(gold, (Ints{0, 1, 2, 3}));
    EXPECT_EQ(PassClaims::ClaimAll(), 0) << "nothing left below the tier";
}

TEST_F(PassServer, RestartLocksTheGoldenTrackAgainButKeepsItOnceOwned)
{
    VelkoCore::ScopedSeam<IRewardScreen> rewardScope(screen);
    PassClaims::Unlock();
    Record()->SlayerPassProgression = 400;
    ASSERT_TRUE(PassClaims::Restart());
    Reload();
    const std::shared_ptr<UserDataSaveData> user = Record();
    EXPECT_FALSE(user->SlayerPassUnlocked);
    EXPECT_TRUE(user->SlayerPassUnlockedAnyTime);
    EXPECT_EQ(user->SlayerPassProgression, 0);
    EXPECT_FALSE(PassClaims::Claim(PassTrack::Golden, 0));
}

}  // namespace
}  // namespace Valdrenn::testing
