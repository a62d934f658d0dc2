// Story and account progress: chapters, cleared floors, the daily login,
// the vendor refresh, artifacts, the repeat count and the arena unlock.

#include "playerdata/tests/PlayerRulesFixture.h"

#include "dimensions/DimensionIds.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoTime.h"
#include "items/Artifact.h"
#include "items/CurrencyKinds.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using Json = engine::serializer::Json;

// Runs the progress rules through Save() and checks the stored record together with its side
// effects: the dirty flag, the save requests, the log and the events. A test first shapes its
// input, writing the player's record through User() or Quests() and the design data through
// Game(), services or the quest manager. It then calls one rule and reads the same record back.
// Where a test asks whether the rule itself marked a table for saving, it clears the dirty flag
// just before the call. Rules tied to the calendar are moved on with JumpServerClock.
class StoryProgress : public PlayerRulesFixture {
protected:
    // Both pointers are followed without a check, so the daily quest table must be loaded and
    // cached before a test calls this.
    UserDailyQuestSaveData& Quests() { return *Save().DailyQuest().CurrentData()->Cached; }
    VelkoDimensionStageId Stage(std::int32_t id)
    {
        VelkoDimensionStageId stage;
        stage.DimensionStageId = id;
        return stage;
    }
};

TEST_F(StoryProgress, ChaptersAdvanceUpToTheLast)
{
    VelkoCore::testing::ScopedRecording log;
    struct Case {
        const char* what;
        std::int32_t chapters;
        std::int32_t current;
        std::int32_t after;
        const char* message;
        bool stored;
    };
    // Chapters count from 0, so five chapters end at 4 and a player on 4 stays there. A stored
    // chapter past the end is pulled back: with three chapters, 6 becomes 2, which is logged and
    // stored like an advance.
    const Case cases[] = {
        {"the next chapter", 5, 1, 2, "Advanced to chapter 2 from 1", true},
        {"from the last chapter", 5, 4, 4, "No chapter to advance to. Current chapter is 4", false},
        {"fewer chapters than stored", 3, 6, 2, "Advanced to chapter 2 from 6", true},
        {"no chapters at all", 0, 0, 0, "No chapter to advance to. Current chapter is 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.chapters = c.chapters;
        User().CurrentChapter = c.current;
        // Without this the flag set by the first case would still be up in the second, which
        // expects no store.
        Save().UserData_()->SetDirty(false);
        log->Clear();
        Save().AdvanceChapter();
        EXPECT_EQ(User().CurrentChapter, c.after);
        EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, c.message), 1);
        EXPECT_EQ(Save().UserData_()->GetDirty(), c.stored);
    }
}

TEST_F(StoryProgress, ClearedFloors)
{
    EXPECT_FALSE(Save().HasCleared(Stage(4), 1)) << "nothing cleared";
    // One entry per stage, where f is the highest floor cleared: stage 4 with f 5 counts floors 3
    // and 5 as cleared but not 6. A stage without an entry, such as 9, has nothing cleared.
    User().StageCleared = Json::parse(R"([{"s": 4, "f": 5}, {"s": 7, "f": 2}])");
    struct Case {
        std::int32_t stage;
        std::int32_t floor;
        bool cleared;
    };
    for (const Case& c : {Case{4, 3, true}, Case{4, 5, true}, Case{4, 6, false}, Case{7, 3, false}, Case{9, 1, false}}) {
        EXPECT_EQ(Save().HasCleared(Stage(c.stage), c.floor), c.cleared) << c.stage << " floor " << c.floor;
    }
}

