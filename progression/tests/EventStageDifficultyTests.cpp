// Event stage difficulties: level and gold scaling, rewards rebuilt on each
// choice, the chapter notice, enemies, and the ticket countdown.
#include "progression/tests/StageFixture.h"

#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "progression/stages/EventStageDifficulty.h"
#include "progression/stages/WorldMapEvent.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace Valdrenn::testing {
namespace {

// Applies event difficulties directly to a stage, without any window, and checks both the changed
// stage and the returned result. The stage, node, event and design data live for one test, so
// repeated calls work on the same stage and reveal anything carried over from the call before.
// Each difficulty has a different number of enemies, which lets a plain count tell whose table was
// used. The countdown text is checked on its own, with no stage involved.
class EventStageDifficulty : public StageWorldData {
protected:
    void SetUp() override
    {
        StageWorldData::SetUp();
        node.DifficultySpawnInfos[Difficulties::Easy] = {SpawnInfo{}};
        node.DifficultySpawnInfos[Difficulties::Normal] = {SpawnInfo{}, SpawnInfo{}};
        // Hard has an entry that is empty, which differs from having none: its single enemy is in
        // the boss table, and applying it must clear the normal enemies.
        node.DifficultySpawnInfos[Difficulties::Hard] = {};
        BossSpawnInfo boss;
        boss.Spawns = std::vector<SpawnInfo>{SpawnInfo{}};
        node.DifficultyBossSpawnInfos[Difficulties::Hard] = {boss};
        design.EntryCost = std::make_shared<EventTicket>(1);
    }

    WorldMapEventData event;
    WorldMapEventNode node;
    WorldMapEventManagerData design;
    Stage stage;
};

TEST_F(EventStageDifficulty, LevelAndGoldScaleWithTheDifficulty)
{
    // An unset multiplier means the design table has no entry for that difficulty, which is a
    // different case from an entry with some value.
    struct Case {
        Difficulties difficulty;
        int stageLevel;
        std::optional<float> multiplier;
        int level, goldMin, goldMax;
    };
    // With a multiplier the range keeps its width of 25 before rounding, 92.5 to 117.5. Rounding
    // halves upwards would turn the lower end into 93, so this row pins the rounding rule.
    const Case cases[] = {
        {Difficulties::Easy, 37, std::nullopt, 30, 170, 195},    // 29.6 rounds up
        {Difficulties::Normal, 37, std::nullopt, 37, 205, 230},
        {Difficulties::Hard, 37, std::nullopt, 44, 240, 265},    // 44.4 rounds down
        {Difficulties::Normal, 10, 1.5f, 10, 92, 118},           // 92.5 and 117.5 round to even
        {Difficulties::Normal, 10, std::nullopt, 10, 70, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stageLevel);
        // Without this the 1.5 set for Normal would still apply in the last row, which expects the
        // plain range of 70 to 95 for the same level.
        design.DifficultyGoldMultiplier.clear();
        if (c.multiplier) design.DifficultyGoldMultiplier[c.difficulty] = *c.multiplier;
        ApplyEventDifficulty(stage, {}, event, node, design, c.difficulty, c.stageLevel, 5);
        EXPECT_EQ(stage.Level, c.level);
        EXPECT_EQ(stage.Difficulty, c.difficulty);
        // Compares pointers: the stage shares the design's entry cost object.
        EXPECT_EQ(stage.EntryCost, design.EntryCost);
        // Nothing is offered and neither the event nor the design adds rewards, so the scaled gold
        // stands alone.
        ASSERT_EQ(stage.CompleteRewardList.size(), 1u);
        auto gold = std::dynamic_pointer_cast<Gold>(stage.CompleteRewardList[0]);
        ASSERT_TRUE(gold);
        EXPECT_EQ(gold->Type, Currency::DropType::MinMax);
        EXPECT_EQ(gold->MinMaxValue, glm::ivec2(c.goldMin, c.goldMax));
    }
    // The difficulties run from 0 to 2, so 3 is the first value outside them.
    EXPECT_THROW(ApplyEventDifficulty(stage, {}, event, node, design, static_cast<Difficulties>(3), 10, 5),
                 std::out_of_range);
}

TEST_F(EventStageDifficulty, ChangingTheDifficultyRebuildsTheRewards)
{
    auto offered = std::make_shared<Gold>(3);
    auto hardReward = std::make_shared<Scrap>(4);
    event.DifficultyCompleteRewards[Difficulties::Hard] = {hardReward};
    design.DifficultyEventPoint[Difficulties::Hard] = 12;
    design.DifficultyEventPoint[Difficulties::Easy] = 2;
    // Hard is applied again after Easy. If each call merely appended, the list would hold 4 + 3 +
    // 4 = 11 rewards instead of 4.
    for (Difficulties d : {Difficulties::Hard, Difficulties::Easy, Difficulties::Hard}) {
        ApplyEventDifficulty(stage, {offered}, event, node, design, d, 10, 5);
    }
    // One win grants the offered reward, the gold, the hard reward and the
    // hard event points once.
    ASSERT_EQ(stage.CompleteRewardList.size(), 4u);
    // The positions are part of the check: offered rewards, scaled gold, the difficulty's own
    // rewards, then event points. The offered and hard rewards must be the same objects that were
    // passed in.
    EXPECT_EQ(stage.CompleteRewardList[0], offered);
    EXPECT_TRUE(std::dynamic_pointer_cast<Gold>(stage.CompleteRewardList[1]));
    EXPECT_EQ(stage.CompleteRewardList[2], hardReward);
    auto points = std::dynamic_pointer_cast<EventPoint>(stage.CompleteRewardList[3]);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->Value, 12);
}

