#include "platform/system/Calendar.h"

#include "platform/system/DeviceClock.h"

namespace engine {

namespace {

int FirstDayWeek(const DateTime& time, int firstDayOfWeek) {
    int dayOfYear = time.DayOfYear() - 1;
    int dayForJan1 = static_cast<int>(time.DayOfWeek()) - dayOfYear % 7;
    int offset = (dayForJan1 - firstDayOfWeek + 14) % 7;
    return (dayOfYear + offset) / 7 + 1;
}

int FullDaysWeek(const DateTime& time, int firstDayOfWeek, int fullDays) {
    int dayOfYear = time.DayOfYear() - 1;
    int dayForJan1 = static_cast<int>(time.DayOfWeek()) - dayOfYear % 7;
    int offset = (firstDayOfWeek - dayForJan1 + 14) % 7;
    if (offset != 0 && offset >= fullDays) offset -= 7;
    int day = dayOfYear - offset;
    if (day >= 0) return day / 7 + 1;
    // Before week 1: the last week of the previous year. Year 1 has no
    // previous year; its leading days count as week 1.
    if (time.Year() == 1) return 1;
    return FullDaysWeek(time.AddDays(-(dayOfYear + 1)), firstDayOfWeek, fullDays);
}

} // namespace

int Calendar::GetWeekOfYear(DateTime time, CalendarWeekRule rule, DayOfWeek firstDayOfWeek) {
    int first = static_cast<int>(firstDayOfWeek);
    switch (rule) {
    case CalendarWeekRule::FirstDay: return FirstDayWeek(time, first);
    case CalendarWeekRule::FirstFullWeek: return FullDaysWeek(time, first, 7);
    case CalendarWeekRule::FirstFourDayWeek: return FullDaysWeek(time, first, 4);
    }
    return FirstDayWeek(time, first);
}

int Calendar::IsoWeekOfYear(DateTime date)
{
    // Every day of an ISO week belongs to the year of its Thursday, and a
    // Thursday's week number is simply its 7-day slot in that year.
    const int weekday = static_cast<int>(date.DayOfWeek());
    const int toThursday = weekday == 0 ? -3 : 4 - weekday;
    return (date.AddDays(toThursday).DayOfYear() - 1) / 7 + 1;
}

DateTime Calendar::IsoWeekMonday(DateTime date)
{
    // Days since the same ISO week's Monday: Monday 0 .. Sunday 6.
    const int sinceMonday = (static_cast<int>(date.DayOfWeek()) + 6) % 7;
    return date.Date().AddDays(-sinceMonday);
}

DateTime Calendar::NextWeekday(DateTime from, DayOfWeek weekday)
{
    const int wanted = static_cast<int>(weekday);
    const int current = static_cast<int>(from.DayOfWeek());
    return from.AddDays(current < wanted ? wanted - current : wanted + 7 - current);
}

DateTime Calendar::NowOrNextWeekday(DateTime from, bool startOfDay, DayOfWeek weekday)
{
    if (from.DayOfWeek() == weekday) {
        DateTime now = DeviceClock::UtcNow();
        if (startOfDay) {
            now = now.Date();
        }
        if (now <= from) {
            return from;
        }
    }
    return NextWeekday(from, weekday);
}

void Calendar::NextQuarter(DateTime date, DateTime& firstDay, DateTime& lastDay)
{
    const DateTime next = date.AddMonths(3);
    const int firstMonth = (next.Month() - 1) / 3 * 3 + 1;
    // The last day is built directly rather than as first + 3 months - 1
    // day, so that the last quarter of year 9999 needs no date past the range.
    const int lastMonth = firstMonth + 2;
    firstDay = DateTime(next.Year(), firstMonth, 1);
    lastDay = DateTime(next.Year(), lastMonth, DateTime::DaysInMonth(next.Year(), lastMonth));
}

} // namespace engine
