// The summon banner rotation of the crafting record: the period index, the
// rotation over the pullable entries and the fallback list.

#include "app/gamedata/GameDataRecords.h"
#include "framework/TimeUtility.h"
#include "items/Blueprint.h"
#include "items/DropKinds.h"
#include "items/tests/ItemsTestSupport.h"
#include "platform/engine/Debug.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

// Fixes the kind to UTC so that the expected reset times do not depend on the machine's time zone.
DateTime Utc(int y, int mo, int d, int h = 0) { return DateTime(y, mo, d, h, 0, 0, DateTimeKind::Utc); }

// Prepares a crafting record with a seven-day period and one blueprint with a stack limit, plus a
// player record whose blueprint counts the tests can change.
class SummonBanner : public LiveItemData {
protected:
    void SetUp() override
    {
        LiveItemData::SetUp();
        craft = manager->CraftManager();
        ASSERT_NE(craft, nullptr);
        craft->NextIndexInXDays = 7;
        auto blueprint = std::make_shared<Blueprint>();
        blueprint->InternalBlueprintId = 31;
        blueprint->Rarity = Rarities::Epic;
        // Blueprint 31 is Epic and the limit for Epic is 2, so a player who holds two of them no
        // longer gets it from the filtered list.
        craft->DefaultBlueprints = {blueprint};
        craft->MaxBlueprintStackByRarity = {{Rarities::Epic, 2}};
        // Kept as a member because the table shares this object: a test that edits the counts
        // later changes what the banner code sees.
        record = std::make_shared<UserCraftSaveData>();
        auto table = std::make_shared<UserCraftDB>();
        table->SaveData(record);
        PlayerSaveData::Instance().Craft().SetCurrentData(table);
    }
    // Drops the player singleton, so the crafting record does not carry over into the next test.
    void TearDown() override { PlayerSaveData::DestroyInstance(); }

    // The amount serves as a label by which a test recognises the chosen entry.
    static CraftManagerData::BannerReward Xp(std::int32_t amount, std::int32_t target)
    {
        auto xp = std::make_shared<XpDrop>();
        xp->Amount = amount;
        return {xp, target};
    }
    static CraftManagerData::BannerReward BlueprintReward(std::int32_t id, std::int32_t target)
    {
        auto drop = std::make_shared<BlueprintDrop>();
        drop->BlueprintId = VelkoBlueprintId(id);
        return {drop, target};
    }
    // The XpDrop amount of the reward, -1 for a blueprint, 0 for none.
    std::int32_t RewardAt(DateTime now, std::int32_t banner, std::int32_t offset = 0)
    {
        std::optional<CraftManagerData::BannerReward> reward;
        std::optional<DateTime> reset;
        std::int32_t week = 0;
        craft->GetCurrentBannerAt(now, banner, reward, reset, week, offset);
        if (!reward) return 0;
        if (auto* xp = dynamic_cast<XpDrop*>(reward->Key.get())) return xp->Amount;
        return -1;
    }

    std::shared_ptr<CraftManagerData> craft;
    std::shared_ptr<UserCraftSaveData> record;
};

TEST_F(SummonBanner, ThePeriodIndexAndOffsetsTurnTheRotation)
{
    craft->SummonBannerDropListByBannerIds[2] = {Xp(10, 5), Xp(20, 5), Xp(30, 5)};
    // 2021-01-01 is period 0, the next 7 days (its end included) period 1.
    struct Case {
        const char* what;
        DateTime now;
        std::int32_t bannerOffset, indexOffset, week, amount;
        // The period is the days since 2021-01-01 divided by 7 and rounded up: 2 days give 1,
        // exactly 7 still 1, one hour more 2. The entry is the period plus both offsets, modulo 3,
        // brought into 0 to 2: for 1 - 5 = -4 that is entry 2, amount 30.
        DateTime reset;
    } const cases[] = {
        {"the reference date", Utc(2021, 1, 1), 0, 0, 0, 10, Utc(2021, 1, 1)},
        {"first period", Utc(2021, 1, 3), 0, 0, 1, 20, Utc(2021, 1, 8)},
        {"a time exactly on a reset ends that period", Utc(2021, 1, 8), 0, 0, 1, 20, Utc(2021, 1, 8)},
        {"second period", Utc(2021, 1, 8, 1), 0, 0, 2, 30, Utc(2021, 1, 15)},
        {"third period wraps round", Utc(2021, 1, 15, 1), 0, 0, 3, 10, Utc(2021, 1, 22)},
        {"the record's offset moves the week index", Utc(2021, 1, 3), 4, 0, 5, 30, Utc(2021, 1, 8)},
        {"the player's offset moves the entry only", Utc(2021, 1, 3), 0, 1, 1, 30, Utc(2021, 1, 8)},
        {"a negative offset still picks inside the list", Utc(2021, 1, 3), -5, 0, -4, 30, Utc(2021, 1, 8)},
    };
    for (const Case& c : cases) {
        craft->SummonBannerOffset = c.bannerOffset;
        std::optional<CraftManagerData::BannerReward> reward;
        std::optional<DateTime> reset;
        // A value that no case expects, so a call that leaves the week unwritten is noticed.
        std::int32_t week = -99;
        craft->GetCurrentBannerAt(c.now, 2, reward, reset, week, c.indexOffset);
        EXPECT_EQ(week, c.week) << c.what;
        ASSERT_TRUE(reward.has_value()) << c.what;
        EXPECT_EQ(dynamic_cast<XpDrop&>(*reward->Key).Amount, c.amount) << c.what;
        EXPECT_EQ(reward->Value, 5) << c.what;
        ASSERT_TRUE(reset.has_value()) << c.what;
        EXPECT_EQ(reset->Ticks(), c.reset.Ticks()) << c.what;
    }
}