TEST_F(EventStageDifficulty, AMissingChapterEntryAsksForNoChapter)
{
    design.DifficultyMinimumRequiredChapter[Difficulties::Hard] = 4;
    // The player is in chapter 3 and Hard asks for 4. The result reports this, but the call still
    // changes the stage, so refusing entry is left to the caller.
    auto hard = ApplyEventDifficulty(stage, {}, event, node, design, Difficulties::Hard, 10, 3);
    EXPECT_EQ(hard.RequiredChapter, 4);
    EXPECT_FALSE(hard.ChapterReached);
    EXPECT_EQ(stage.Difficulty, Difficulties::Hard) << "applied while the chapter is not reached";

    engine::LogCapture log;
    auto normal = ApplyEventDifficulty(stage, {}, event, node, design, Difficulties::Normal, 10, 0);
    // The second call is there for the warning count below, as it must not add another message.
    ApplyEventDifficulty(stage, {}, event, node, design, Difficulties::Normal, 10, 0);
    EXPECT_EQ(normal.RequiredChapter, 0);
    // A missing entry counts as chapter 0, so even a player in chapter 0 has reached it.
    EXPECT_TRUE(normal.ChapterReached);
    EXPECT_TRUE(normal.ChapterEntryMissing);
    EXPECT_FALSE(hard.ChapterEntryMissing);
    // Said once per run (earlier cases may have said it already).
    EXPECT_LE(log.Count(engine::LogType::Warning, "No minimum chapter set for event difficulty Normal"), 1);
}

TEST_F(EventStageDifficulty, EnemiesComeFromTheNodesTables)
{
    auto normal = ApplyEventDifficulty(stage, {}, event, node, design, Difficulties::Normal, 10, 0);
    EXPECT_TRUE(normal.SpawnsFound);
    EXPECT_EQ(stage.SpawnInfos.size(), 2u);
    ApplyEventDifficulty(stage, {}, event, node, design, Difficulties::Hard, 10, 0);
    EXPECT_TRUE(stage.SpawnInfos.empty());
    // An absent boss list is read as an empty one, so it shows up as a wrong count.
    EXPECT_EQ(stage.BossSpawnInfo->Spawns.value_or(std::vector<SpawnInfo>{}).size(), 1u);

    // Removes the entry altogether, unlike Hard's empty one, to reach the error path.
    node.DifficultySpawnInfos.erase(Difficulties::Easy);
    event.EventId = 9;
    engine::LogCapture log;
    auto easy = ApplyEventDifficulty(stage, {}, event, node, design, Difficulties::Easy, 10, 0);
    EXPECT_FALSE(easy.SpawnsFound);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[Event: 9] No spawn info found for difficulty Easy"));
    // The one boss enemy is left from the Hard call above, so a failed lookup does not clear the
    // stage.
    EXPECT_EQ(stage.BossSpawnInfo->Spawns.value_or(std::vector<SpawnInfo>{}).size(), 1u) << "the enemies stay as they were";
}

TEST_F(EventStageDifficulty, TicketCountdown)
{
    const engine::DateTime claim(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc);
    struct Case {
        int elapsedSeconds, interval;
        std::optional<std::string> text;
    };
    // The time left wraps at the interval: 3600 + 1799 s is 1799 s into the second one, leaving
    // 1801 s or 30:01. A full hour is written as 60:00 minutes.
    const Case cases[] = {
        {0, 3600, "Next ticket in 60:00"},
        {61, 3600, "Next ticket in 58:59"},
        {3600 + 1799, 3600, "Next ticket in 30:01"},
        {100, 0, std::nullopt},  // no interval: no countdown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedSeconds);
        EXPECT_EQ(NextEventTicketText(claim.AddSeconds(c.elapsedSeconds), claim, c.interval), c.text);
    }
}

}  // namespace
}  // namespace Valdrenn::testing
