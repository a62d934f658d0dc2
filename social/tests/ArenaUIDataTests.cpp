// The arena design record's rating lookups: thresholds in any order, copies
// that never share state with the design entries.

#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

// Checks how ArenaUIData turns a rating into the reward stored under the nearest key at or below
// it. Two helpers build map entries, the tests assign them to a local record, and the getters'
// results are compared with the expected amounts. An empty pointer means no reward, whether the
// map is unset, empty or holds only higher keys. No state passes from one test to the next.
std::shared_ptr<ArenaPoint> Points(int value)
{
    auto points = std::make_shared<ArenaPoint>();
    points->Value = value;
    return points;
}

std::shared_ptr<HeroXpDrop> Tokens(int amount)
{
    auto tokens = std::make_shared<HeroXpDrop>();
    tokens->Amount = amount;
    tokens->Type = HeroXpDrop::XpDropType::Fixed;
    return tokens;
}

TEST(ArenaUIDataTest, RatingLookupsTakeTheHighestThresholdAtOrBelow)
{
    ArenaUIData arena;
    arena.ArenaPointByRating = {{1500, Points(20)}, {0, Points(5)}, {1000, Points(10)}};
    arena.HeroXpByRating = {{1000, Tokens(2)}, {0, Tokens(1)}};
    // The ratings sit on and beside the keys: 999 still yields 5 points, 1000 switches to 10, and
    // 2000 lies past the last key and stays at 20. The token map has no 1500 key, so 2000 yields 2
    // from its 1000 entry.
    const struct {
        int rating;
        int points;
        int tokens;
    } cases[] = {{0, 5, 1}, {999, 5, 1}, {1000, 10, 2}, {1499, 10, 2}, {2000, 20, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rating);
        const auto points = arena.GetArenaPoints(c.rating);
        ASSERT_TRUE(points);
        EXPECT_NE(dynamic_cast<ArenaPoint*>(points.get()), nullptr) << "the clone keeps the kind";
        EXPECT_EQ(points->Value, c.points);
        const auto tokens = arena.GetHeroPoint(c.rating);
        ASSERT_TRUE(tokens);
        EXPECT_EQ(tokens->Amount, c.tokens);
    }
    EXPECT_FALSE(arena.GetArenaPoints(-1));

    ArenaUIData high;
    high.ArenaPointByRating = {{100, Points(3)}};
    EXPECT_FALSE(high.GetArenaPoints(50)) << "below every key";
    high.HeroXpByRating.reset();
    EXPECT_FALSE(high.GetHeroPoint(500)) << "no map";
}

TEST(ArenaUIDataTest, LookupsAreIndependentCopies)
{
    ArenaUIData arena;
    arena.ArenaPointByRating.reset();
    arena.HeroXpByRating = {{0, Tokens(4)}};
    EXPECT_FALSE(arena.GetArenaPoints(10));
    const auto first = arena.GetHeroPoint(10);
    const auto second = arena.GetHeroPoint(10);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    first->Amount = 99;
    EXPECT_EQ(second->Amount, 4);
    EXPECT_EQ(std::static_pointer_cast<HeroXpDrop>(arena.HeroXpByRating->at(0))->Amount, 4) << "design entry unchanged";

    // The first copy is set to 1 before the second lookup, so a shared or cached object would give
    // 1 there instead of 7.
    arena.ArenaPointByRating = {{0, Points(7)}};
    const auto points = arena.GetArenaPoints(1);
    points->Value = 1;
    EXPECT_EQ(arena.ArenaPointByRating->at(0)->Value, 7);
    EXPECT_EQ(arena.GetArenaPoints(1)->Value, 7);
}

TEST(ArenaUIDataTest, NewRecordStartsWithEmptyMaps)
{
    const ArenaUIData arena;
    ASSERT_TRUE(arena.ArenaRewardDictionary);
    EXPECT_TRUE(arena.ArenaRewardDictionary->empty());
    ASSERT_TRUE(arena.WeeklyArenaRewardDictionary);
    ASSERT_TRUE(arena.ArenaPointByRating);
    ASSERT_TRUE(arena.HeroXpByRating);
    EXPECT_FALSE(arena.GetArenaPoints(1000));
}

}  // namespace
}  // namespace Valdrenn