TEST_F(SummonBanner, BlueprintsAtTheirStackLimitAreSkippedThenTheFallbackListServes)
{
    const DateTime now = Utc(2021, 1, 3);  // period 1
    // The same blueprint sits on both sides of the experience entry, so filtering it changes the
    // list length and with it the modulus.
    craft->SummonBannerDropListByBannerIds[0] = {BlueprintReward(31, 3), Xp(20, 3), BlueprintReward(31, 3)};
    EXPECT_EQ(RewardAt(now, 0), 20) << "all three pass: entry 1";

    // Two held copies reach the limit of 2, so one entry is left, and 1 modulo 1 as well as 2
    // modulo 1 both lead to entry 0.
    record->CraftBlueprintList = std::vector<UserCraftSaveData::BlueprintCount>{{31, 2}};
    EXPECT_EQ(RewardAt(now, 0), 20) << "only the experience entry passes";
    EXPECT_EQ(RewardAt(now, 0, 1), 20);

    // Blueprint 31 is at its limit and 99 is not among the default blueprints, so neither passes.
    craft->SummonBannerDropListByBannerIds[0] = {BlueprintReward(31, 3), BlueprintReward(99, 3)};
    EXPECT_EQ(RewardAt(now, 0), 0) << "nothing passes and there is no fallback list";
    // The key -1 holds the fallback list, consulted only when filtering leaves nothing of the
    // banner's own list.
    craft->SummonBannerDropListByBannerIds[-1] = {};
    EXPECT_EQ(RewardAt(now, 0), 0) << "an empty fallback list gives nothing";
    // The full blueprint 31 stays in this list: 1 modulo 2 gives the experience entry, and with an
    // offset of 1, 2 modulo 2 gives the blueprint.
    craft->SummonBannerDropListByBannerIds[-1] = {BlueprintReward(31, 1), Xp(70, 1)};
    EXPECT_EQ(RewardAt(now, 0), 70) << "the fallback list is taken unfiltered: entry 1";
    EXPECT_EQ(RewardAt(now, 0, 1), -1) << "entry 2 of 2 wraps to the blueprint";

    EXPECT_EQ(RewardAt(now, 5), 0) << "a banner without a list has no reward, fallback or not";
}

TEST_F(SummonBanner, APeriodOrTargetOfZeroOrLessGivesNoRewardAndNoResetTime)
{
    engine::LogCapture log;
    craft->SummonBannerDropListByBannerIds[1] = {Xp(10, 1), Xp(20, 1)};
    craft->SummonBannerDropListByBannerIds[2] = {Xp(30, 0), Xp(40, -5)};
    struct Case {
        const char* what;
        std::int32_t days;
        std::int32_t banner;
    };
    const Case cases[] = {{"a period of 0 days", 0, 1}, {"a negative period", -3, 1}, {"a target of 0", 7, 2},
                          {"a negative target", 7, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        craft->NextIndexInXDays = c.days;
        // Reward and reset time start out filled, so the checks show that the call clears them and
        // does not merely leave them alone.
        std::optional<CraftManagerData::BannerReward> reward = Xp(1, 1);
        std::optional<DateTime> reset = Utc(2030, 1, 1);
        std::int32_t week = 0;
        craft->GetCurrentBannerAt(Utc(2024, 2, 2), c.banner, reward, reset, week, c.banner == 2 ? 1 : 0);
        EXPECT_FALSE(reward.has_value());
        // Only an unusable period rules out a reset time; with a bad target the period is still 7
        // days, and the reset time is not checked.
        if (c.days < 1) {
            EXPECT_FALSE(reset.has_value());
        }
    }
    // One error per call, so the four cases add up to 4.
    EXPECT_EQ(log.Count(engine::LogType::Error, "offers no reward"), 4);
}

}  // namespace
}  // namespace Valdrenn::testing
