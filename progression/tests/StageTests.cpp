// The stage record: enemy generation within the unit-score budget, the boss
// draw, rewards, the cached objective, completion and the game-over
// callbacks, and what a clone shares with its source.
#include "progression/tests/StageFixture.h"

#include "battle/GameStatistics.h"
#include "framework/MersenneTwisterRandom.h"
#include "items/CurrencyKinds.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"
#include "progression/quests/StageQuest.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using StageRules = StageWorldData;

// These tests run bare Stage objects against design records that the fixture registers with the
// data manager. A test fills the unit kinds, prices and budgets, then asks the stage for enemies,
// a boss, rewards or its objective; asking for enemies or a boss leaves the stage's own lists
// alone, and Init stores the answer. Draws are repeatable because their seed comes from the stage
// level, so expected results can be worked out with the same generator. Changes made in place to a
// registered record are seen by the next call, while a replacement record has to go through
// InternalUpdate first.
std::map<std::string, int> Counts(const std::vector<SpawnInfo>& spawns)
{
    std::map<std::string, int> counts;
    for (const SpawnInfo& s : spawns) {
        // Amount is a range, and generated enemies have equal ends, so either end is the count.
        EXPECT_EQ(s.Amount.x, s.Amount.y);
        // Assigned and not added up: a unit drawn several times must arrive as one merged entry,
        // or the count would show just its last entry.
        counts[s.UnitId.UnitGuid] = s.Amount.x;
    }
    return counts;
}

