/*
 * Pins down date, time span, calendar week and clock behaviour through tables of inputs and
 * expected texts, fields or tick counts. Tests that expect fixed local hours first create a
 * ZoneScope, which changes TZ for the whole process, so they must not run beside other threads
 * that read the zone. Equality between dates compares ticks and ignores the kind, which is why
 * several tests check Kind() separately. The clock test swaps in a manual clock for one block and
 * then expects the real one back.
 */
#include "platform/system/DateTime.h"
#include "platform/system/DeviceClock.h"
#include "platform/system/TimeSpan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Sets the process time zone for one test and restores it afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* tz) {
        // The old value is copied because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneScope() {
        // An unset TZ means the system's default zone, which an empty string does not, so the two
        // cases are restored differently.
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library caches the zone; without this call later conversions could still use the
        // test's zone.
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

TEST(DateTime, LeapYearsAndMonthLengths) {
    struct Case {
        int year;
        bool leap;
    };
    // Year 100 is divisible by 100 but not by 400, so it is common; 400 is leap. 9996 is the last
    // leap year in the supported range.
    const Case cases[] = {{1, false}, {4, true}, {100, false}, {400, true}, {1900, false},
                          {2000, true}, {2023, false}, {2024, true}, {2100, false}, {9996, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(DateTime::IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DateTime::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
        EXPECT_EQ(DateTime(c.year, 12, 31).DayOfYear(), c.leap ? 366 : 365) << c.year;
    }
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime::IsLeapYear(0), std::out_of_range);
    EXPECT_NO_THROW(DateTime(2024, 2, 29));
}

TEST(DateTime, CalendarFieldsAcrossTheRange) {
    struct Case {
        DateTime value;
        int year, month, day, hour, minute, second, ms;
        DayOfWeek dow;
        int dayOfYear;
        const char* text;
    };
    // Tick 0 is midnight on Monday, 1 January of year 1, and MaxTicks is the last tick of year
    // 9999. 29 February 2024 is day 60, that is 31 + 29.
    const Case cases[] = {
        {DateTime(0), 1, 1, 1, 0, 0, 0, 0, DayOfWeek::Monday, 1, "01/01/0001 00:00:00"},
        {DateTime(DateTime::MaxTicks), 9999, 12, 31, 23, 59, 59, 999, DayOfWeek::Friday, 365, "12/31/9999 23:59:59"},
        {DateTime(2021, 1, 1), 2021, 1, 1, 0, 0, 0, 0, DayOfWeek::Friday, 1, "01/01/2021 00:00:00"},
        {DateTime(2024, 2, 29, 13, 4, 5, 678), 2024, 2, 29, 13, 4, 5, 678, DayOfWeek::Thursday, 60,
         "02/29/2024 13:04:05"},
        {DateTime(2000, 12, 31, 23, 59, 59), 2000, 12, 31, 23, 59, 59, 0, DayOfWeek::Sunday, 366, "12/31/2000 23:59:59"},
        {DateTime(1970, 1, 1), 1970, 1, 1, 0, 0, 0, 0, DayOfWeek::Thursday, 1, "01/01/1970 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.Year(), c.year);
        EXPECT_EQ(c.value.Month(), c.month);
        EXPECT_EQ(c.value.Day(), c.day);
        EXPECT_EQ(c.value.Hour(), c.hour);
        EXPECT_EQ(c.value.Minute(), c.minute);
        EXPECT_EQ(c.value.Second(), c.second);
        EXPECT_EQ(c.value.Millisecond(), c.ms);
        EXPECT_EQ(c.value.DayOfWeek(), c.dow);
        EXPECT_EQ(c.value.DayOfYear(), c.dayOfYear);
        EXPECT_EQ(c.value.ToString(), c.text);
        // Going back from the fields to ticks must land on the same midnight that Date() gives,
        // which checks the calendar arithmetic in both directions.
        EXPECT_EQ(DateTime(c.year, c.month, c.day).Ticks(), c.value.Date().Ticks());
    }
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // Stepping one tick past either end throws instead of wrapping.
    EXPECT_THROW(DateTime(DateTime::MaxTicks).AddTicks(1), std::out_of_range);
    EXPECT_THROW(DateTime(0).AddTicks(-1), std::out_of_range);
    EXPECT_THROW(DateTime(-1), std::out_of_range);
    // Seven fraction digits show single ticks, as one tick is 100 ns.
    EXPECT_EQ(DateTime(DateTime::MaxTicks).ToIsoString(), "9999-12-31T23:59:59.9999999");
    EXPECT_EQ(DateTime(0, DateTimeKind::Utc).ToIsoString(), "0001-01-01T00:00:00.0000000Z");
}

TEST(DateTime, FractionalAddsRoundToTheMillisecond) {
    const DateTime base(2024, 1, 1, DateTimeKind::Utc);
    struct Case {
        double seconds;
        std::int64_t expectedTicks;
    };
    // Seconds become whole milliseconds, with halves going away from zero: 0.0005 s is 0.5 ms,
    // which rounds to 1 ms or 10,000 ticks, and its negative mirrors that. 1.23456 s is 1234.56
    // ms, which rounds to 1235 ms.
    const Case cases[] = {{0.0004, 0},       {0.0005, 10'000},  {-0.0005, -10'000}, {-0.0004, 0},
                          {1.23456, 12'350'000}, {0.00049999, 0}, {86400.0, TimeSpan::TicksPerDay}};
    for (const auto& c : cases) EXPECT_EQ((base.AddSeconds(c.seconds) - base).Ticks(), c.expectedTicks) << c.seconds;
    EXPECT_EQ(base.AddDays(1.5) - base, TimeSpan(1, 12, 0, 0));
    EXPECT_EQ(base.AddHours(-0.5) - base, TimeSpan(0, -30, 0));
    EXPECT_EQ(base.AddMinutes(0.01).Millisecond(), 600);
    EXPECT_EQ(base.AddSeconds(1).Kind(), DateTimeKind::Utc);
    // The whole range holds about 3.65 million days, so this leaves it from any start.
    EXPECT_THROW(base.AddDays(4'000'000), std::out_of_range);
}

TEST(DateTime, CalendarMonthsClampTheDay) {
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2023, 1, 31).AddMonths(1), DateTime(2023, 2, 28));
    // Month 11 + 3 runs into February 2025, which has 28 days, so day 30 becomes 28.
    EXPECT_EQ(DateTime(2024, 11, 30).AddMonths(3), DateTime(2025, 2, 28));
    EXPECT_EQ(DateTime(2024, 3, 15, 10, 0, 0).AddMonths(-3), DateTime(2023, 12, 15, 10, 0, 0));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    // The result would fall in year 10000, which is refused, not clamped like the day.
    EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), std::out_of_range);
}

