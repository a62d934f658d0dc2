// The arena's season boundaries, time to the next ticket, rating lookup and
// attack-list rules.

#include "framework/VelkoTime.h"
#include "social/ArenaRules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Valdrenn {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

// 2026-12-26 is a Saturday.
DateTime At(int day, int hour, int minute, int second)
{
    return DateTime(2026, 12, day, hour, minute, second, DateTimeKind::Utc);
}

// One moment with the expected tally state, season end and seconds left. The seconds are signed,
// because the time left runs below zero during the tally.
struct SeasonCase {
    DateTime now;
    bool tallying;
    DateTime end;
    std::int64_t leftSeconds;
};

// From Saturday 21:00 until midnight the season counts as tallying and its end stays at 21:00 that
// day, so at 23:59:59 the time left is -10799 seconds. Sunday 00:00 moves the end to the next
// Saturday, here across the year's end, 6 days and 21 hours away. Friday 10:00 gives 14 + 21 = 35
// hours.
TEST(ArenaSeasonTest, BoundariesAroundSaturdayEvening)
{
    const std::vector<SeasonCase> cases = {
        {At(26, 20, 59, 59), false, At(26, 21, 0, 0), 1},
        {At(26, 21, 0, 0), true, At(26, 21, 0, 0), 0},
        {At(26, 23, 59, 59), true, At(26, 21, 0, 0), -(2 * 3600 + 59 * 60 + 59)},
        {At(27, 0, 0, 0), false, DateTime(2027, 1, 2, 21, 0, 0, DateTimeKind::Utc), 6 * 86400 + 21 * 3600},
        {At(25, 10, 0, 0), false, At(26, 21, 0, 0), 35 * 3600},
        {At(26, 0, 0, 0), false, At(26, 21, 0, 0), 21 * 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.ToString());
        EXPECT_EQ(ArenaSeason::IsTallying(c.now), c.tallying);
        EXPECT_EQ(ArenaSeason::SeasonEnd(c.now).Ticks(), c.end.Ticks());
        EXPECT_EQ(ArenaSeason::TimeLeft(c.now).Ticks(), c.leftSeconds * TimeSpan::TicksPerSecond);
    }
}

// The season is computed from server time alone: a server clock far from the
// device's date still gives the server's Saturday.
TEST(ArenaSeasonTest, ReadsServerTimeOnly)
{
    ::VelkoTime::CalculateTimeDifference(DateTime(2031, 3, 15, 20, 0, 0, DateTimeKind::Utc));  // a Saturday
    // The overloads without an argument take the present moment from the server clock set above.
    // The clock is shared, so the test sets it back to the real time at its end.
    EXPECT_EQ(ArenaSeason::SeasonEnd().Ticks(), DateTime(2031, 3, 15, 21, 0, 0, DateTimeKind::Utc).Ticks());
    EXPECT_FALSE(ArenaSeason::IsTallying());
    ::VelkoTime::CalculateTimeDifference(DateTime(2031, 3, 15, 21, 30, 0, DateTimeKind::Utc));
    EXPECT_TRUE(ArenaSeason::IsTallying());
    ::VelkoTime::CalculateTimeDifference(DateTime::UtcNow());
}

TEST(ArenaTicketsTest, SecondsToNextTicket)
{
    const std::int64_t now = At(24, 12, 0, 0).Ticks();
    // 95 minutes are 5700 seconds, or three full intervals of 1800 with 300 left over, so 1800 -
    // 300 = 1500 seconds remain.
    EXPECT_EQ(ArenaTickets::SecondsToNext(now - 95 * TimeSpan::TicksPerMinute, now, 1800), 1500);
    // With no time passed the whole interval remains; the result is 1800 and not 0.
    EXPECT_EQ(ArenaTickets::SecondsToNext(now, now, 1800), 1800);
    // Half a second leaves 1799.5 seconds, which is cut down to 1799.
    EXPECT_EQ(ArenaTickets::SecondsToNext(now - TimeSpan::TicksPerSecond / 2, now, 1800), 1799);
}

// The threshold is the highest key at or below the rating, whatever order the
// entries arrived in.
TEST(ArenaRatingLookupTest, HighestKeyAtOrBelowRatingInAnyOrder)
{
    const std::vector<std::pair<int, int>> arrived = {{1500, 20}, {0, 5}, {1000, 10}};
    // The same entries are looked up as an unsorted list and as a sorted map, so the search must
    // not stop at the first key that fits or rely on order.
    const std::map<int, int> sorted(arrived.begin(), arrived.end());
    const std::vector<std::pair<int, int>> table = {{999, 5}, {1000, 10}, {1499, 10}, {2000, 20}, {0, 5}};
    for (const auto& [rating, points] : table) {
        SCOPED_TRACE(rating);
        const auto* fromList = FindRatingEntry(arrived, rating);
        const auto* fromMap = FindRatingEntry(sorted, rating);
        ASSERT_NE(fromList, nullptr);
        ASSERT_NE(fromMap, nullptr);
        EXPECT_EQ(fromList->second, points);
        EXPECT_EQ(fromMap->second, points);
    }
    // A rating below the lowest key has no entry, and neither has an empty table. The result is
    // then null, so callers have to check it before reading the value.
    EXPECT_EQ(FindRatingEntry(std::map<int, int>{{100, 1}}, 50), nullptr);
    EXPECT_EQ(FindRatingEntry(std::map<int, int>{}, 50), nullptr);
}

TEST(ArenaAttackListTest, ShortOrMissingListOffersNoFight)
{
    // The list is read by row position: 0 means the opponent can still be fought, 1 that he was
    // attacked. Index 2 lies past the end and counts as not attackable instead of being read, and
    // the tally blocks even row 0.
    const std::optional<std::vector<std::int32_t>> list = std::vector<std::int32_t>{0, 1};
    EXPECT_TRUE(ArenaOpponentAttackable(list, 0, false));
    EXPECT_FALSE(ArenaOpponentAttackable(list, 1, false));  // attacked already
    EXPECT_FALSE(ArenaOpponentAttackable(list, 2, false));  // past the list
    EXPECT_FALSE(ArenaOpponentAttackable(std::nullopt, 0, false));
    EXPECT_FALSE(ArenaOpponentAttackable(list, 0, true));   // tallying
}

}  // namespace
}  // namespace Valdrenn