TEST_F(StageRules, GenerationSpendsTheBudgetOfTheStageLevel)
{
    // One unit kind of a case. It is a candidate at levels strictly above availableAbove, and caps
    // pairs a from-level with the greatest amount allowed from there on.
    struct Unit {
        const char* guid;
        float score;
        int availableAbove;
        // A negative number stands for an entry whose amount is 0, which differs from having no
        // entry: without one, a draw yields a single unit.
        int group;  // 0: no entry
        std::vector<std::pair<int, int>> caps;
    };
    struct Case {
        const char* what;
        std::vector<Unit> units;
        std::map<int, float> budgets;
        int level;
        std::map<std::string, int> expected;
        int skipWarnings;
    };
    // Prices are taken off the budget draw by draw. With score 3, group 2 and budget 10, two units
    // cost 6, the remaining 4 pay for one more, and the last point buys nothing. With budget keys
    // 0, 10 and 20 at level 15, key 10 applies and its 10 points buy five units of score 2.
    const Case cases[] = {
        {"score 3, group 2, budget 10: 2 then 1, 1 point unspent", {{"a", 3, 0, 2, {}}}, {{0, 10}}, 5, {{"a", 3}}, 0},
        {"a cap of 3 holds over the whole generation", {{"a", 1, 0, 5, {{0, 3}}}}, {{0, 100}}, 5, {{"a", 3}}, 0},
        {"the cap of the greatest from-level at most the level applies (first on a tie)",
         {{"a", 1, 0, 10, {{0, 2}, {4, 6}, {4, 9}, {6, 1}}}}, {{0, 100}}, 5, {{"a", 6}}, 0},
        {"availability 10 is no candidate at level 10", {{"a", 1, 10, 0, {}}}, {{0, 10}}, 10, {}, 0},
        {"availability 10 is a candidate at level 11, one unit per draw", {{"a", 1, 10, 0, {}}}, {{0, 4}}, 11,
         {{"a", 4}}, 0},
        {"the budget of the greatest key at most the level", {{"a", 2, 0, 1, {}}}, {{0, 4}, {10, 10}, {20, 100}},
         15, {{"a", 5}}, 0},
        {"no budget entry at or below the level: no enemies", {{"a", 1, 0, 0, {}}}, {{10, 10}}, 5, {}, 0},
        {"a unit dearer than the budget never spawns", {{"a", 11, 0, 0, {}}}, {{0, 10}}, 5, {}, 0},
        {"a score of 0 is skipped instead of drawing for ever", {{"zero", 0, 0, 1, {}}}, {{0, 10}}, 5, {}, 1},
        {"a negative score is skipped", {{"neg", -2, 0, 1, {}}}, {{0, 10}}, 5, {}, 1},
        {"a group amount of 0 is skipped; the sound unit takes the budget",
         {{"nogroup", 1, 0, -1, {}}, {"a", 5, 0, 1, {}}}, {{0, 10}}, 5, {{"a", 2}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The configuration record is kept across the cases, so its units are removed by hand; the
        // design record is replaced as a whole.
        configuration->Unit->UnitDataList.clear();
        // A fresh record drops the groups, caps and availability of the last case. It also
        // restarts the skip warnings, which are logged once per record, so each case can count its
        // own.
        levels = std::make_shared<LevelManagerData>();
        manager->InternalUpdate(levels);
        for (const Unit& u : c.units) {
            const VelkoUnitId id = AddUnit(u.guid, u.score, u.availableAbove);
            if (u.group != 0) levels->UnitGroupAmount[id] = u.group < 0 ? 0 : u.group;
            // Appended in the order of the case, because the first of two caps with the same
            // from-level wins.
            for (const auto& [from, max] : u.caps) levels->UnitMaxAmount[id].push_back({from, max});
        }
        levels->SpawnInfoLevelRangeUnitScore = c.budgets;
        Stage stage;
        stage.Level = c.level;
        engine::LogCapture log;
        const std::vector<SpawnInfo> spawns = stage.GetSpawnInfo(true);
        EXPECT_EQ(Counts(spawns), c.expected);
        EXPECT_EQ(log.Count(engine::LogType::Warning, "skips unit"), c.skipWarnings);
        EXPECT_TRUE(stage.SpawnInfos.empty()) << "GetSpawnInfo does not store; Init does";
        for (const SpawnInfo& s : spawns) {
            // The asset to load is named by the same guid as the unit.
            EXPECT_EQ(s.UnitAssetReference.AssetGUID, s.UnitId.UnitGuid);
        }
    }
}

TEST_F(StageRules, GenerationIsSeededBySeedAndLoggedOncePerDesignRecord)
{
    AddUnit("a", 1, 0);
    AddUnit("b", 2, 0);
    AddUnit("c", 3, 0);
    AddUnit("broken", 0, 0);
    levels->UnitGroupAmount[VelkoUnitId("c")] = 2;
    levels->SpawnInfoLevelRangeUnitScore = {{0, 40}};
    engine::LogCapture log;
    Stage stage;
    stage.Level = 12;
    // Two separate clones generate, so equal results come from the seed and not from a stored
    // list.
    const auto first = stage.Clone()->GetSpawnInfo(true);
    const auto second = stage.Clone()->GetSpawnInfo(true);
    EXPECT_EQ(first, second) << "same level, same enemies, same order";
    int spent = 0;
    for (const SpawnInfo& s : first) {
        // The scores given above: 1 for a, 2 for b and 3 for c. The unit of score 0 is never drawn
        // and needs no price.
        spent += s.Amount.x * (s.UnitId.UnitGuid == "a" ? 1 : s.UnitId.UnitGuid == "b" ? 2 : 3);
    }
    EXPECT_EQ(spent, 40) << "the cheapest unit always fits until the budget is gone";
    EXPECT_EQ(log.Count(engine::LogType::Warning, "skips unit 'broken'"), 1) << "logged once per design record";

    // The virtual seed drives the draw: seed 99 at level 12 draws as level 99
    // does (same candidates and budget at both levels).
    class SeededStage final : public Stage {
    public:
        // Replaces the seed without touching the level, which still selects the candidates and the
        // budget.
        std::int32_t RandomSeed() const override { return 99; }
    };
    SeededStage seeded;
    seeded.Level = 12;
    Stage level99;
    level99.Level = 99;
    // All units are available above 0 and the one budget starts at 0, so levels 12 and 99 offer
    // the same choice and the seed alone can make a difference.
    EXPECT_EQ(seeded.GetSpawnInfo(true), level99.GetSpawnInfo(true));

    // A new design record logs its broken unit again.
    auto next = std::make_shared<LevelManagerData>(*levels);
    // The copy holds the same data, so the second warning comes from the record being a new one.
    // The generations between the two counts added none.
    manager->InternalUpdate(next);
    stage.GetSpawnInfo(true);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "skips unit 'broken'"), 2);
}

