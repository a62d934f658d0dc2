// Dungeon floors without a battle: the enabled floors and their numbers,
// the battle stage built from the dungeon stage and the floor, the preview
// (hidden tables left out, item levels explicit) and one battle's rolls from
// a scripted source, the artifact boost and the single hidden winner.
#include "battle/BossSpawnInfo.h"
#include "dimensions/DimensionParameterKinds.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/DungeonFloor.h"
#include "dimensions/tests/DimensionTestFixture.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/RandomItemDrop.h"
#include "playerdata/PlayerSaveData.h"

#include <gtest/gtest.h>

#include <deque>

namespace Valdrenn::testing {
namespace {

// Derives rows, battle stages and rewards from small dungeon records and checks each against the
// numbers put in. The fixture registers one stage and one boss, which floors refer to by id, while
// most tests wrap a floor of their own in a row without adding it to the dungeon's list. Battle
// rewards draw from the scripted source below, which hands out queued numbers in call order. A
// script therefore has to follow the order of the tables: multi, hidden, hidden single, then the
// weighted table.
class DungeonScriptedRandom final : public VelkoCore::IRandomizer {
public:
    std::deque<double> doubles;
    std::deque<int> ints;
    int nexts = 0;
    int Next(int min, int max) override
    {
        // Counted before the queue is looked at, so calls answered with the fallback count too.
        ++nexts;
        if (ints.empty()) return min;
        const int v = ints.front();
        ints.pop_front();
        // The upper bound is exclusive: a queued number at or above max becomes min, so an index
        // stays below the end of its list.
        return v < max ? v : min;
    }
    double NextDouble() override
    {
        // A drained queue answers 0, which wins against a positive chance. A test that expects an
        // entry to lose must queue a number for it.
        if (doubles.empty()) return 0.0;
        const double v = doubles.front();
        doubles.pop_front();
        return v;
    }
};

using Entry = VelkoCore::VelkoPair<std::shared_ptr<IDropable>, float>;

// Leaves every reward table empty, so a test fills in only the tables it is about.
std::shared_ptr<DimensionDungeon> Floor(std::int32_t level, bool disabled = false)
{
    auto floor = std::make_shared<DimensionDungeon>();
    floor->Level = level;
    floor->Disabled = disabled;
    return floor;
}

class DungeonFloorTest : public DimensionTest {
protected:
    DungeonFloorTest()
    {
        auto stage = std::make_shared<DimensionStage>();
        stage->Id = 5;
        stage->MapName = "Crypt";
        SpawnInfo spawn;
        spawn.Amount = glm::ivec2(2, 2);
        stage->SpawnInfos = {spawn};
        // One set from the start, so the set a floor adds is recognisable as the second.
        stage->MapParameters = {std::make_shared<MapParameters>()};
        dimensions->DimensionStages = {stage};
        // Kept to prove that a built stage is a different object and that this one is not altered.
        design = stage;
        auto boss = std::make_shared<DimensionBoss>();
        boss->Id = 3;
        boss->SpawnInfo = std::make_shared<BossSpawnInfo>();
        dimensions->DimensionBosses = {boss};
        bossRecord = boss;
        // Four entries of which two count: 30 and 50 are enabled, 40 is disabled and one is null.
        dimensions->Dungeons[Stage5()] = {Floor(30), Floor(40, true), nullptr, Floor(50)};
    }

    static VelkoDimensionStageId Stage5()
    {
        VelkoDimensionStageId id;
        id.DimensionStageId = 5;
        return id;
    }

    // Builds a row by hand, past the filtering and numbering of EnabledFloors, so the floor may
    // even be null.
    DungeonFloor Row(std::shared_ptr<DimensionDungeon> floor, std::int32_t number = 1)
    {
        DungeonFloor row;
        row.DataStage = Stage5();
        row.DataDungeon = std::move(floor);
        row.FloorLevel = number;
        return row;
    }

