// The modifier lines of the dimension screens: stat boosts merged across
// groups, equal modifiers merged, rewards dropped, the sort and the copies.
#include "dimensions/DimensionDescriptionLists.h"
#include "dimensions/DimensionParameterKinds.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/tests/DimensionTestFixture.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using Parameters = std::vector<std::shared_ptr<DimensionParameter>>;

// Puts the same number at both ends of the value, so the boost has one fixed amount. The target
// comes in as a plain int because the cases need combined groups: groups are bits, so 3 stands for
// 1 and 2 together and 15 for 1, 2, 4 and 8.
std::shared_ptr<StatsBoostDimensionParameter> Boost(StatsBoostTypes type, int target, float value,
                                                    BoostType boostType = BoostType::Flat)
{
    auto boost = std::make_shared<StatsBoostDimensionParameter>();
    boost->Type = type;
    boost->Target = static_cast<UnitType>(target);
    boost->BoostValue.MinValue = value;
    boost->BoostValue.MaxValue = value;
    boost->BoostValue.Type = boostType;
    return boost;
}

// (stat, target, value) of each merged stat boost, in order.
struct Line {
    StatsBoostTypes type;
    int target;
    float value;
    // The defaulted comparison is exact, for the float too. That works here because the expected
    // sums are small whole numbers; the 0.1 + 0.2 test below compares with a tolerance instead.
    friend bool operator==(const Line&, const Line&) = default;
};

// Keeps the order of the merged list, so comparing with the expected lines also checks the sort.
// Entries of other kinds, and null ones, fail the cast and are passed over, so this view says
// nothing about them.
std::vector<Line> BoostLines(const Parameters& merged)
{
    std::vector<Line> lines;
    for (const auto& p : merged)
        if (const auto* b = dynamic_cast<const StatsBoostDimensionParameter*>(p.get()))
            lines.push_back({b->Type, static_cast<int>(b->Target), b->GetValue(b->BoostValue)});
    return lines;
}

using DimensionDescriptionListTest = DimensionTest;