// The candidates follow the design table's order, not the ids' order: the
// same seed draws the same unit whatever the ids are called. The table reads
// and writes in the list form of a map keyed by unit.
TEST_F(StageRules, CandidatesFollowTheDesignTablesOrder)
{
    AddUnit("zeta", 1, 0);
    AddUnit("alpha", 1, 0);
    levels->SpawnInfoLevelRangeUnitScore = {{0, 1}};  // one draw of one unit
    const engine::serializer::Json written = engine::serializer::ToJson(*levels).at("UnitLevelAvailability");
    // The units appear in the order in which they were added, although "alpha" would sort first.
    EXPECT_EQ(written.dump(), R"([{"Key":{"id":"zeta"},"Value":0},{"Key":{"id":"alpha"},"Value":0}])");

    // Makes a new stage for each call and reads the table as it is then, so a change of order
    // between two calls shows in the result.
    const auto drawn = [](std::int32_t level) {
        Stage stage;
        stage.Level = level;
        const std::vector<SpawnInfo> spawns = stage.GetSpawnInfo(true);
        return spawns.empty() ? std::string() : spawns.front().UnitId.UnitGuid;
    };
    std::set<std::string> seen;
    for (std::int32_t level = 1; level <= 12; ++level) {
        SCOPED_TRACE(level);
        // Repeats the stage's first draw, with the level as seed and the two candidates as range.
        // A result of 2 would lie past the last candidate, and then no unit is expected.
        const int index = VelkoCore::MersenneTwisterRandom(level).Next(0, 2);
        const std::vector<std::string> order{"zeta", "alpha"};
        const std::string expected = index < 2 ? order[static_cast<std::size_t>(index)] : std::string();
        EXPECT_EQ(drawn(level), expected);
        seen.insert(expected);
        // The same table read in the other order draws the other unit.
        engine::serializer::FromJson(
            engine::serializer::Json::parse(R"([{"Key":{"id":"alpha"},"Value":0},{"Key":{"id":"zeta"},"Value":0}])"),
            levels->UnitLevelAvailability);
        // With two candidates, 1 - index is the same place in the reversed table: index 0 drew
        // zeta before and draws alpha now.
        EXPECT_EQ(drawn(level), index < 2 ? order[static_cast<std::size_t>(1 - index)] : std::string());
        // Restores the first order, on which the expectation for the next level rests.
        engine::serializer::FromJson(written, levels->UnitLevelAvailability);
    }
    // Without this check the loop could pass with one index drawn at all twelve levels, leaving
    // half of the order untested.
    EXPECT_TRUE(seen.contains("zeta") && seen.contains("alpha")) << "both places of the table were drawn";
}

TEST_F(StageRules, InitStoresGeneratedSpawnsOnceAndKeepsAGivenList)
{
    AddUnit("a", 1, 0);
    levels->SpawnInfoLevelRangeUnitScore = {{0, 3}};
    Stage stage;
    stage.Level = 4;
    EXPECT_TRUE(stage.GetSpawnInfo(false).empty()) << "no generation without loadDefaultIfEmpty";
    // Init generates and stores the enemies even when it is passed false, unlike
    // GetSpawnInfo(false) above.
    stage.Init(false);
    ASSERT_EQ(stage.SpawnInfos.size(), 1u);
    EXPECT_EQ(stage.SpawnInfos[0].Amount, glm::ivec2(3, 3));
    // A new draw would now give 30 units of score 1, so the unchanged 3 proves that the stored
    // list was kept.
    levels->SpawnInfoLevelRangeUnitScore = {{0, 30}};
    stage.Init(false);
    EXPECT_EQ(stage.SpawnInfos[0].Amount, glm::ivec2(3, 3)) << "a filled list is returned as it is";
}