TEST_F(StoryProgress, DailyLoginsOfAMonth)
{
    auto quests = manager->QuestManager();
    quests->DailyLoginRewards.clear();  // five login days in place of the built-in month
    for (int i = 0; i < 5; ++i) {
        auto gold = std::make_shared<Gold>();
        // The values 100 to 104 show which day's reward was handed out.
        gold->Value = 100 + i;
        quests->DailyLoginRewards.push_back(gold);
    }
    auto fill = std::make_shared<Scrap>();
    quests->DailyLoginFillReward = fill;
    // A list of last month that must be dropped.
    Quests().DailyLoginTimes = Json::array({engine::serializer::ToJson(engine::DateTime(2026, 2, 27, engine::DateTimeKind::Utc))});

    std::int32_t count = -1;
    std::shared_ptr<IDropable> reward;
    for (int day = 0; day < 6; ++day) {
        SCOPED_TRACE(day);
        ASSERT_TRUE(Save().TryRegisterDailyLogin(count, reward));
        // A count of 1 on the first pass also proves that the February entry was dropped; had it
        // been kept, the count would start at 2.
        EXPECT_EQ(count, day + 1);
        if (day < 5) {
            ASSERT_NE(dynamic_cast<Gold*>(reward.get()), nullptr);
            EXPECT_EQ(static_cast<Gold*>(reward.get())->Value, 100 + day);
        } else {
            EXPECT_EQ(reward, fill) << "beyond the configured rewards";
        }
        // The variable still holds the reward of the first call, so the null below shows that a
        // refused call resets it, while the count stays at today's number.
        EXPECT_FALSE(Save().TryRegisterDailyLogin(count, reward)) << "a second call the same day";
        EXPECT_EQ(count, day + 1);
        EXPECT_EQ(reward, nullptr);
        JumpServerClock(engine::TimeSpan::FromDays(1));
    }
    EXPECT_TRUE(Save().DailyQuest().CurrentData()->GetDirty());
    EXPECT_EQ(engine::serializer::FromJson<engine::DateTime>(*Quests().DailyLoginFirstDayOfMonth).Ticks(),
        engine::DateTime(2026, 3, 1, engine::DateTimeKind::Utc).Ticks());
}

// The login grid's road: the hub only prepares the day (nothing written),
// the grant commits it, for the day that was offered even when midnight
// passed in between.
TEST_F(StoryProgress, APreparedLoginIsWrittenOnlyByItsCommitForTheDayOffered)
{
    auto quests = manager->QuestManager();
    for (int i = 0; i < 2; ++i) quests->DailyLoginRewards.push_back(std::make_shared<Gold>(10 + i));
    Quests().DailyLoginTimes = Json::array();
    Save().DailyQuest().CurrentData()->SetDirty(false);
    // Taken before the clock jumps, because the commit has to record this date and not the one on
    // which it runs.
    const engine::DateTime offered = ::VelkoTime::CurrentServerTime().Date();

    std::int32_t count = -1;
    std::shared_ptr<IDropable> reward;
    ASSERT_TRUE(Save().PrepareDailyLogin(count, reward));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(reward, quests->DailyLoginRewards[0]);
    EXPECT_TRUE(Quests().DailyLoginTimes->empty());
    EXPECT_FALSE(Save().DailyQuest().CurrentData()->GetDirty()) << "nothing written";
    EXPECT_TRUE(Save().PrepareDailyLogin(count, reward)) << "still offered";

    JumpServerClock(engine::TimeSpan::FromDays(1));
    ASSERT_TRUE(Save().CommitDailyLogin(count, reward));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(reward, quests->DailyLoginRewards[0]);
    ASSERT_EQ(Quests().DailyLoginTimes->size(), 1u);
    EXPECT_EQ(engine::serializer::FromJson<engine::DateTime>((*Quests().DailyLoginTimes)[0]).Ticks(), offered.Ticks())
        << "the day offered, not the new one";
    EXPECT_TRUE(Save().DailyQuest().CurrentData()->GetDirty());
    EXPECT_FALSE(Save().CommitDailyLogin(count, reward)) << "nothing pending";

    // The new day: registering it directly forgets its pending offer.
    ASSERT_TRUE(Save().PrepareDailyLogin(count, reward));
    // The committed login belongs to yesterday, so today is still open and is the second of the
    // month.
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(Save().TryRegisterDailyLogin(count, reward));
    EXPECT_FALSE(Save().DailyLoginPending());
    EXPECT_FALSE(Save().CommitDailyLogin(count, reward));
    EXPECT_EQ(Quests().DailyLoginTimes->size(), 2u);
}

