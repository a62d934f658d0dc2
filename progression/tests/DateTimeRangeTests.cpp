// Date windows: with and without year, windows over new year, the end and
// start of the current window, and local values converted to UTC whatever
// the process time zone.
#include "framework/DateTimeRange.h"

#include "framework/VelkoTime.h"
#include "platform/system/DeviceClock.h"
#include "progression/tests/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace Valdrenn {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using testing::ScopedTimeZone;

DateTime Utc(int y, int m, int d, int h = 0, int min = 0) { return DateTime(y, m, d, h, min, 0, DateTimeKind::Utc); }

DateTimeRange Window(bool withYear, DateTime start, DateTime end)
{
    DateTimeRange window;
    window.WithYear = withYear;
    window.SetTimeStart(start);
    window.SetTimeEnd(end);
    return window;
}

// The server clock at a fixed time.
class ServerClock {
public:
    explicit ServerClock(DateTime at)
        : _clock(std::make_shared<engine::ManualDeviceClock>(at)), _scope(_clock)
    {
        ::VelkoTime::CalculateTimeDifference(at);
    }

private:
    std::shared_ptr<engine::ManualDeviceClock> _clock;
    engine::DeviceClock::Scope _scope;
};

TEST(DateTimeRange, InBetweenWithAndWithoutYear)
{
    struct Case {
        bool withYear;
        DateTime start, end, at;
        bool inside;
    };
    const Case cases[] = {
        {true, Utc(2024, 5, 1), Utc(2024, 5, 31, 23, 59), Utc(2024, 5, 31, 23, 59), true},
        {true, Utc(2024, 5, 1), Utc(2024, 5, 31, 23, 59), Utc(2025, 5, 10), false},
        {false, Utc(2024, 5, 1), Utc(2024, 5, 31, 23, 59), Utc(2025, 5, 10), true},
        {false, Utc(2024, 5, 1), Utc(2024, 5, 31, 23, 59), Utc(2026, 5, 10), true},
        {false, Utc(2020, 12, 20), Utc(2021, 1, 5), Utc(2027, 1, 2), true},
        {false, Utc(2020, 12, 20), Utc(2021, 1, 5), Utc(2027, 12, 25), true},
        {false, Utc(2020, 12, 20), Utc(2021, 1, 5), Utc(2027, 12, 31, 23, 59), true},
        {false, Utc(2020, 12, 20), Utc(2021, 1, 5), Utc(2027, 1, 6), false},
        {false, Utc(2020, 12, 20), Utc(2021, 1, 5), Utc(2027, 12, 19), false},
        {false, Utc(2026, 1, 6), Utc(2026, 1, 13), Utc(2026, 1, 10), true},
        {false, Utc(2026, 1, 6), Utc(2026, 1, 13), Utc(2026, 1, 14), false},
        // 29 February moves to 28 February in a common year.
        {false, Utc(2024, 2, 29), Utc(2024, 3, 2), Utc(2027, 2, 28, 12), true},
    };
    for (const Case& c : cases) {
        const DateTimeRange window = Window(c.withYear, c.start, c.end);
        EXPECT_EQ(window.InBetween(c.at), c.inside) << c.start.ToIsoString() << " .. " << c.end.ToIsoString() << " at "
                                                    << c.at.ToIsoString();
    }
}

TEST(DateTimeRange, EndAndStartOfTheCurrentWindowOverNewYear)
{
    const DateTimeRange window = Window(false, Utc(2020, 12, 20), Utc(2021, 1, 5));
    {
        const ServerClock clock(Utc(2026, 12, 25));
        EXPECT_EQ(window.GetTimeEnd(), Utc(2027, 1, 5));
        EXPECT_EQ(window.GetStartTime(), Utc(2026, 12, 20));
    }
    {
        const ServerClock clock(Utc(2026, 1, 2));
        EXPECT_EQ(window.GetTimeEnd(), Utc(2026, 1, 5));
        // Seen before its start day the start lies ahead, in this year.
        EXPECT_EQ(window.GetStartTime(), Utc(2026, 12, 20));
        EXPECT_TRUE(window.InBetweenServerTime());
    }
    {
        // With year set both are moved into the current year all the same.
        const DateTimeRange fixed = Window(true, Utc(2024, 5, 1), Utc(2024, 5, 31));
        const ServerClock clock(Utc(2026, 7, 1));
        EXPECT_EQ(fixed.GetTimeEnd(), Utc(2026, 5, 31));
        EXPECT_EQ(fixed.GetStartTime(), Utc(2026, 5, 1));
    }
}

TEST(DateTimeRange, LocalValuesAreConvertedUtcValuesNever)
{
    for (const char* zone : {testing::kFarEastZone, testing::kFarWestZone}) {
        const ScopedTimeZone tz(zone);
        // UTC ends: the time zone changes nothing.
        const DateTimeRange utc = Window(true, Utc(2026, 3, 1), Utc(2026, 3, 31, 23, 59));
        EXPECT_TRUE(utc.InBetween(Utc(2026, 3, 31, 23, 30))) << zone;
        EXPECT_FALSE(utc.InBetween(Utc(2026, 4, 1, 0, 30))) << zone;
        // Local ends name the same wall-clock time in the zone; stored back
        // as UTC after the call.
        const DateTime localStart(2026, 3, 1, 0, 0, 0, DateTimeKind::Local);
        const DateTime localEnd(2026, 3, 31, 23, 59, 0, DateTimeKind::Local);
        const DateTimeRange local = Window(true, localStart, localEnd);
        EXPECT_TRUE(local.InBetween(localEnd.ToUniversalTime())) << zone;
        EXPECT_FALSE(local.InBetween(localEnd.ToUniversalTime().AddMinutes(1))) << zone;
        EXPECT_FALSE(local.InBetween(localStart.ToUniversalTime().AddMinutes(-1))) << zone;
        EXPECT_EQ(local.TimeEnd().Kind(), DateTimeKind::Utc) << zone;
        EXPECT_EQ(local.TimeEnd(), localEnd.ToUniversalTime()) << zone;
    }
}

TEST(DateTimeRange, NewWindowIsOneInstantAndYearsMove)
{
    DateTimeRange window;
    EXPECT_EQ(window.TimeStart(), window.TimeEnd());
    EXPECT_FALSE(window.WithYear);
    EXPECT_FALSE(window.InBetween(window.TimeEnd().AddMinutes(1)));

    window.SetTimeStart(Utc(2024, 2, 29, 6));
    window.SetStartYear(2025);
    EXPECT_EQ(window.TimeStart(), Utc(2025, 2, 28, 6));
    window.SetStartYear(10000);  // not representable: unchanged
    EXPECT_EQ(window.TimeStart(), Utc(2025, 2, 28, 6));
    const DateTime end = window.TimeEnd();
    window.SetEndYear(0);
    EXPECT_EQ(window.TimeEnd(), end);
}

}  // namespace
}  // namespace Valdrenn
