#include "framework/DateTimeExtensions.h"

#include "platform/system/DeviceClock.h"

namespace VelkoCore
{
namespace
{

int Weekday(engine::DateTime date)
{
    return static_cast<int>(date.DayOfWeek());
}

} // namespace

int DateTimeExtensions::WeekOfYearISO8601(engine::DateTime date)
{
    // Every day of an ISO week belongs to the year of its Thursday, and a
    // Thursday's week number is simply its 7-day slot in that year.
    const int weekday = Weekday(date);
    const int toThursday = weekday == 0 ? -3 : 4 - weekday;
    const engine::DateTime thursday = date.AddDays(toThursday);
    return (thursday.DayOfYear() - 1) / 7 + 1;
}

engine::DateTime DateTimeExtensions::FirstDayOfTheWeek(engine::DateTime dateTime)
{
    // Days before the same ISO week's Monday: Monday 0 .. Sunday 6.
    const int sinceMonday = (Weekday(dateTime) + 6) % 7;
    return dateTime.Date().AddDays(-sinceMonday);
}

engine::DateTime DateTimeExtensions::LastDayOfTheWeek(engine::DateTime dateTime)
{
    return FirstDayOfTheWeek(dateTime).AddDays(7);
}

engine::DateTime DateTimeExtensions::NowOrNext(engine::DateTime from, bool startOfDay, engine::DayOfWeek dayOfWeek)
{
    const int wanted = static_cast<int>(dayOfWeek);
    const int weekday = Weekday(from);
    if (weekday == wanted)
    {
        engine::DateTime now = engine::DeviceClock::UtcNow();
        if (startOfDay)
            now = now.Date();
        if (now <= from)
            return from;
    }
    return from.AddDays(weekday < wanted ? wanted - weekday : wanted + 7 - weekday);
}

void DateTimeExtensions::GetNextQuarterDate(engine::DateTime date, engine::DateTime& firstDayOfQuarter,
                                            engine::DateTime& lastDayOfQuarter)
{
    const engine::DateTime next = date.AddMonths(3);
    const int firstMonth = (next.Month() - 1) / 3 * 3 + 1;
    const engine::DateTime first(next.Year(), firstMonth, 1);
    // First day plus 3 months minus 1 day, built directly so that the last
    // quarter of year 9999 needs no date past the range.
    const int lastMonth = firstMonth + 2;
    const engine::DateTime last(next.Year(), lastMonth, engine::DateTime::DaysInMonth(next.Year(), lastMonth));
    firstDayOfQuarter = first;
    lastDayOfQuarter = last;
}

} // namespace VelkoCore