    std::shared_ptr<DimensionStage> design;
    std::shared_ptr<DimensionBoss> bossRecord;
};

// Numbers count the enabled floors, not the list positions: level 50 stands fourth in the list but
// becomes floor 2.
TEST_F(DungeonFloorTest, EnabledFloorsAreNumberedFromOne)
{
    const auto floors = DungeonFloor::EnabledFloors(Stage5());
    ASSERT_EQ(floors.size(), 2u) << "disabled and none floors are left out";
    EXPECT_EQ(floors[0].FloorLevel, 1);
    EXPECT_EQ(floors[0].DataDungeon->Level, 30);
    EXPECT_EQ(floors[1].FloorLevel, 2);
    EXPECT_EQ(floors[1].DataDungeon->Level, 50);
    VelkoDimensionStageId unknown;
    unknown.DimensionStageId = 77;
    // A stage without a dungeon entry gives an empty list, not an error.
    EXPECT_TRUE(DungeonFloor::EnabledFloors(unknown).empty());
    dimensions->Dungeons[Stage5()] = {Floor(1, true)};
    EXPECT_TRUE(DungeonFloor::EnabledFloors(Stage5()).empty()) << "all floors disabled: no rows";
}

TEST_F(DungeonFloorTest, TheBattleStageTakesTheFloorAndLeavesTheDesignStageAlone)
{
    auto floor = Floor(42);
    // Only the id is stored on the floor; the battle stage must end up with the spawn info of the
    // boss record registered under 3.
    floor->BossId.DimensionBossId = 3;
    floor->Attribute = static_cast<UnitAttributeType>(4);
    floor->EntryCost = std::make_shared<UnstableEnergy>(6);
    auto boost = std::make_shared<StatsBoostDimensionParameter>();
    floor->DimensionParameters = {boost};
    floor->FixedRewards = {std::make_shared<Gold>(5)};
    const DungeonFloor row = Row(floor, 2);
    const std::shared_ptr<DimensionStage> stage = row.GetStage();
    ASSERT_TRUE(stage);
    EXPECT_NE(stage, design);
    EXPECT_EQ(stage->Level, 42);
    EXPECT_EQ(stage->EntryCost, floor->EntryCost);
    EXPECT_EQ(stage->RollValue, 1.0f);
    EXPECT_EQ(stage->BossSpawnInfo, bossRecord->SpawnInfo);
    EXPECT_EQ(stage->AttributeType, std::optional<UnitAttributeType>(floor->Attribute));
    // The design's one set plus one for the floor, which carries the floor's modifiers and the
    // fixed Gold as its reward.
    ASSERT_EQ(stage->MapParameters.size(), 2u);
    EXPECT_EQ(stage->MapParameters[1]->Rarities, Rarities::Rare);
    EXPECT_EQ(stage->MapParameters[1]->Rewards.size(), 1u);
    EXPECT_EQ(design->MapParameters.size(), 1u) << "the design stage keeps its sets";
    EXPECT_EQ(stage->CompleteRewardList.size(), 1u);
    // The additional callback is the one that rolls the rewards again before the battle ends.
    EXPECT_EQ(stage->GameOverCallbacks.size(), design->GameOverCallbacks.size() + 1);
    // Emptied first, so the single reward found after the callback can only come from the new
    // roll.
    stage->CompleteRewardList.clear();
    stage->InvokePreGameOverCallback(true, GameMode::Dungeon);
    EXPECT_EQ(stage->CompleteRewardList.size(), 1u) << "rolled again before the battle ends";

    // A row without a floor or with an unknown stage id gives a null stage, so callers have to
    // check the result.
    EXPECT_EQ(Row(nullptr).GetStage(), nullptr);
    DungeonFloor unknown = Row(floor);
    unknown.DataStage.DimensionStageId = 99;
    EXPECT_EQ(unknown.GetStage(), nullptr);
}

TEST_F(DungeonFloorTest, ThePreviewShowsFixedAndShownTablesWithExplicitItemLevels)
{
    auto floor = Floor(40);
    const auto fixed = std::make_shared<Gold>(1);
    const auto multiWin = std::make_shared<Scrap>(2);
    const auto multiZero = std::make_shared<Scrap>(3);
    const auto weighted = std::make_shared<PowerCore>(1);
    const auto weightedZero = std::make_shared<PowerCore>(2);
    auto randomItem = std::make_shared<RandomItemDrop>();
    auto ranged = std::make_shared<RandomItemDrop>();
    ranged->ItemLevelRange = glm::ivec2(7, 9);
    floor->FixedRewards = {fixed, nullptr};
    // Entries with a chance of 0 cannot drop and are not shown, so this table contributes two of
    // its three entries.
    floor->DropTableMulti = {Entry(multiWin, 1.0f), Entry(multiZero, 0.0f), Entry(randomItem, 0.5f)};
    floor->DropTable = {Entry(weighted, 2.0f), Entry(weightedZero, 0.0f), Entry(ranged, 1.0f)};
    // Neither hidden table may appear. The five shown are one fixed, two from the multi table and
    // two from the weighted one.
    floor->DropTableHidden = {Entry(std::make_shared<Gold>(9), 1.0f)};
    floor->DropTableHiddenSingle = {Entry(std::make_shared<Gold>(9), 1.0f)};
    const auto preview = Row(floor).GenerateRewards(true);
    ASSERT_EQ(preview.size(), 5u);
    EXPECT_EQ(preview[0], fixed);
    EXPECT_EQ(preview[1], multiWin);
    auto* shown = dynamic_cast<RandomItemDrop*>(preview[2].get());
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(preview[2], randomItem) << "a clone";
    // Without a configuration the factor is 0. The expected range is computed with the same helper
    // from the floor's level 40 at both ends, so it holds whatever the factor is.
    const float factor = configuration ? dataManager->LevelManager()->ItemLevelMinRangeProgressionFactor : 0.0f;
    EXPECT_EQ(shown->ItemLevelRange,
              std::optional<glm::ivec2>(PlayerSaveData::GetItemLevelRangeWithUtilityBoost({40, 40}, glm::vec2(factor, 0))));
    EXPECT_FALSE(shown->ModifiedItemLevel.has_value());
    // The range is written to the clone only; a range on the shared record would turn up in later
    // previews.
    EXPECT_FALSE(randomItem->ItemLevelRange.has_value()) << "the design drop keeps no range";
    EXPECT_EQ(preview[3], weighted);
    auto* own = dynamic_cast<RandomItemDrop*>(preview[4].get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->ItemLevelRange, std::optional<glm::ivec2>(glm::ivec2(7, 9))) << "a range without modifier is kept";

    EXPECT_TRUE(Row(Floor(10)).GenerateRewards(true).empty());
    EXPECT_TRUE(Row(Floor(10)).GenerateRewards(false).empty()) << "a floor without tables gives nothing";
}

TEST_F(DungeonFloorTest, ABattleRollsEachTableOnceAndKeepsOneHiddenSingleWinner)
{
    auto floor = Floor(20);
    const auto a = std::make_shared<Gold>(4);
    const auto b = std::make_shared<Scrap>(1);
    const auto e = std::make_shared<PowerCore>(1);
    const auto s1 = std::make_shared<ReforgeToken>(1);
    const auto s2 = std::make_shared<ReperkToken>(1);
    const auto s3 = std::make_shared<ReperkToken>(2);
    const auto c = std::make_shared<ArenaTicket>(1);
    const auto d = std::make_shared<EventTicket>(1);
    // The null entry is passed over without using a draw. If it took one, b would get 0.3 instead
    // of 0.6 and win.
    floor->DropTableMulti = {Entry(a, 0.5f), Entry(nullptr, 1.0f), Entry(b, 0.5f)};
    floor->DropTableHidden = {Entry(e, 0.3f)};
    floor->DropTableHiddenSingle = {Entry(s1, 1.0f), Entry(s2, 1.0f), Entry(s3, 1.0f)};
    floor->DropTable = {Entry(c, 1.0f), Entry(d, 1.0f)};
    DungeonScriptedRandom random;
    // In order: 0.4 wins a at 0.5, 0.6 loses b, 0.3 wins e, three zeros win s1, s2 and s3, and 0.9
    // picks from the weighted table. There the weights add up to 2, and 0.9 * 2 = 1.8 lies past
    // c's 1, so d is taken.
    random.doubles = {0.4, 0.6, 0.3, 0.0, 0.0, 0.0, 0.9};
    // Index 1 among the three winners s1, s2 and s3, which is s2.
    random.ints = {1};
    const auto rewards = Row(floor).GenerateRewards(false, &random);
    ASSERT_EQ(rewards.size(), 4u);
    auto* gold = dynamic_cast<Gold*>(rewards[0].get());
    ASSERT_NE(gold, nullptr);
    EXPECT_NE(rewards[0], a) << "a won currency is a copy";
    EXPECT_EQ(gold->Value, 4);
    EXPECT_NE(dynamic_cast<PowerCore*>(rewards[1].get()), nullptr) << "a hidden entry wins at exactly its chance";
    // s2 and s3 have the same type, so the value 1 is what tells them apart.
    EXPECT_EQ(dynamic_cast<ReperkToken*>(rewards[2].get())->Value, 1) << "the second of three winners";
    EXPECT_EQ(random.nexts, 1) << "one uniform pick among the winners";
    EXPECT_EQ(rewards[3], d);
}

// The boost is looked up by how many artifacts the player owns and multiplies the chance of
// artifact entries only.
TEST_F(DungeonFloorTest, ArtifactRewardsOfTheHiddenSingleTableTakeTheBoost)
{
    auto floor = Floor(20);
    auto artifact = std::make_shared<ArtifactDrop>();
    const auto plain = std::make_shared<Scrap>(1);
    // Equal chances, so any difference between the two results comes from the boost.
    floor->DropTableHiddenSingle = {Entry(artifact, 0.1f), Entry(plain, 0.1f)};
    struct Case {
        std::map<std::int32_t, float> boost;
        bool artifactWins;
    };
    // The player owns no artifact of this dungeon: the count is 0.
    const Case cases[] = {{{{0, 3.0f}}, true}, {{{2, 3.0f}}, false}, {{}, false}};
    for (const Case& c : cases) {
        // Replaced for each case. With none owned only the key 0 applies; a boost filed under 2 or
        // an empty map leaves the chance at 0.1.
        dimensions->ArtifactRecipeDropBoost = c.boost;
        DungeonScriptedRandom random;
        // Both entries draw 0.29. Boosted, the artifact has 0.1 * 3 = 0.3 and wins, while the
        // plain entry stays at 0.1 and loses, so a winning case gives exactly one reward.
        random.doubles = {0.29, 0.29};
        const auto rewards = Row(floor).GenerateRewards(false, &random);
        EXPECT_EQ(rewards.size(), c.artifactWins ? 1u : 0u);
        if (c.artifactWins && !rewards.empty()) {
            // The artifact comes back as the table's own object, unlike a won currency, which is
            // copied.
            EXPECT_EQ(rewards[0], artifact);
        }
    }
}

}  // namespace
}  // namespace Valdrenn::testing
