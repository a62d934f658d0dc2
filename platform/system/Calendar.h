// Week numbering of the invariant (Gregorian) calendar, as .NET's
// Calendar.GetWeekOfYear computes it.
#pragma once

#include "platform/system/DateTime.h"

namespace engine {

enum class CalendarWeekRule : std::uint8_t {
    FirstDay = 0,          // week 1 starts on January 1st
    FirstFullWeek = 1,     // week 1 is the first week wholly in the new year
    FirstFourDayWeek = 2,  // week 1 is the first week with four days in the new year
};

class Calendar {
public:
    // The week of the year (1..54) of `time`. With FirstFullWeek and
    // FirstFourDayWeek, days before week 1 belong to the last week of the
    // previous year (so 2021-01-01 is week 53). Unlike ISO 8601, late
    // December days are never counted as week 1 of the next year; move the
    // date to the Thursday of its week first for ISO numbering.
    static int GetWeekOfYear(DateTime time, CalendarWeekRule rule, DayOfWeek firstDayOfWeek);
};

} // namespace engine