TEST(DateTime, ComparisonsAndDifferencesIgnoreKind) {
    DateTime utc(2024, 5, 1, 12, 0, 0, DateTimeKind::Utc);
    DateTime local(2024, 5, 1, 12, 0, 0, DateTimeKind::Local);
    // Both hold the same ticks, so they are equal whatever instants they stand for; a caller that
    // needs the kind must compare it as well.
    EXPECT_EQ(utc, local);
    EXPECT_EQ((utc - DateTime(2024, 5, 1)).Ticks(), 12 * TimeSpan::TicksPerHour);
    EXPECT_LT(DateTime(2024, 5, 1), utc);
    EXPECT_EQ(utc - TimeSpan(1, 0, 0), DateTime(2024, 5, 1, 11, 0, 0));
}

TEST(DateTime, IsoTextRoundTrips) {
    // POSIX zone strings count westward, so the minus sign puts this zone two hours ahead of UTC
    // and the texts show +02:00.
    ZoneScope zone("XYZ-2");
    struct Case {
        DateTime value;
        const char* text;
    };
    // The suffix carries the kind: Z for Utc, an offset for Local, nothing for Unspecified. That
    // is what lets parsing restore the kind as well as the ticks. The added 1,234,567 ticks fill
    // all seven fraction digits.
    const Case cases[] = {
        {DateTime(2024, 5, 1, 12, 34, 56, DateTimeKind::Utc).AddTicks(1234567), "2024-05-01T12:34:56.1234567Z"},
        {DateTime(2024, 5, 1, 12, 0, 0, DateTimeKind::Local), "2024-05-01T12:00:00.0000000+02:00"},
        {DateTime(2024, 5, 1, 12, 0, 0), "2024-05-01T12:00:00.0000000"},
        {DateTime(0, DateTimeKind::Utc), "0001-01-01T00:00:00.0000000Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToIsoString(), c.text);
        auto parsed = DateTime::TryParse(c.text);
        // ASSERT ends the test here, so an empty optional is not dereferenced below.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->Ticks(), c.value.Ticks()) << c.text;
        EXPECT_EQ(parsed->Kind(), c.value.Kind()) << c.text;
    }
}

TEST(DateTime, ParseForms) {
    ZoneScope zone("XYZ-2");
    struct Case {
        const char* text;
        DateTime expected;
        DateTimeKind kind;
    };
    // A text with a numeric offset is turned into machine-local time, even for +00:00; Z gives
    // Utc. For example 10:00 at -01:30 is 11:30 UTC, which is 13:30 in this zone. Dates with
    // slashes put the month first.
    const Case cases[] = {
        {"2024-05-01", DateTime(2024, 5, 1), DateTimeKind::Unspecified},
        {"2024-05-01T08:30", DateTime(2024, 5, 1, 8, 30, 0), DateTimeKind::Unspecified},
        {"2024-05-01 08:30:15Z", DateTime(2024, 5, 1, 8, 30, 15), DateTimeKind::Utc},
        {"2024-05-01T00:00:00.5Z", DateTime(2024, 5, 1).AddMilliseconds(500), DateTimeKind::Utc},
        {"2024-05-01T10:00:00+00:00", DateTime(2024, 5, 1, 12, 0, 0), DateTimeKind::Local},
        {"2024-05-01T10:00:00-0130", DateTime(2024, 5, 1, 13, 30, 0), DateTimeKind::Local},
        {"05/01/2024 13:04:05", DateTime(2024, 5, 1, 13, 4, 5), DateTimeKind::Unspecified},
        {"5/1/2024", DateTime(2024, 5, 1), DateTimeKind::Unspecified},
    };
    for (const auto& c : cases) {
        auto parsed = DateTime::TryParse(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
        EXPECT_EQ(parsed->Kind(), c.kind) << c.text;
    }
    // Fields are checked against the calendar, so 30 February, month 13, hour 25 and year 0 fail.
    // A sign without offset digits and text left over after the Z fail too.
    for (const char* bad : {"", "garbage", "2024-02-30", "2023-02-29T00:00:00Z", "13/01/2024", "2024-05-01T25:00",
                            "2024-05-01T10:00:00+", "2024-05-01T10:00:00Zjunk", "0000-01-01"}) {
        EXPECT_FALSE(DateTime::TryParse(bad)) << bad;
    }
    // Parse throws where TryParse returns an empty optional.
    EXPECT_THROW(DateTime::Parse("nope"), std::invalid_argument);
}

TEST(DateTime, ZoneConversionsFollowTheMachineZone) {
    // The rule is spelled out, so no zone database is needed: one hour ahead of UTC in winter, two
    // from the last Sunday in March to the last Sunday in October.
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    DateTime winterUtc(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc);
    DateTime summerUtc(2024, 7, 15, 12, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(winterUtc.ToLocalTime(), DateTime(2024, 1, 15, 13, 0, 0));
    EXPECT_EQ(summerUtc.ToLocalTime(), DateTime(2024, 7, 15, 14, 0, 0));
    EXPECT_EQ(summerUtc.ToLocalTime().Kind(), DateTimeKind::Local);
    EXPECT_EQ(summerUtc.ToLocalTime().ToUniversalTime(), summerUtc);
    EXPECT_EQ(summerUtc.ToLocalTime().ToUniversalTime().Kind(), DateTimeKind::Utc);
    // Unspecified reads as local for ToUniversalTime and as UTC for ToLocalTime.
    EXPECT_EQ(DateTime(2024, 1, 15, 13, 0, 0).ToUniversalTime(), winterUtc);
    // With no kind set, 12:00 is taken as UTC and gains the winter hour.
    EXPECT_EQ(DateTime(2024, 1, 15, 12, 0, 0).ToLocalTime(), DateTime(2024, 1, 15, 13, 0, 0));
    // Conversion stops at the ends of the range instead of throwing: adding two hours to MaxTicks
    // leaves MaxTicks, and taking the offset from tick 0 leaves 0.
    EXPECT_EQ(DateTime(DateTime::MaxTicks, DateTimeKind::Utc).ToLocalTime().Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime(0, DateTimeKind::Local).ToUniversalTime().Ticks(), 0);
    EXPECT_EQ(summerUtc.ToLocalTime().ToString("o"), "2024-07-15T14:00:00.0000000+02:00");
    // One z gives bare hours, two pad them, three add the minutes; the bars are copied as they
    // are.
    EXPECT_EQ(summerUtc.ToLocalTime().ToString("z|zz|zzz"), "+2|+02|+02:00");
    // A Utc value prints its own zero offset, not the machine's summer offset.
    EXPECT_EQ(summerUtc.ToString("zzz K"), "+00:00 Z");
}

TEST(DateTime, CustomPatterns) {
    DateTime d(2024, 3, 5, 7, 8, 9, 120, DateTimeKind::Utc);
    struct Case {
        const char* format;
        const char* expected;
    };
    // A lone s, u or R selects a whole predefined layout, while longer texts are read letter by
    // letter. Quotes and backslashes protect literal letters such as the T. F digits drop trailing
    // zeros, so 120 ms gives .12 where fff gives .120.
    const Case cases[] = {
        {"yyyy-MM-dd", "2024-03-05"}, {"d/M/yy", "5/3/24"},         {"HH:mm:ss.fff", "07:08:09.120"},
        {"h tt", "7 AM"},            {"ddd, dd MMM yyyy", "Tue, 05 Mar 2024"}, {"dddd MMMM", "Tuesday March"},
        {"s", "2024-03-05T07:08:09"}, {"u", "2024-03-05 07:08:09Z"}, {"HH:mm:ss.FFF", "07:08:09.12"},
        {"'Day' d", "Day 5"},        {"yyyyMMdd\\THHmm", "20240305T0708"}, {"R", "Tue, 05 Mar 2024 07:08:09 GMT"},
    };
    for (const auto& c : cases) EXPECT_EQ(d.ToString(c.format), c.expected) << c.format;
    // With nothing left of the fraction, the point before it goes as well.
    EXPECT_EQ(DateTime(2024, 3, 5).ToString("ss.FFF"), "00");
    EXPECT_THROW(d.ToString("Q"), std::invalid_argument);
}

TEST(TimeSpan, ComponentsCarryTheSign) {
    struct Case {
        TimeSpan span;
        int days, hours, minutes, seconds, ms;
        const char* text;
    };
    // One argument means ticks, five mean days down to milliseconds. Each component has the sign
    // of the span: -90.5 s is -1 min, -30 s and -500 ms. A span of -1 tick has zero in every
    // component, so only its text shows the sign. MinValue lies one tick further from zero than
    // MaxValue, hence the endings 808 and 807.
    const Case cases[] = {
        {TimeSpan(1, 2, 3, 4, 5), 1, 2, 3, 4, 5, "1.02:03:04.0050000"},
        {TimeSpan(-1, -2, -3, -4, -5), -1, -2, -3, -4, -5, "-1.02:03:04.0050000"},
        {TimeSpan::FromSeconds(-90.5), 0, 0, -1, -30, -500, "-00:01:30.5000000"},
        {TimeSpan(0), 0, 0, 0, 0, 0, "00:00:00"},
        {TimeSpan(-1), 0, 0, 0, 0, 0, "-00:00:00.0000001"},
        {TimeSpan::MaxValue(), 10675199, 2, 48, 5, 477, "10675199.02:48:05.4775807"},
        {TimeSpan::MinValue(), -10675199, -2, -48, -5, -477, "-10675199.02:48:05.4775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.span.Days(), c.days);
        EXPECT_EQ(c.span.Hours(), c.hours);
        EXPECT_EQ(c.span.Minutes(), c.minutes);
        EXPECT_EQ(c.span.Seconds(), c.seconds);
        EXPECT_EQ(c.span.Milliseconds(), c.ms);
        EXPECT_EQ(c.span.ToString(), c.text);
    }
    EXPECT_EQ(TimeSpan::FromSeconds(-90.5).Duration(), TimeSpan::FromSeconds(90.5));
    EXPECT_DOUBLE_EQ(TimeSpan::FromSeconds(-90).TotalMinutes(), -1.5);
    EXPECT_DOUBLE_EQ(TimeSpan(36, 0, 0).TotalDays(), 1.5);
    // The exact total would end in .5807, but the whole millisecond is expected. The comparison
    // allows four ULPs, 0.5 at this size, which is too little to hide the difference.
    EXPECT_DOUBLE_EQ(TimeSpan::MaxValue().TotalMilliseconds(), 922337203685477.0);
    // The positive counterpart of the smallest 64-bit tick count does not fit, so both ways of
    // flipping its sign throw.
    EXPECT_THROW(TimeSpan::MinValue().Duration(), std::overflow_error);
    EXPECT_THROW(-TimeSpan::MinValue(), std::overflow_error);
    EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), std::overflow_error);
    // The size has to be tested while the value is still a double, since converting one this large
    // to an integer is undefined.
    EXPECT_THROW(TimeSpan::FromDays(1e300), std::overflow_error);
}

TEST(TimeSpan, FactoriesRoundToTheMillisecond) {
    // Factories work in whole milliseconds with the same rounding as the date's fractional adds; a
    // finer span needs the tick constructor.
    EXPECT_EQ(TimeSpan::FromSeconds(0.0005).Ticks(), 10'000);
    EXPECT_EQ(TimeSpan::FromSeconds(-0.0005).Ticks(), -10'000);
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.4).Ticks(), 0);
    EXPECT_EQ(TimeSpan::FromMinutes(1.5), TimeSpan(0, 1, 30));
    EXPECT_EQ(TimeSpan::FromHours(-2), TimeSpan(-2, 0, 0));
}

TEST(TimeSpan, Formats) {
    const TimeSpan oneDay(1, 2, 3, 4, 50);
    const TimeSpan negative = TimeSpan(0, -1, -2, -3, 0);
    struct Case {
        TimeSpan span;
        const char* format;
        const char* expected;
    };
    // Custom patterns print components without a sign, so a negative span looks positive unless c
    // or g is used. Hours wrap at the day: 25 h under hh gives 01. The percent sign makes a single
    // letter a custom pattern. An escaped point is a plain literal and stays when FFF prints
    // nothing, giving "04.", unlike the point in date patterns.
    const Case cases[] = {
        {oneDay, "hh\\:mm\\:ss", "02:03:04"},       {negative, "hh\\:mm\\:ss", "01:02:03"},
        {oneDay, "d\\.hh\\:mm", "1.02:03"},          {oneDay, "dd' days'", "01 days"},
        {oneDay, "%h", "2"},                         {oneDay, "h\\:m\\:s", "2:3:4"},
        {oneDay, "ss\\.ff", "04.05"},                {oneDay, "ss\\.FFF", "04.05"},
        {TimeSpan(0, 0, 4), "ss\\.FFF", "04."},     {oneDay, "g", "1:2:03:04.05"},
        {oneDay, "G", "1:02:03:04.0500000"},        {negative, "c", "-01:02:03"},
        {negative, "g", "-1:02:03"},                 {TimeSpan(25, 0, 0), "hh\\:mm", "01:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.span.ToString(c.format), c.expected) << c.format;
    // Literals must be escaped or quoted, so even a bare colon is refused, as are overlong runs of
    // a letter, an unclosed quote and a trailing backslash.
    for (const char* bad : {"hh:mm", "x", "hhh", "fffffffff", "'open", "\\"}) {
        EXPECT_THROW(oneDay.ToString(bad), std::invalid_argument) << bad;
    }
}

TEST(DeviceClock, TestsReplaceTheClock) {
    auto manual = std::make_shared<ManualDeviceClock>(DateTime(2024, 5, 1, 12, 0, 0, DateTimeKind::Utc));
    {
        // Until the block ends, both DateTime and DeviceClock read the manual clock.
        DeviceClock::Scope scope(manual);
        EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 5, 1, 12, 0, 0));
        EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
        manual->Advance(TimeSpan::FromSeconds(1.5));
        EXPECT_EQ(DeviceClock::UtcNow(), DateTime(2024, 5, 1, 12, 0, 1, 500));
        EXPECT_EQ(DeviceClock::Now().Kind(), DateTimeKind::Local);
        // The machine's zone is not fixed here, so the local time is converted back instead of
        // being compared with a set hour.
        EXPECT_EQ(DeviceClock::Now().ToUniversalTime(), DeviceClock::UtcNow());
    }
    EXPECT_GT(DateTime::UtcNow().Year(), 2000);
    // Leaving the block must uninstall the manual clock, even though this test still holds it.
    EXPECT_NE(DeviceClock::Current().get(), manual.get());
}

} // namespace
} // namespace engine

