/*
 * Checks the reset-period arithmetic of TimeUtility and the calendar helpers of DateTimeExtensions
 * against fixed dates. Table-driven tests attach the case name or the date to a non-fatal
 * expectation, so one wrong row does not hide the rest. GetResetDayIndex turns a time into a
 * period number counted from the reference date, and GetDayOfReset turns such a number back into a
 * date; one test checks that the two agree. NowOrNext depends on the current time, so its tests
 * share a fixture that puts a manual device clock in place.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/DateTimeExtensions.h"
#include "framework/Logger.h"
#include "framework/TimeUtility.h"
#include "framework/tests/DateTimeTestSupport.h"
#include "platform/system/DeviceClock.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::DayOfWeek;
using engine::TimeSpan;
using VelkoCore::DateTimeExtensions;
using VelkoCore::TimeUtility;

namespace
{

// Comparing dates as ISO text makes a failed expectation print two readable dates.
std::string Text(DateTime t)
{
    return t.ToIsoString();
}

} // namespace

// ---------------------------------------------------------------- resets

TEST(TimeUtility, ReferenceDateIsStartOf2021Utc)
{
    EXPECT_EQ(TimeUtility::ReferenceDate(), Utc(2021, 1, 1));
    EXPECT_EQ(TimeUtility::ReferenceDate().Kind(), DateTimeKind::Utc);
}

// The index is the number of periods since the epoch, rounded up: 73 days into 30-day periods is
// 2.43 periods and gives 3. A time exactly on a reset still belongs to the period that ends there,
// so 2 January 00:00 has daily index 1 and one tick later has 2. Times before the epoch give 0,
// not a negative number.
TEST(TimeUtility, ResetDayIndexCountsPeriodsEndingAtOrAfterTime)
{
    const DateTime ref = TimeUtility::ReferenceDate();
    struct Case
    {
        const char* name;
        int days;
        DateTime time;
        int expected;
    };
    // The largest date falls inside the 2914269th day after the epoch, and rounding up counts that
    // partial day. A period of INT_MAX days is far longer than the whole date range, so the
    // expected 1 also requires that the period length does not overflow. The Local row carries the
    // ticks of the first daily reset and gets the same index, so no time zone conversion takes
    // place.
    const std::vector<Case> cases = {
        {"on the epoch", 1, ref, 0},
        {"one tick after the epoch", 1, ref.AddTicks(1), 1},
        {"exactly on the first daily reset", 1, Utc(2021, 1, 2), 1},
        {"one tick after the first daily reset", 1, Utc(2021, 1, 2).AddTicks(1), 2},
        {"weekly, exactly on the first reset", 7, Utc(2021, 1, 8), 1},
        {"weekly, one second after the first reset", 7, Utc(2021, 1, 8, 0, 0, 1), 2},
        {"30-day period, 73 days in", 30, Utc(2021, 3, 15), 3},
        {"before the epoch", 1, Utc(2020, 6, 1), 0},
        {"smallest date", 7, DateTime::MinValue(), 0},
        {"largest date, daily", 1, DateTime::MaxValue(), 2914269},
        {"period longer than the date range", INT_MAX, ref.AddTicks(1), 1},
        {"kind is ignored", 1, DateTime(Utc(2021, 1, 2).Ticks(), DateTimeKind::Local), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeUtility::GetResetDayIndex(c.days, c.time), c.expected) << c.name;
}

TEST(TimeUtility, ResetDayIndexRefusesPeriodsBelowOneDay)
{
    auto errors = std::make_shared<std::vector<std::string>>();
    auto target = std::make_shared<VelkoCore::LogTarget>();
    // The handler holds its own shared pointer to the vector, so it stays valid for as long as the
    // target that owns it.
    target->ErrorLog += [errors](std::string_view message) { errors->emplace_back(message); };
    const auto previous = VelkoCore::Logger::LogTarget();
    VelkoCore::Logger::SetLogTarget(target);

    // A refused period returns -1, which stays distinct from the valid index 0. Each of the four
    // calls must also log one error, which the size check below counts.
    for (int days : {0, -1, -7, INT_MIN})
        EXPECT_EQ(TimeUtility::GetResetDayIndex(days, Utc(2022, 5, 5)), -1) << days;

    // The log target is shared by the whole process. It is restored before the ASSERT because a
    // fatal assertion leaves the test at once and would skip anything after it.
    VelkoCore::Logger::SetLogTarget(previous);
    ASSERT_EQ(errors->size(), 4u);
    EXPECT_NE(errors->front().find("reset period of 0 days"), std::string::npos) << errors->front();
}

// Round trip between the two functions: the period with index n covers start < t <= end. For a
// weekly period and 8 January 2021 00:00 the index is 1, the end is 8 January itself and the start
// is 1 January.
TEST(TimeUtility, DayOfResetOfIndexBoundsThePeriodContainingTime)
{
    const DateTime ref = TimeUtility::ReferenceDate();
    // All times lie after the epoch. Much earlier times are clamped to index 0, whose period would
    // not contain them. The pair around 8 January sits on a weekly boundary and one second past
    // it.
    const std::vector<DateTime> times = {ref.AddTicks(1), Utc(2021, 1, 8), Utc(2021, 1, 8, 0, 0, 1),
                                         Utc(2023, 7, 19, 13, 45, 2), Utc(2024, 2, 29, 23, 59, 59)};
    for (int days : {1, 3, 7, 28})
    {
        for (DateTime t : times)
        {
            const int index = TimeUtility::GetResetDayIndex(days, t);
            const DateTime end = TimeUtility::GetDayOfReset(days, ref, index);
            const DateTime start = TimeUtility::GetDayOfReset(days, ref, index - 1);
            EXPECT_LE(t, end) << days << " days at " << Text(t);
            EXPECT_LT(start, t) << days << " days at " << Text(t);
        }
    }
}

// The result is midnight of the starting date plus days times offset. From 5 March 2021 with 2-day
// periods and offset -3, that is six days back, 27 February.
TEST(TimeUtility, DayOfResetStartsFromTheDatePart)
{
    struct Case
    {
        const char* name;
        int days;
        DateTime from;
        int offset;
        DateTime expected;
    };
    const std::vector<Case> cases = {
        {"weekly, second reset", 7, TimeUtility::ReferenceDate(), 2, Utc(2021, 1, 15)},
        {"time of day dropped", 1, Utc(2021, 3, 5, 17, 30, 0), 0, Utc(2021, 3, 5)},
        {"negative offset", 2, Utc(2021, 3, 5, 8, 0, 0), -3, Utc(2021, 2, 27)},
    };
    for (const auto& c : cases)
    {
        const DateTime got = TimeUtility::GetDayOfReset(c.days, c.from, c.offset);
        EXPECT_EQ(Text(got), Text(c.expected)) << c.name;
    }
    // The result takes its kind from the starting date, so a local input gives a local reset day.
    const DateTime local(2021, 3, 5, 17, 30, 0, DateTimeKind::Local);
    EXPECT_EQ(TimeUtility::GetDayOfReset(1, local, 1).Kind(), DateTimeKind::Local);
    // The product of the two arguments does not fit an int. Wrapped to 32 bits it would come out
    // as 1 and give a believable 2 January 2021, so the multiplication has to be done wide enough
    // to be seen as out of range.
    EXPECT_THROW(TimeUtility::GetDayOfReset(INT_MAX, TimeUtility::ReferenceDate(), INT_MAX), std::out_of_range);
}

// ---------------------------------------------------------------- weeks

TEST(DateTimeExtensions, WeekOfYearISO8601AtYearBoundaries)
{
    struct Case
    {
        DateTime date;
        int week;
    };
    // An ISO week runs from Monday and belongs to the year that contains its Thursday. Friday 1
    // January 2021 has its Thursday on 31 December 2020, hence week 53; Monday 30 December 2019
    // has its Thursday on 2 January 2020, hence week 1. For 15 June 2021 the Thursday is day 168
    // of the year, and (168 - 1) / 7 + 1 gives 24.
    const std::vector<Case> cases = {
        {Utc(2021, 1, 1, 15), 53}, // Friday: still 2020's last week
        {Utc(2021, 1, 3, 23, 59, 59), 53}, // Sunday
        {Utc(2021, 1, 4), 1},      // Monday
        {Utc(2020, 12, 31), 53},   // Thursday
        {Utc(2019, 12, 29), 52},   // Sunday
        {Utc(2019, 12, 30), 1},    // Monday already in 2020's first week
        {Utc(2024, 12, 29), 52},
        {Utc(2024, 12, 30), 1},
        {Utc(2026, 1, 1), 1},      // Thursday: first week of its own year
        {Utc(2026, 12, 31), 53},
        {Utc(2027, 1, 3), 53},
        {Utc(2027, 1, 4), 1},
        {Utc(2005, 1, 1), 53},     // Saturday
        {Utc(2007, 1, 1), 1},
        {Utc(2008, 12, 29), 1},
        {Utc(2010, 1, 3), 53},
        {Utc(2012, 12, 31), 1},
        {Utc(2021, 6, 15), 24},
        {DateTime::MinValue(), 1},
        {DateTime::MaxValue(), 52},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTimeExtensions::WeekOfYearISO8601(c.date), c.week) << Text(c.date);
}

// FirstDayOfTheWeek goes back to Monday 00:00. LastDayOfTheWeek returns the Monday after that,
// seven days later, so it is an exclusive end and not the Sunday.
TEST(DateTimeExtensions, WeekBoundsAreMondaysAroundTheDate)
{
    struct Case
    {
        DateTime date;
        DateTime first;
    };
    // The smallest date is itself a Monday, so finding its week start needs no step below the
    // representable range. Sunday is the last day of a week here: 10 January 2021 goes back six
    // days to the 4th.
    const std::vector<Case> cases = {
        {Utc(2021, 1, 1, 15), Utc(2020, 12, 28)},
        {Utc(2021, 1, 4), Utc(2021, 1, 4)},               // a Monday at 00:00 begins its own week
        {Utc(2021, 1, 10, 23, 59, 59), Utc(2021, 1, 4)},  // Sunday
        {Utc(2019, 12, 31, 6), Utc(2019, 12, 30)},
        {Utc(2024, 3, 1, 12), Utc(2024, 2, 26)},          // across a leap day
        {DateTime::MinValue().AddHours(5), DateTime::MinValue()},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Text(DateTimeExtensions::FirstDayOfTheWeek(c.date)), Text(c.first)) << Text(c.date);
        EXPECT_EQ(Text(DateTimeExtensions::LastDayOfTheWeek(c.date)), Text(c.first.AddDays(7))) << Text(c.date);
    }
    EXPECT_EQ(Text(DateTimeExtensions::LastDayOfTheWeek(Utc(2021, 1, 1, 15))), Text(Utc(2021, 1, 4)));
    const DateTime local(2021, 1, 1, 15, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(DateTimeExtensions::FirstDayOfTheWeek(local).Kind(), DateTimeKind::Local);
}

// ---------------------------------------------------------------- weekday

class NowOrNextTest : public ::testing::Test
{
protected:
    // Wednesday 2024-05-15 12:00 UTC.
    std::shared_ptr<engine::ManualDeviceClock> clock =
        std::make_shared<engine::ManualDeviceClock>(Utc(2024, 5, 15, 12));
    // The scope is built from clock, so clock must be declared first. Members are destroyed in
    // reverse order, which ends the scope before this reference to the clock is released.
    engine::DeviceClock::Scope scope{clock};
};

// A date already on the wanted weekday is kept if it is not before now; otherwise the date moves
// forward to the next such weekday with its time of day unchanged.
TEST_F(NowOrNextTest, ReturnsFromOrTheNextMatchingWeekday)
{
    struct Case
    {
        const char* name;
        DateTime from;
        bool startOfDay;
        DayOfWeek day;
        DateTime expected;
    };
    // The move is made once and the result is not compared with now again: 8 May 10:00 becomes 15
    // May 10:00, although the clock reads 15 May 12:00. With startOfDay the limit is today's
    // midnight, so 10:00 today is still accepted. The flag affects only that comparison, as the
    // Saturday row keeps its 23:00.
    const std::vector<Case> cases = {
        {"future Wednesday", Utc(2024, 5, 22, 10), false, DayOfWeek::Wednesday, Utc(2024, 5, 22, 10)},
        {"past Wednesday moves a week", Utc(2024, 5, 8, 10), false, DayOfWeek::Wednesday, Utc(2024, 5, 15, 10)},
        {"Sunday to Friday", Utc(2024, 5, 19, 10), false, DayOfWeek::Friday, Utc(2024, 5, 24, 10)},
        {"Wednesday to Friday", Utc(2024, 5, 8, 7), false, DayOfWeek::Friday, Utc(2024, 5, 10, 7)},
        {"Wednesday to Monday", Utc(2024, 5, 22, 7), false, DayOfWeek::Monday, Utc(2024, 5, 27, 7)},
        {"Saturday to Sunday", Utc(2024, 5, 18, 23), true, DayOfWeek::Sunday, Utc(2024, 5, 19, 23)},
        {"exactly now", Utc(2024, 5, 15, 12), false, DayOfWeek::Wednesday, Utc(2024, 5, 15, 12)},
        {"earlier today", Utc(2024, 5, 15, 10), false, DayOfWeek::Wednesday, Utc(2024, 5, 22, 10)},
        {"earlier today, start of day", Utc(2024, 5, 15, 10), true, DayOfWeek::Wednesday, Utc(2024, 5, 15, 10)},
        {"today 00:00, start of day", Utc(2024, 5, 15), true, DayOfWeek::Wednesday, Utc(2024, 5, 15)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(DateTimeExtensions::NowOrNext(c.from, c.startOfDay, c.day)), Text(c.expected)) << c.name;
}

TEST_F(NowOrNextTest, ComparesWithTheDeviceClock)
{
    const DateTime from = Utc(2024, 5, 22, 10);
    EXPECT_EQ(DateTimeExtensions::NowOrNext(from, false, DayOfWeek::Wednesday), from);
    // Moving the clock one hour past the same date is enough to change the answer from that date
    // to a week later, so the time is read on each call.
    clock->SetUtcNow(Utc(2024, 5, 22, 11));
    EXPECT_EQ(DateTimeExtensions::NowOrNext(from, false, DayOfWeek::Wednesday), Utc(2024, 5, 29, 10));
}

// ---------------------------------------------------------------- quarters

TEST(DateTimeExtensions, NextQuarterDates)
{
    struct Case
    {
        DateTime date;
        DateTime first;
        DateTime last;
    };
    // The next quarter is the one that contains the date three months later. 31 January plus three
    // months must clamp to 30 April; spilling into May would still be the same quarter. The August
    // 9999 row ends on the last representable day, so its last day cannot be found by stepping
    // back from the first day of year 10000.
    const std::vector<Case> cases = {
        {Utc(2024, 11, 30), DateTime(2025, 1, 1), DateTime(2025, 3, 31)},
        {Utc(2024, 12, 31, 23, 59, 59), DateTime(2025, 1, 1), DateTime(2025, 3, 31)},
        {Utc(2024, 1, 31), DateTime(2024, 4, 1), DateTime(2024, 6, 30)}, // day clamped to April 30
        {Utc(2024, 2, 29, 10), DateTime(2024, 4, 1), DateTime(2024, 6, 30)},
        {Utc(2023, 8, 15), DateTime(2023, 10, 1), DateTime(2023, 12, 31)},
        {Utc(2023, 5, 1), DateTime(2023, 7, 1), DateTime(2023, 9, 30)},
        {Utc(2023, 10, 1), DateTime(2024, 1, 1), DateTime(2024, 3, 31)},
        {DateTime(9999, 8, 1), DateTime(9999, 10, 1), DateTime(9999, 12, 31)},
    };
    for (const auto& c : cases)
    {
        DateTime first, last;
        DateTimeExtensions::GetNextQuarterDate(c.date, first, last);
        EXPECT_EQ(Text(first), Text(c.first)) << Text(c.date);
        EXPECT_EQ(Text(last), Text(c.last)) << Text(c.date);
        // The kind is checked on its own: UTC inputs still produce dates without a kind.
        EXPECT_EQ(first.Kind(), DateTimeKind::Unspecified);
        EXPECT_EQ(last.Kind(), DateTimeKind::Unspecified);
    }
}

TEST(DateTimeExtensions, NextQuarterPastTheRangeThrowsAndLeavesOutputs)
{
    // The two outputs start with different, recognisable values, so a write to either one before
    // the throw would show. November 9999 plus three months falls in year 10000, which is out of
    // range.
    DateTime first = Utc(2000, 1, 1);
    DateTime last = Utc(2000, 1, 2);
    EXPECT_THROW(DateTimeExtensions::GetNextQuarterDate(DateTime(9999, 11, 1), first, last), std::out_of_range);
    EXPECT_EQ(first, Utc(2000, 1, 1));
    EXPECT_EQ(last, Utc(2000, 1, 2));
}