TEST_F(StoryProgress, AVendorRefreshEndsOnlyTheVendorCooldowns)
{
    Game().VendorItemRefreshTimeSeconds = 7200;
    // The vs_ prefix marks the vendor's keys. FreeChest lacks it and must keep its cooldown.
    User().ShopPurchasesCooldowns = Json::parse(R"([{"Key": "vs_1", "Value": 5}, {"Key": "FreeChest", "Value": 6}, {"Key": "vs_2", "Value": 7}])");
    const int draws = VelkoCore::SeedRandom::Default().RandomizeAmount();
    const int saves = Save().SaveRequestCount();
    Save().ResetVendorShop();
    EXPECT_EQ(*User().ShopPurchasesCooldowns, Json::parse(R"([{"Key": "FreeChest", "Value": 6}])"));
    EXPECT_EQ(User().VendorRefreshTime.Ticks(), Start().AddSeconds(7200).Ticks());
    // Exactly one number is drawn. A further draw would shift the results of whatever uses the
    // shared generator next.
    EXPECT_EQ(VelkoCore::SeedRandom::Default().RandomizeAmount(), draws + 1);
    EXPECT_GE(User().VendorRandom, 0);
    const glm::ivec2 range = Save().GetItemLevelRangeFromProgression();
    EXPECT_EQ(*User().VendorLevelRange, Json(std::to_string(range.x) + "," + std::to_string(range.y)));
    EXPECT_EQ(Save().SaveRequestCount(), saves + 1);
    EXPECT_EQ(services.events, std::vector<std::string>{"shop_vendor_refresh"});
}

TEST_F(StoryProgress, ArtifactsRepeatCountAndArenaUnlock)
{
    Artifact artifact;
    artifact.ArtifactId = 12;
    EXPECT_FALSE(Save().CanObtainArtifact(nullptr));
    EXPECT_TRUE(Save().CanObtainArtifact(&artifact));
    const int saves = Save().SaveRequestCount();
    Save().AddArtifact(&artifact);
    EXPECT_FALSE(Save().CanObtainArtifact(&artifact));
    EXPECT_EQ(Save().SaveRequestCount(), saves + 1);
    // Cleared after the first add, so that the second add can be seen to leave the table
    // untouched.
    Save().UserData_()->SetDirty(false);
    Save().AddArtifact(&artifact);
    EXPECT_EQ(User().Artifacts->size(), 1u);
    EXPECT_EQ(Save().SaveRequestCount(), saves + 1) << "an owned artifact posts nothing";
    EXPECT_FALSE(Save().UserData_()->GetDirty());

    Game().GPSMaxRepeatCount = 10;
    services.repeatTalents = 3;
    EXPECT_EQ(Save().GetGPSRepeatAmount(false), 10);
    // The talents count only when asked for: 10 from the design data plus 3 gives 13.
    EXPECT_EQ(Save().GetGPSRepeatAmount(true), 13);

    EXPECT_FALSE(Save().IsArenaUnlocked()) << "no arena entry";
    LevelUnlock atLevel5;
    atLevel5.UnlockType = LevelUnlockType::LevelUnlock;
    atLevel5.Level = 5;
    services.arenaUnlock = atLevel5;
    User().Level = 3;
    EXPECT_FALSE(Save().IsArenaUnlocked());
    // The required level itself is enough: 3 is below 5 and stays locked, 5 opens the arena.
    User().Level = 5;
    EXPECT_TRUE(Save().IsArenaUnlocked());
    // This comes last because the level is now high enough, so the missing data is the one reason
    // left for a locked arena.
    Save().SetDataLoaded(false);
    EXPECT_FALSE(Save().IsArenaUnlocked()) << "closed before the data has loaded";
}

}  // namespace
}  // namespace Valdrenn::testing