TEST_F(DimensionDescriptionListTest, StatBoostsMergeAcrossGroups)
{
    using S = StatsBoostTypes;
    struct Case {
        const char* name;
        Parameters input;
        std::vector<Line> expected;
    };
    // Values are summed per stat and group, then groups with equal sums are joined: 10 on group 1
    // and 10 on group 2 become one line with target 1 + 2 = 3. Target 15 loses bit 8, which folds
    // into 2, and gives 7; its value stays 2, so enemies are not counted twice. Within one target
    // the higher value leads, so Health 7 precedes Damage 3 although Damage came first in the
    // input.
    const std::vector<Case> cases = {
        {"equal sums share a line", {Boost(S::Damage, 1, 10), Boost(S::Damage, 2, 10)}, {{S::Damage, 3, 10}}},
        {"different sums keep two lines", {Boost(S::Damage, 1, 10), Boost(S::Damage, 2, 5)},
         {{S::Damage, 1, 10}, {S::Damage, 2, 5}}},
        {"elite counts as enemy", {Boost(S::Health, 8, 4)}, {{S::Health, 2, 4}}},
        {"cancelling boosts give no line", {Boost(S::Health, 1, 5), Boost(S::Health, 1, -5)}, {}},
        {"one boost in several groups", {Boost(S::Armor, 15, 2)}, {{S::Armor, 7, 2}}},
        {"two stats, sorted by target then value",
         {Boost(S::Damage, 1, 3), Boost(S::Health, 1, 7), Boost(S::Health, 4, 1)},
         {{S::Health, 1, 7}, {S::Damage, 1, 3}, {S::Health, 4, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(BoostLines(DimensionParameterLines::MergedParameters(c.input, false)), c.expected) << c.name;
}

TEST_F(DimensionDescriptionListTest, MergedBoostsTakeTheFirstBoostType)
{
    // Same stat and same group but different boost types: the values are still added, and the type
    // of the entry that comes first in the list is kept.
    const Parameters input = {Boost(StatsBoostTypes::Damage, 1, 0.1f, BoostType::Flat),
                              Boost(StatsBoostTypes::Damage, 1, 0.2f, BoostType::PercentageBase)};
    const Parameters merged = DimensionParameterLines::MergedParameters(input, false);
    // Stops the test on a wrong size, because the index and the unchecked static_cast below rely
    // on there being one stat boost.
    ASSERT_EQ(merged.size(), 1u);
    const auto& boost = static_cast<const StatsBoostDimensionParameter&>(*merged[0]);
    EXPECT_FLOAT_EQ(boost.BoostValue.MinValue, 0.3f);
    EXPECT_EQ(boost.BoostValue.Type, BoostType::Flat);
    EXPECT_EQ(boost.BoostValue.ValueType, ValueType::Fixed);
}

TEST_F(DimensionDescriptionListTest, RewardsAndRewardBoostsAreDropped)
{
    auto magic = Boost(StatsBoostTypes::MagicFind, 1, 1);
    auto level = std::make_shared<ItemLevelIncreaseDimensionParameter>();
    // Six entries, the last one null. With false two come back and with true none, so the flag
    // decides about just those two; the other four go either way.
    const Parameters input = {magic, level, std::make_shared<RewardDimensionParameter>(),
                              std::make_shared<RewardSetDimensionParameter>(),
                              std::make_shared<GuaranteedItemQualityDimensionParameter>(), nullptr};
    EXPECT_EQ(DimensionParameterLines::MergedParameters(input, false).size(), 2u);
    EXPECT_TRUE(DimensionParameterLines::MergedParameters(input, true).empty());
}

TEST_F(DimensionDescriptionListTest, EqualModifiersMergeIntoCopies)
{
    auto first = std::make_shared<SpawnInfoDimensionParameter>();
    first->UnitId = VelkoUnitId("ghoul");
    first->Amount.MinValue = 1;
    // Copied after the fields are set, so both spawn modifiers have equal content but are separate
    // objects. The merge therefore has to compare content, not pointers.
    auto second = std::make_shared<SpawnInfoDimensionParameter>(*first);
    auto playerOnly = std::make_shared<OnlyAutoPlayDimensionParameter>();
    // The different target keeps this modifier apart from the two other auto-play ones, which
    // merge with each other. Five modifiers go in and three come out.
    playerOnly->Target = UnitType::Player;
    auto a = std::make_shared<MapParameters>();
    a->MainParameter = first;
    a->Rewards = {std::make_shared<OnlyAutoPlayDimensionParameter>()};
    auto b = std::make_shared<MapParameters>();
    b->MainParameter = second;
    b->Rewards = {std::make_shared<OnlyAutoPlayDimensionParameter>(), playerOnly};

    const Parameters merged = DimensionParameterLines::MergedMapParameters({a, b}, {}, false);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0]->Target, UnitType::Player);  // lowest target first
    const auto* spawn = dynamic_cast<const SpawnInfoDimensionParameter*>(merged[1].get());
    ASSERT_NE(spawn, nullptr);
    // The sum 1 + 1 = 2 belongs in a new object. Adding it to the input would raise the amount
    // again on each later call.
    EXPECT_NE(spawn, first.get());
    EXPECT_FLOAT_EQ(spawn->Amount.MinValue, 2);
    EXPECT_FLOAT_EQ(first->Amount.MinValue, 1);  // the caller's modifier is unchanged
    EXPECT_NE(dynamic_cast<const OnlyAutoPlayDimensionParameter*>(merged[2].get()), nullptr);
}

TEST_F(DimensionDescriptionListTest, RolledRewardSetsAddTheirRewards)
{
    auto set = std::make_shared<DimensionRewardSet>();
    set->Id = 4;
    set->Rewards = {Boost(StatsBoostTypes::GoldFind, 1, 2), std::make_shared<RewardDimensionParameter>()};
    dimensions->DimensionDifficultyRewardSets[Rarities::Epic] = {set};
    // Set 4 is found by its id alone, although it is stored under a rarity. No set has id 9, and
    // that id adds no line.
    const auto merged = DimensionParameterLines::MergedMapParameters({}, {{VelkoRewardSetId(4), VelkoRewardSetId(9)}}, false);
    EXPECT_EQ(BoostLines(merged), (std::vector<Line>{{StatsBoostTypes::GoldFind, 1, 2}}));
    // Neither reward here has a text of its own, so the fallback text appears. Set 4 holds two
    // rewards but one bulleted line comes out: the plain reward is dropped, the gold boost stays.
    dimensions->UnknownParameterDescription = "Unknown";
    EXPECT_EQ(DimensionParameterLines::GetMapParametersDescription({}, {{VelkoRewardSetId(4)}}, false),
              std::vector<std::string>{"• Unknown"});
}

}  // namespace
}  // namespace Valdrenn::testing
