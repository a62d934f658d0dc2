// Generation of new dimensions over a scripted random source: the order and
// bounds of every draw, the group walk, sets without repeats, rounded rolls,
// reward sets, the level range with radiation upgrades; seeded replays.
#include "app/SubsystemSeams.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionParameterKinds.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/tests/DimensionTestFixture.h"
#include "framework/IRandomizer.h"
#include "framework/JsonExtensions.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/Seam.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>

namespace Valdrenn::testing {
namespace {

// Returns the given values in order and records each call: "d" for a
// double, "i a b" for an integer in [a, b).
class ScriptedRandom final : public VelkoCore::IRandomizer {
public:
    // Taken from the front, one per NextDouble call. Once the script runs out the source answers
    // 0.0, so a test needs to list just the values that matter to it.
    std::deque<double> doubles;
    std::deque<int> ints;
    // Both kinds of draw go into this one list, so a test can compare how integer and double draws
    // interleave, or simply count them.
    std::vector<std::string> calls;

    // A scripted value is handed back without a check against the bounds, so the test must script
    // one inside [min, max). With nothing scripted, the lower bound is returned.
    int Next(int min, int max) override
    {
        calls.push_back("i " + std::to_string(min) + " " + std::to_string(max));
        if (ints.empty()) return min;
        const int v = ints.front();
        ints.pop_front();
        return v;
    }
    double NextDouble() override
    {
        calls.push_back("d");
        if (doubles.empty()) return 0.0;
        const double v = doubles.front();
        doubles.pop_front();
        return v;
    }
};

class SaveTable final : public IDimensionSaveTable {
public:
    // One shared record is handed out on each call, so upgrade levels a test writes here are seen
    // by the next generation without installing anything again.
    std::shared_ptr<UserDimensionSaveData> record = std::make_shared<UserDimensionSaveData>();
    std::shared_ptr<UserDimensionSaveData> CurrentDimensionSaveData() override { return record; }
};

class DimensionGenerationTest : public DimensionTest {
protected:
    DimensionGenerationTest()
    {
        // Rarities is a bit mask. With both flags set, s1 matches an Epic dimension and would
        // match a Legendary one too.
        const auto epicOrLegendary = static_cast<Rarities>(static_cast<int>(Rarities::Epic) | static_cast<int>(Rarities::Legendary));
        first = std::make_shared<MapParameterGroup>();  // takes no part for Epic
        last = std::make_shared<MapParameterGroup>();
        last->PickChanceByRarity[Rarities::Epic] = 50;
        // For Epic this group gives two certain picks and up to two more, each of which has to win
        // a draw at 50 percent.
        last->AmountRangeByRarity[Rarities::Epic] = glm::ivec2(2, 4);
        s1 = Set(11, epicOrLegendary);
        // The null entry comes first on purpose: it must still use up a roll, or the rolls of the
        // entries behind it would shift by one.
        s1->Rewards = {nullptr, std::make_shared<RewardSetDimensionParameter>()};
        s2 = Set(12, Rarities::Epic);
        s2->Rewards = {std::make_shared<StatsBoostDimensionParameter>()};
        // The Legendary set sits between the two Epic ones, so a result of 11 and 12 shows that
        // the rarity filter skipped it and not that the list merely ended.
        last->MapParameters = std::vector<std::shared_ptr<MapParameters>>{s1, Set(13, Rarities::Legendary), s2};
        dimensions->MapParameterGroups = {first, last};
        dimensions->DimensionRaritiesParamAmount[Rarities::Epic] = 3;
        auto stage = std::make_shared<DimensionStage>();
        stage->Id = 7;
        stage->BossId.DimensionBossId = 3;
        stage->Rarities = Rarities::Epic;
        stage->CanBeRandomlyPicked = true;
        stage->DropWeight = 1;
        dimensions->DimensionStages = {stage};
        auto rewardSet = std::make_shared<DimensionRewardSet>();
        rewardSet->Id = 21;
        dimensions->DimensionDifficultyRewardSets[Rarities::Epic] = {rewardSet};
        dimensions->DimensionRaritiesLevel[Rarities::Epic] = glm::ivec2(3, 5);
        dimensions->UnstableEnergyMinRadiationPerUpgrade = 1;
        dimensions->UnstableEnergyMaxRadiationPerUpgrade = 2;
        // Called once the design data is filled in. Tests below still change limits, groups and
        // stages afterwards, and generation follows those changes without a second call.
        dimensions->OnAllDataLoaded();
        // At 1 radiation per minimum upgrade, level 2 adds 2 to both ends of the range. At 2 per
        // maximum upgrade, the single level on the next line adds 2 to the upper end. The Epic
        // range 3 to 5 thus becomes 5 to 9.
        table.record->Hunter_Victor->UnstableMinRadiationUpgrade = 2;
        table.record->Hunter_q51190mn->UnstableMaxRadiationUpgrade = 1;
    }
    static std::shared_ptr<MapParameters> Set(std::int32_t id, Rarities mask)
    {
        auto set = std::make_shared<MapParameters>();
        set->Id = id;
        set->Rarities = mask;
        return set;
    }
    // Fixing the rarity removes its draw, so the recorded calls start with the group walk. Fixing
    // the stage level at 50 makes the drawn bonus readable from the result: a draw of 7 gives
    // level 57.
    static DimensionGenerationSettings Epic50()
    {
        DimensionGenerationSettings settings;
        settings.OverrideRarity = Rarities::Epic;
        settings.OverrideStageLevel = 50;
        return settings;
    }

