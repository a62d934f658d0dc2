#include "platform/system/Calendar.h"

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

} // namespace engine