#include "platform/system/Calendar.h"

namespace engine {
namespace {

TEST(Calendar, WeekOfYearRules) {
    struct Case {
        DateTime date;
        CalendarWeekRule rule;
        int expected;
    };
    // 1 January 2021 is a Friday, so its week has three days in the new year. That is too few for
    // FirstFourDayWeek, and the days up to Sunday count as week 53 of 2020. FirstDay starts week 1
    // on that Friday and week 2 on Monday the 4th. FirstFullWeek counts from Monday, 6 January
    // 2020, which makes the same Friday week 52. Days at the end of December stay in their own
    // year's count.
    const Case cases[] = {
        {DateTime(2020, 12, 31), CalendarWeekRule::FirstFourDayWeek, 53},
        {DateTime(2021, 1, 1), CalendarWeekRule::FirstFourDayWeek, 53},
        {DateTime(2021, 1, 3), CalendarWeekRule::FirstFourDayWeek, 53},
        {DateTime(2021, 1, 4), CalendarWeekRule::FirstFourDayWeek, 1},
        {DateTime(2019, 12, 30), CalendarWeekRule::FirstFourDayWeek, 53},  // ISO would say week 1
        {DateTime(2024, 1, 1), CalendarWeekRule::FirstFourDayWeek, 1},
        {DateTime(2024, 12, 31), CalendarWeekRule::FirstFourDayWeek, 53},
        {DateTime(2021, 1, 1), CalendarWeekRule::FirstDay, 1},
        {DateTime(2021, 1, 4), CalendarWeekRule::FirstDay, 2},
        {DateTime(2021, 1, 1), CalendarWeekRule::FirstFullWeek, 52},
        {DateTime(1, 1, 1), CalendarWeekRule::FirstFourDayWeek, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Calendar::GetWeekOfYear(c.date, c.rule, DayOfWeek::Monday), c.expected)
            << c.date.ToString("yyyy-MM-dd") << " rule " << static_cast<int>(c.rule);
    }
}

TEST(DateTime, JsonStylePatternTrimsTheFraction) {
    // K appends the suffix for the kind, and nothing for Unspecified. The F digits shorten 250 ms
    // to .25 and remove the point when the fraction is zero.
    const char* pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss.FFFFFFFK";
    EXPECT_EQ(DateTime(2021, 1, 1, DateTimeKind::Utc).ToString(pattern), "2021-01-01T00:00:00Z");
    EXPECT_EQ(DateTime(2021, 1, 1, 0, 0, 0, 250, DateTimeKind::Utc).ToString(pattern), "2021-01-01T00:00:00.25Z");
    EXPECT_EQ(DateTime(2021, 1, 1).ToString(pattern), "2021-01-01T00:00:00");
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(DateTime, NegativeHalfHourZone) {
    // The plus sign means behind UTC, so noon becomes 08:30.
    ZoneScope zone("XYZ+3:30");
    DateTime utc(2024, 5, 1, 12, 0, 0, DateTimeKind::Utc);
    DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local, DateTime(2024, 5, 1, 8, 30, 0));
    EXPECT_EQ(local.ToIsoString(), "2024-05-01T08:30:00.0000000-03:30");
    // Only the hours are printed; the thirty minutes are lost.
    EXPECT_EQ(local.ToString("%z"), "-3");
    // A pattern of one letter is looked up as a predefined layout, and z is not one, so the
    // percent sign above is needed.
    EXPECT_THROW(local.ToString("z"), std::invalid_argument);
    auto parsed = DateTime::TryParse("2024-05-01T08:30:00-03:30");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, local);
    // The minus sign must cover the minutes too: 08:30 + 3:30 is 12:00, while an offset of -3 h +
    // 30 min would give 11:00.
    EXPECT_EQ(parsed->ToUniversalTime(), utc);
}

} // namespace
} // namespace engine