// A set with a single boss for the levels from `from` to `to`, both included.
SpawnInfoSet Set(const char* guid, int from, int to)
{
    SpawnInfo boss;
    boss.UnitId = VelkoUnitId(guid);
    boss.Amount = {1, 1};
    return SpawnInfoSet{{boss}, {from, to}};
}

TEST_F(StageRules, TheBossDrawTakesASetHoldingTheLevelSeededWithTheLevel)
{
    // "late" stands between the two sets that hold level 17. The draw therefore has to index the
    // qualifying sets and not the whole list: index 1 means "mid-b", which is at position 3 here.
    levels->BossSpawnInfoSets = {Set("early", 1, 10), Set("mid-a", 11, 20), Set("late", 21, 30), Set("mid-b", 15, 25)};
    // A stage whose virtual seed differs from its level: the draw uses the level.
    class SeededStage final : public Stage {
    public:
        std::int32_t RandomSeed() const override { return Level + 1000; }
    };
    struct Case {
        const char* what;
        int level;
        std::vector<std::string> pool;  // qualifying sets in list order
    };
    const Case cases[] = {
        {"one set holds the level", 5, {"early"}},
        {"the range is inclusive at both ends", 10, {"early"}},
        {"two sets hold the level", 17, {"mid-a", "mid-b"}},
        {"no set holds the level", 40, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeededStage stage;
        stage.Level = c.level;
        const std::shared_ptr<BossSpawnInfo> current = stage.BossSpawnInfo;
        // The expected set below is worked out from the level alone, whatever the virtual seed and
        // the 77 say.
        const std::shared_ptr<BossSpawnInfo> drawn = stage.GetBossSpawnInfo(true, 77);
        if (c.pool.empty()) {
            EXPECT_EQ(drawn, current) << "no set: the current record";
            // There is nothing to draw from, so the generator below is not asked for an index in
            // an empty pool.
            continue;
        }
        VelkoCore::MersenneTwisterRandom random(c.level);
        const std::string expected = c.pool[static_cast<std::size_t>(random.Next(0, static_cast<int>(c.pool.size())))];
        ASSERT_TRUE(drawn && drawn->Spawns && drawn->Spawns->size() == 1u);
        EXPECT_EQ((*drawn->Spawns)[0].UnitId.UnitGuid, expected);
        EXPECT_NE(drawn, current) << "a new record";
        // The draw leaves the stage's own record without spawns, so asking again would draw again.
        EXPECT_FALSE(stage.BossSpawnInfo->Spawns) << "the stage keeps its record until Init";
    }

    Stage stage;
    stage.Level = 5;
    EXPECT_EQ(stage.GetBossSpawnInfo(false), stage.BossSpawnInfo) << "an empty record without loadDefaultIfEmpty";
    stage.BossSpawnInfo = std::make_shared<BossSpawnInfo>();
    // A list that is present but empty counts as no boss, just as a missing one does.
    stage.BossSpawnInfo->Spawns = std::vector<SpawnInfo>{};
    EXPECT_NE(stage.GetBossSpawnInfo(true), stage.BossSpawnInfo) << "an empty spawn list is drawn for";
    // The range 0 to 0 has no effect, since just the spawns are taken out of the set.
    stage.BossSpawnInfo->Spawns = Set("own", 0, 0).SpawnInfos;
    EXPECT_EQ(stage.GetBossSpawnInfo(true), stage.BossSpawnInfo) << "a filled record is returned unchanged";
    stage.Init(true);
    // At level 5 a draw would have given "early", so Init kept the stage's own boss.
    EXPECT_EQ((*stage.BossSpawnInfo->Spawns)[0].UnitId.UnitGuid, "own");
}

// A drop whose place in the order is set by the test, so that ties and order can be arranged
// freely.
class OrderedDrop final : public IDropable {
public:
    explicit OrderedDrop(int order) : order(order) {}
    std::int32_t SortOrder() override { return order; }
    std::string Name() override { return "Ordered"; }
    int order;
};

TEST_F(StageRules, RewardsJoinListAndTableKeysInStableSortOrder)
{
    Stage stage;
    auto five = std::make_shared<OrderedDrop>(5);
    auto firstZero = std::make_shared<OrderedDrop>(0);
    auto one = std::make_shared<OrderedDrop>(1);
    stage.CompleteRewardList = {five, nullptr, firstZero};
    // The value beside the drop does not affect its place; GetRewards takes the keys of the table.
    stage.CompleteReward[one] = 0.5f;
    const auto rewards = stage.GetRewards();
    // The list comes first and the table's keys after it, giving orders 5, 0, 0, 1. A stable sort
    // turns that into the empty entry, firstZero, one and five. Callers must expect null entries,
    // since they are kept.
    ASSERT_EQ(rewards.size(), 4u);
    EXPECT_EQ(rewards[0], nullptr) << "an empty entry sorts as 0, stable";
    EXPECT_EQ(rewards[1], firstZero);
    EXPECT_EQ(rewards[2], one) << "the table's drop of order 1 before the list's drop of order 5";
    EXPECT_EQ(rewards[3], five);
}

// The reward table is design data: written and read in its design order,
// and granted in that order among drops of one sort order.
TEST_F(StageRules, TheRewardTableKeepsItsDesignOrderThroughTheRecordForm)
{
    Stage stage;
    // The values are neither rising nor falling, so sorting by value in either direction would
    // show. The keys are pointers, and the order must not follow their addresses either.
    for (const int value : {9, 3, 7}) stage.CompleteReward[std::make_shared<Gold>(value)] = 1.0f;
    const engine::serializer::Json json = engine::serializer::ToJson(stage);
    ASSERT_TRUE(json.contains("CompleteReward"));
    Stage read;
    engine::serializer::FromJson(json, read);
    std::vector<int> values;
    for (const auto& drop : read.GetRewards()) values.push_back(std::dynamic_pointer_cast<Gold>(drop)->Value);
    EXPECT_EQ(values, (std::vector<int>{9, 3, 7}));
    // Comparing the written forms also covers the fields that the reward check above does not look
    // at.
    EXPECT_EQ(engine::serializer::ToJson(read), json) << "written back the same";
}

TEST_F(StageRules, AClonesListsAreItsOwnAndItsSharedPartsAreShared)
{
    auto stage = std::make_shared<Stage>();
    stage->Level = 9;
    stage->QuestId = "q";
    stage->EntryCost = std::make_shared<Gold>(5);
    stage->ConsumeType = EntryConsumeType::ConsumeOnVictory;
    stage->Difficulty = Difficulties::Hard;
    stage->CompleteRewardList = {std::make_shared<Gold>(1)};
    stage->CompleteReward[std::make_shared<Gold>(2)] = 1.0f;
    // The source's callback adds 1 and the clone's adds 10, so the sum tells which of them ran.
    int calls = 0;
    stage->GameOverCallbacks.push_back([&calls](Stage&, bool, GameMode, const GameStatistics&) { ++calls; });
    const auto clone = stage->Clone();
    // The clone is changed after copying, so a list shared with the source would grow there too
    // and fail the size checks.
    clone->CompleteRewardList.push_back(std::make_shared<Gold>(3));
    clone->CompleteReward[std::make_shared<Gold>(4)] = 1.0f;
    clone->GameOverCallbacks.push_back([&calls](Stage&, bool, GameMode, const GameStatistics&) { calls += 10; });
    EXPECT_EQ(stage->CompleteRewardList.size(), 1u);
    EXPECT_EQ(stage->CompleteReward.size(), 1u);
    EXPECT_EQ(stage->GameOverCallbacks.size(), 1u);
    // The entry cost and the boss record are the same objects in both stages, so a change made
    // through one of them is seen by the other.
    EXPECT_EQ(clone->EntryCost, stage->EntryCost);
    EXPECT_EQ(clone->BossSpawnInfo, stage->BossSpawnInfo);
    EXPECT_EQ(clone->ConsumeType, EntryConsumeType::ConsumeOnVictory);
    EXPECT_EQ(clone->Difficulty, Difficulties::Hard);
    EXPECT_EQ(clone->Level, 9);
    clone->InvokeGameOverCallback(true, GameMode::Story, GameStatistics{});
    EXPECT_EQ(calls, 11) << "the source's callback, then the clone's own";
}

TEST_F(StageRules, GameOverCallbacksRunPreFirstInListOrderSkippingEmptyOnes)
{
    Stage stage;
    std::vector<std::string> ran;
    stage.InvokePreGameOverCallback(true, GameMode::Story);  // none set: nothing
    // There is one callback for the step before game over, in contrast to the list below.
    stage.PreGameOverCallback = [&ran](Stage& s, bool victory, GameMode mode) {
        ran.push_back("pre " + std::to_string(s.Level) + (victory ? " won" : " lost") +
                      (mode == GameMode::Event ? " event" : ""));
    };
    // The empty entry in the middle must be passed over: calling an empty std::function throws,
    // and "b" would not run.
    stage.GameOverCallbacks = {[&ran](Stage&, bool, GameMode, const GameStatistics& st) { ran.push_back("a " + std::to_string(st.EnemyKilled)); },
                               nullptr,
                               [&ran](Stage&, bool, GameMode, const GameStatistics&) { ran.push_back("b"); }};
    // Set after the callbacks were installed. They receive the stage by reference and read its
    // level when they run, hence "pre 3".
    stage.Level = 3;
    GameStatistics stats;
    stats.EnemyKilled = 7;
    // Each of the two calls runs its own callbacks and nothing else, so the caller has to make
    // them in this order.
    stage.InvokePreGameOverCallback(false, GameMode::Event);
    stage.InvokeGameOverCallback(false, GameMode::Event, stats);
    EXPECT_EQ(ran, (std::vector<std::string>{"pre 3 lost event", "a 7", "b"}));
}

TEST_F(StageRules, TheObjectiveIsClonedOnceAndAMissingIdIsLookedUpAgain)
{
    auto objective = std::make_shared<DangerousTargetStageQuest>();
    objective->HeadingText = "Kill the brute";
    Stage stage;
    stage.QuestId = "brute";
    // A failed lookup is not remembered, so the stage finds the objective once the record has it.
    EXPECT_EQ(stage.GetQuestObject(), nullptr);
    quests->StageQuests["brute"] = objective;
    const auto first = stage.GetQuestObject();
    ASSERT_NE(first, nullptr);
    // The stage works on its own copy, so changes to its objective do not reach the design record.
    EXPECT_NE(first, objective) << "a copy";
    EXPECT_EQ(first->HeadingText, "Kill the brute");
    EXPECT_TRUE(first->HasBoss());
    EXPECT_EQ(stage.GetQuestObject(), first) << "cached";
    // Cloning a stage after its objective was looked up hands over the same object, so both stages
    // then work on one objective.
    EXPECT_EQ(stage.Clone()->GetQuestObject(), first) << "a clone shares the cached objective";
}

TEST_F(StageRules, OnlyACompletableOnceStageIsNotCompletedYet)
{
    struct Case {
        const char* what;
        bool once;
        // No value means that the player's record has no list at all, which counts as nothing
        // completed.
        std::optional<std::vector<std::string>> completed;
        bool expected;
    };
    const Case cases[] = {
        {"not completable once, whatever the list holds", false, std::vector<std::string>{}, false},
        {"not completable once, even when completed", false, std::vector<std::string>{"story"}, false},
        {"completable once, no list", true, std::nullopt, true},
        {"completable once, not in the list", true, std::vector<std::string>{"other"}, true},
        {"completable once, completed", true, std::vector<std::string>{"story", "x"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        stage.QuestId = "story";
        stage.IsCompletableOnce = c.once;
        // Set anew for each case, because the user record is shared by the whole loop.
        User().CompletedQuests = c.completed;
        // A false result does not mean that the stage was completed: a stage that can be repeated
        // gives false whatever the list holds.
        EXPECT_EQ(stage.IsNotCompletedYet(), c.expected);
    }
}

}  // namespace
}  // namespace Valdrenn::testing
