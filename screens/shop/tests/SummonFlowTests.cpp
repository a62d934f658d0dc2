// The summon flow's rules over the user record and the server clock: free
// and advert offers over dates (daily reset, the rolling week, limits
// reached, bad ticks), what a taken free summon records, banner progress
// and the best rarity of a roll.
#include "screens/shop/tests/ShopFixture.h"

#include "items/Blueprint.h"
#include "items/DropKinds.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "online/AdNetwork.h"
#include "platform/services/RewardedAds.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/summon/SummonFlow.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using engine::services::RewardedAds;
constexpr auto Daily = ProductResetTimeType::Daily;
constexpr auto Weekly = ProductResetTimeType::Weekly;

// Puts the user record at a point where nothing needs resetting and offers one ready advert
// client. The limits are two daily adverts and one weekly advert, the weekly summon giving 5
// chests. Tests move the server clock or edit the record, call the SummonFlow functions and read
// the result back from the same record, which those functions change in place.
class SummonFlowTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // The advert clients are static state that outlasts a test, so they are cleared here and
        // again in TearDown.
        RewardedAds::Reset();
        Game().AdMobMediationEnabled = false;
        advertClient = &RewardedAds::AddClient(static_cast<int>(AdNetwork::AppLovin));
        advertClient->Initialize();
        advertClient->SetReady(true);
        Game().DailySummonAdWatchAmount = 2;
        Game().WeeklySummonAdWatchAmount = 1;
        Game().WeeklySummonAmount = 5;
        // This tick is the moment the next free summon falls due, not the time of the last one.
        // Set to the present, it makes the summon available at once.
        user->DailyFreeSummonTick = Start().Ticks();
        // The last watch times hold the start of a day, so a later date and not a later hour is
        // what brings a reset.
        user->AdDailySummonLastWatchTime = Start().Date().Ticks();
        user->AdWeeklySummonLastWatchTime = Start().Date().Ticks();
    }
    void TearDown() override
    {
        RewardedAds::Reset();
        ShopFixture::TearDown();
    }
    engine::services::RewardedAdClient* advertClient = nullptr;

    static std::shared_ptr<ItemData> Item(Rarities rarity)
    {
        auto item = std::make_shared<ItemData>();
        item->Rarity = rarity;
        return item;
    }
};

TEST_F(SummonFlowTest, TheDailyFreeSummonIsDueADayAfterTheLastOne)
{
    EXPECT_TRUE(SummonFlow::FreeSummonAvailable(Daily, false));
    SummonFlow::RecordFreeSummon(Daily, false);
    // Taking the summon moves the due moment to one full day from now.
    EXPECT_EQ(user->DailyFreeSummonTick, Start().AddDays(1).Ticks());
    EXPECT_TRUE(userTable->IsDirty);
    // Midnight has passed but an hour of the full day is still missing; unlike the advert counts,
    // this offer does not follow the calendar day.
    SetServerTime(Start().AddHours(23));
    EXPECT_FALSE(SummonFlow::FreeSummonAvailable(Daily, false)) << "not at midnight";
    // The due moment itself already counts as due.
    SetServerTime(Start().AddDays(1));
    EXPECT_TRUE(SummonFlow::FreeSummonAvailable(Daily, false));
    // Ticks outside the date range count as due; a weekly free summon never is.
    for (const std::int64_t bad : {std::int64_t{-5}, INT64_MAX}) {
        user->DailyFreeSummonTick = bad;
        EXPECT_TRUE(SummonFlow::FreeSummonAvailable(Daily, false));
    }
    EXPECT_FALSE(SummonFlow::FreeSummonAvailable(Weekly, false));
    EXPECT_FALSE(SummonFlow::FreeSummonAvailable(ProductResetTimeType::Monthly, true));
}