    // Must be declared before the seam, which refers to it. Members are destroyed in reverse
    // order, so the seam is taken down while the table still exists.
    SaveTable table;
    VelkoCore::ScopedSeam<IDimensionSaveTable> seam{table};
    std::shared_ptr<MapParameterGroup> first, last;
    std::shared_ptr<MapParameters> s1, s2;
};

// Pins the exact sequence of draws. An added, dropped or reordered draw changes what a given seed
// produces, even when each single result still looks plausible.
TEST_F(DimensionGenerationTest, EveryDrawComesFromTheSourceInItsOrder)
{
    ScriptedRandom random;
    // walk, three set draws, roll, stage, three reward rolls, one reward set
    random.doubles = {0.1, 0.0, 0.0, 0.0, 0.125, 0.3, 0.5, 0.0, 0.99, 0.0};
    random.ints = {7};
    const DimensionData d = dimensions->GenerateNewDimension(SummonTypes::Unstable, Epic50(), &random);

    // The third set draw happens although both matching sets are already taken, and the stage draw
    // happens although there is one candidate. The integer bounds are the upgraded Epic range with
    // an exclusive upper end, hence 10 for a highest bonus of 9.
    const std::vector<std::string> expected = {"d", "d", "d", "d", "d", "d", "d", "d", "d", "d", "i 5 10"};
    EXPECT_EQ(random.calls, expected);
    EXPECT_EQ(d.Rarity, Rarities::Epic);
    EXPECT_EQ(d.MapParameters, (std::vector<VelkoMapParametersId>{VelkoMapParametersId{11}, VelkoMapParametersId{12}}))
        << "three picks of one group, two matching sets";
    EXPECT_EQ(d.RollValue, 0.12f) << "0.125 rounds half to even";
    EXPECT_EQ(d.DimensionStageId.DimensionStageId, 7);
    EXPECT_EQ(d.DimensionBossId.DimensionBossId, 3);
    ASSERT_TRUE(d.RewardRolls);
    ASSERT_EQ(d.RewardRolls->size(), 2u);
    // The reward rolls fit a scale that starts at the dimension's own roll and ends at 1: 0.12 +
    // 0.5 x 0.88 = 0.56, a draw of 0.0 gives 0.12, and 0.12 + 0.99 x 0.88 = 0.9912 rounds to 0.99.
    EXPECT_EQ((*d.RewardRolls)[0], (std::vector<float>{0.56f, 0.12f})) << "a null entry gets a roll too";
    EXPECT_EQ((*d.RewardRolls)[1], (std::vector<float>{0.99f}));
    ASSERT_TRUE(d.RewardSetRolls);
    // The outer list runs parallel to the chosen sets. The first has a reward set modifier and
    // receives set 21; the second has a stats boost alone and keeps an empty list.
    EXPECT_EQ((*d.RewardSetRolls)[0], (std::vector<VelkoRewardSetId>{VelkoRewardSetId(21)}));
    EXPECT_TRUE((*d.RewardSetRolls)[1].empty());
    EXPECT_EQ(d.Level, 57);
    EXPECT_EQ(d.Durability, std::numeric_limits<std::int32_t>::max()) << "no durability entry";
    EXPECT_FALSE(d.IsTrial);
}

TEST_F(DimensionGenerationTest, TheWalkEndsWhenTheLimitIsMetAndTheFirstGroupNeverRolls)
{
    // With a limit of 4 the two certain picks leave room for two draws. At 50 percent 0.9 fails
    // and 0.1 succeeds, so {0.9, 0.1} gives three picks, of which two find a set.
    struct Case {
        const char* name;
        std::int32_t limit;
        std::vector<double> walk;  // the draws of the walk
        std::size_t picks;         // sets drawn = min(picks, 2 matching)
        std::size_t walkDraws;
    };
    const Case cases[] = {
        {"limit 2: two certain picks, no draw", 2, {}, 2, 0},
        {"a failed draw, then a successful one", 4, {0.9, 0.1}, 2, 2},  // 3 picks: s1, s2, then nothing
        {"both draws fail", 4, {0.9, 0.9}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dimensions->DimensionRaritiesParamAmount[Rarities::Epic] = c.limit;
        ScriptedRandom random;
        for (double w : c.walk) random.doubles.push_back(w);
        DimensionGenerationSettings settings = Epic50();
        // Keeps the level at exactly 50. Otherwise the unscripted integer draw would return its
        // lower bound 5 and the level would be 55.
        settings.DisableRandomLevelRange = true;
        const DimensionData d = dimensions->GenerateNewDimension(SummonTypes::Unstable, settings, &random);
        EXPECT_EQ(d.MapParameters.size(), c.picks);
        EXPECT_EQ(d.Level, 50);
    }
    // The first group of the list takes every pick up to its maximum without a draw.
    dimensions->MapParameterGroups = {last};
    // Above the group's maximum of 4, so that the maximum, not the limit, ends the walk at four
    // picks.
    dimensions->DimensionRaritiesParamAmount[Rarities::Epic] = 9;
    ScriptedRandom random;
    DimensionGenerationSettings settings = Epic50();
    settings.DisableRandomLevelRange = true;
    dimensions->GenerateNewDimension(SummonTypes::Unstable, settings, &random);
    // four set draws, roll, stage, three reward rolls, one reward set
    EXPECT_EQ(random.calls.size(), 4u + 1 + 1 + 3 + 1);
}

// The hidden stage is not marked as randomly pickable, so reaching it proves that the modifier on
// s2 bypasses the stage lottery. Its boss comes along with it.
TEST_F(DimensionGenerationTest, AStageModifierForcesItsStage)
{
    auto hidden = std::make_shared<DimensionStage>();
    hidden->Id = 8;
    hidden->BossId.DimensionBossId = 5;
    dimensions->DimensionStages.push_back(hidden);
    auto forced = std::make_shared<StageDimensionParameter>();
    forced->DimensionStageId.DimensionStageId = 8;
    s2->MainParameter = forced;
    ScriptedRandom random;
    random.doubles = {0.1};
    const DimensionData d = dimensions->GenerateNewDimension(SummonTypes::Unstable, Epic50(), &random);
    EXPECT_EQ(d.DimensionStageId.DimensionStageId, 8);
    EXPECT_EQ(d.DimensionBossId.DimensionBossId, 5);
    // One walk draw, three set draws, the roll, three reward rolls, one reward set and one level
    // draw make 10. A stage draw would make it 11.
    EXPECT_EQ(random.calls.size(), 10u) << "no stage draw";
}

TEST_F(DimensionGenerationTest, OverridesAndSummonTypesWithoutRarities)
{
    ScriptedRandom random;
    DimensionGenerationSettings settings;
    settings.OverrideRarity = Rarities::Common;
    settings.OverrideStageLevel = 50;
    settings.DisableRandomLevelRange = true;
    EXPECT_EQ(dimensions->GenerateNewDimension(SummonTypes::Unstable, settings, &random).Level, 50);

    // Rare and Epic both carry weight, so the empty result for this summon type comes from its
    // lack of available rarities and not from an empty weight table.
    dimensions->DimensionRaritiesDropWeight = {{Rarities::Rare, 1}, {Rarities::Epic, 1}};
    ScriptedRandom picker;
    DimensionGenerationSettings plain;
    plain.OverrideStageLevel = 1;
    const DimensionData none = dimensions->GenerateNewDimension(SummonTypes::MasterworkPicker, plain, &picker);
    EXPECT_EQ(none.Rarity, Rarities::None) << "no rarity is available";
    EXPECT_EQ(none.Durability, std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(none.MapParameters.empty());
}

TEST_F(DimensionGenerationTest, MagicFindChangesOnlyTheRarityWeights)
{
    dimensions->DimensionRaritiesDropWeight = {{Rarities::Common, 5}, {Rarities::Rare, 3}, {Rarities::Epic, 1}};
    dimensions->DimensionRaritiesMagicFind = {{Rarities::Epic, 2}};
    // Epic weighs 1 + 2 x 1 = 3 beside Rare's unchanged 3, which gives 3/6. Previewing one more
    // level makes it 1 + 2 x 2 = 5, hence 5/8. Common's weight of 5 enters neither total.
    table.record->Hunter_Victor->DimensionMagicFindUpgrade = 1;
    auto weights = dimensions->GetDimensionDropTable(SummonTypes::Unstable, 0).GetAllNormalizedWeights();
    ASSERT_EQ(weights.size(), 2u) << "Common is never available";
    EXPECT_EQ(weights[0].first, Rarities::Rare);
    EXPECT_DOUBLE_EQ(weights[1].second, 3.0 / 6.0);
    weights = dimensions->GetDimensionDropTable(SummonTypes::Unstable, 1).GetAllNormalizedWeights();
    EXPECT_DOUBLE_EQ(weights[1].second, 5.0 / 8.0) << "one more level previewed";
    EXPECT_EQ(dimensions->GetDimensionDropTable(SummonTypes::Masterwork, 0).Items.size(), 0u);
}

TEST_F(DimensionGenerationTest, OneSeedReplaysOneRecord)
{
    dimensions->DimensionRaritiesDropWeight = {{Rarities::Epic, 1}, {Rarities::Legendary, 1}};
    DimensionGenerationSettings settings;
    settings.OverrideStageLevel = 10;
    // Two generators are needed because a shared one would have moved on after the first
    // dimension. The rarity is drawn here too, and comparing the JSON covers each serialized field
    // at once.
    VelkoCore::MersenneTwisterRandom a(1234), b(1234);
    const DimensionData x = dimensions->GenerateNewDimension(SummonTypes::Unstable, settings, &a);
    const DimensionData y = dimensions->GenerateNewDimension(SummonTypes::Unstable, settings, &b);
    EXPECT_EQ(VelkoCore::JsonExtensions::SerializeToJson(x), VelkoCore::JsonExtensions::SerializeToJson(y));
}

TEST_F(DimensionGenerationTest, LevelRangeFollowsTheRadiationUpgrades)
{
    EXPECT_EQ(dimensions->GetLevelRange(Rarities::Epic, 0, 0), glm::ivec2(5, 10)) << "drawn from 5 to 9";
    // A previewed minimum upgrade shifts both ends by 1, while a previewed maximum upgrade raises
    // the upper end alone, by 2.
    EXPECT_EQ(dimensions->GetLevelRange(Rarities::Epic, 1, 0), glm::ivec2(6, 11));
    EXPECT_EQ(dimensions->GetLevelRange(Rarities::Epic, 0, 1), glm::ivec2(5, 12));
    EXPECT_EQ(dimensions->GetLevelRange(Rarities::Mythic, 0, 0), glm::ivec2(0, 0)) << "no entry";
    table.record->Hunter_Victor->UnstableMinRadiationUpgrade = std::numeric_limits<std::int32_t>::max();
    // The sum must stop at the largest integer. Wrapping around would turn the upper bound
    // negative and hand the random source an inverted range.
    EXPECT_EQ(dimensions->GetLevelRange(Rarities::Epic, 0, 0).y, std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace Valdrenn::testing