TEST_F(SummonFlowTest, AdvertOffersFollowTheirLimitsAndResets)
{
    // The last two fields are the counts expected after the offers were asked for, because asking
    // also writes a due reset into the record.
    struct Case {
        const char* what;
        int dailyWatched, weeklyWatched;
        int serverDaysLater;
        int lastWeeklyDaysAgo;
        bool daily, weekly;
        int dailyAfter, weeklyAfter;
    };
    // For "a new day", the daily count of 2 was last raised the day before and drops to 0, while
    // the weekly count of 1 is a day old and still blocks at its limit of 1. The week rolls from
    // the last watch: 6 days keep the count and 7 clear it. Negative counts are treated as 0 but
    // stay stored as they are.
    const Case cases[] = {
        {"fresh", 0, 0, 0, 0, true, true, 0, 0},
        {"daily limit reached", 2, 0, 0, 0, false, true, 2, 0},
        {"weekly limit reached", 0, 1, 0, 0, true, false, 0, 1},
        {"a new day resets the daily count", 2, 1, 1, 1, true, false, 0, 1},
        {"six days into the week keep it", 0, 1, 0, 6, true, false, 0, 1},
        {"the seventh day resets the week", 0, 1, 0, 7, true, true, 0, 0},
        {"negative counts count 0", -4, -4, 0, 0, true, true, -4, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::DateTime now = Start().AddDays(c.serverDaysLater);
        SetServerTime(now);
        user->AdDailySummonWatchAmount = c.dailyWatched;
        user->AdWeeklySummonWatchAmount = c.weeklyWatched;
        // The daily time stays at the start date, so serverDaysLater alone decides whether a new
        // day has begun. The weekly time is counted back from the case's own date, which keeps the
        // two resets independent.
        user->AdDailySummonLastWatchTime = Start().Date().Ticks();
        user->AdWeeklySummonLastWatchTime = now.Date().AddDays(-c.lastWeeklyDaysAgo).Ticks();
        // Both offers are asked for before the counts are read, since it is the asking that
        // applies the resets.
        EXPECT_EQ(SummonFlow::FreeSummonAvailable(Daily, true), c.daily);
        EXPECT_EQ(SummonFlow::FreeSummonAvailable(Weekly, true), c.weekly);
        EXPECT_EQ(user->AdDailySummonWatchAmount, c.dailyAfter);
        EXPECT_EQ(user->AdWeeklySummonWatchAmount, c.weeklyAfter);
    }
    // No advert to show, a weekly summon of no chests, or a running tutorial: no offer.
    user->AdWeeklySummonWatchAmount = 0;
    // With the count just cleared, an empty weekly summon is the one reason left to refuse.
    // Likewise the daily count is still -4 from the last case, below its limit, so the refusal
    // after it comes from the missing advert.
    Game().WeeklySummonAmount = 0;
    EXPECT_FALSE(SummonFlow::FreeSummonAvailable(Weekly, true));
    advertClient->SetReady(false);
    EXPECT_FALSE(SummonFlow::FreeSummonAvailable(Daily, true));
}

TEST_F(SummonFlowTest, ATakenAdvertSummonCountsAndSetsItsLimitTickAtTheLimit)
{
    SummonFlow::RecordFreeSummon(Daily, true);
    EXPECT_EQ(user->AdDailySummonWatchAmount, 1);
    // Below the limit just the count moves; the tick is written when the second summon reaches the
    // limit of 2.
    EXPECT_EQ(user->AdDailySummonTick, 0);
    SummonFlow::RecordFreeSummon(Daily, true);
    EXPECT_EQ(user->AdDailySummonWatchAmount, 2);
    EXPECT_EQ(user->AdDailySummonTick, Start().AddDays(1).Ticks());
    EXPECT_FALSE(SummonFlow::FreeSummonAvailable(Daily, true));
    SummonFlow::RecordFreeSummon(Weekly, true);
    EXPECT_EQ(user->AdWeeklySummonWatchAmount, 1);
    // The weekly limit is 1, so the first summon already reaches it and sets the tick, seven days
    // ahead.
    EXPECT_EQ(user->AdWeeklySummonTick, Start().AddDays(7).Ticks());
}

TEST_F(SummonFlowTest, BannerProgressPaysOnceAndKeepsTheSurplus)
{
    std::shared_ptr<CraftManagerData> design = manager->CraftManager();
    design->SummonBannerKeyValue = {{SummonChestType::Common, 10}};
    auto xp = std::make_shared<XpDrop>();
    // The second value is the points needed for the reward: at 10 points for each Common key, 3
    // keys are enough for 25.
    const SummonFlow::BannerReward reward{xp, 25};
    UserDataSaveData& record = *user;
    // 3 keys: 30 points, one reward, 5 left (a negative start counts 0);
    // the short lists are padded to the banner.
    record.SummonBannerCurrentValue = std::vector<std::int32_t>{0, -3};
    EXPECT_EQ(SummonFlow::AddBannerProgress(record, *design, 1, reward, SummonChestType::Common, 3), xp);
    EXPECT_EQ((*record.SummonBannerCurrentValue)[1], 5);
    EXPECT_EQ(record.SummonBannerOffsetIndex->size(), 2u);
    // Completing the banner leaves the offset alone as long as SummonBannerOffsetIndexOnComplete
    // has not been turned on.
    EXPECT_EQ((*record.SummonBannerOffsetIndex)[1], 0);
    // Passing the threshold twice in one summon still pays once.
    design->SummonBannerOffsetIndexOnComplete = true;
    EXPECT_EQ(SummonFlow::AddBannerProgress(record, *design, 1, reward, SummonChestType::Common, 6), xp);
    // The 5 left over plus 60 make 65, and one payment of 25 leaves 40. That is still above the
    // target and stays in the record.
    EXPECT_EQ((*record.SummonBannerCurrentValue)[1], 40);
    EXPECT_EQ((*record.SummonBannerOffsetIndex)[1], 1);
    // A kind without points, no reward, or a target of 0: nothing moves.
    EXPECT_EQ(SummonFlow::AddBannerProgress(record, *design, 1, reward, SummonChestType::Ancient, 3), nullptr);
    EXPECT_EQ(SummonFlow::AddBannerProgress(record, *design, 1, std::nullopt, SummonChestType::Common, 3), nullptr);
    EXPECT_EQ(SummonFlow::AddBannerProgress(record, *design, 1, SummonFlow::BannerReward{xp, 0},
                                            SummonChestType::Common, 3), nullptr);
    // The stored 40 would already cover the 25, so a refused call neither adds points nor pays out
    // what has been saved up.
    EXPECT_EQ((*record.SummonBannerCurrentValue)[1], 40);
}

TEST_F(SummonFlowTest, TheBestRarityOfARoll)
{
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->Rarity = Rarities::Legendary;
    // Common is the floor, both for an empty roll and for drops that have no rarity of their own.
    EXPECT_EQ(SummonFlow::BestRarity({}), Rarities::Common);
    EXPECT_EQ(SummonFlow::BestRarity({std::make_shared<XpDrop>()}), Rarities::Common);
    // The highest rarity wins wherever it stands in the list; here it is neither first nor last.
    EXPECT_EQ(SummonFlow::BestRarity({Item(Rarities::Rare), Item(Rarities::Epic), std::make_shared<XpDrop>()}),
              Rarities::Epic);
    // A blueprint's rarity counts just as an item's does.
    EXPECT_EQ(SummonFlow::BestRarity({Item(Rarities::Rare), blueprint}), Rarities::Legendary);
}

// A pet or skin whose record is missing shows as Epic, and the chest and
// its sound take it as Epic too.
TEST_F(SummonFlowTest, APetOrSkinWithoutItsRecordCountsAsEpic)
{
    auto pet = std::make_shared<PetDrop>();
    pet->PetId = 991;
    auto skin = std::make_shared<SkinDrop>();
    skin->SkinId = 992;
    EXPECT_EQ(SummonFlow::BestRarity({Item(Rarities::Rare), pet}), Rarities::Epic);
    EXPECT_EQ(SummonFlow::BestRarity({skin}), Rarities::Epic);
    // Epic stands in as the drop's own rarity and does not override the others, so a Legendary
    // item still wins.
    EXPECT_EQ(SummonFlow::BestRarity({Item(Rarities::Legendary), pet, skin}), Rarities::Legendary);
}

}  // namespace
}  // namespace Valdrenn::testing
