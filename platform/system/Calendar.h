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

    // The ISO 8601 week number (1..53): the week of the Thursday of the
    // date's Monday-to-Sunday week. 2021-01-03 (a Sunday) is week 53 of 2020.
    static int IsoWeekOfYear(DateTime date);
    // 00:00 of the Monday that begins the date's ISO week, same kind.
    static DateTime IsoWeekMonday(DateTime date);
    // `from` itself when it falls on `weekday` and is not in the past by the
    // device clock (UTC now, or 00:00 of today with startOfDay); otherwise
    // the next date after `from` on `weekday`, at the same time of day.
    static DateTime NowOrNextWeekday(DateTime from, bool startOfDay, DayOfWeek weekday);
    // `from` moved to the next date on `weekday` (a week on when it is on
    // that weekday already), same time of day.
    static DateTime NextWeekday(DateTime from, DayOfWeek weekday);
    // First and last day (00:00, kind Unspecified) of the calendar quarter
    // after the date's quarter. Throws std::out_of_range for dates in the
    // last quarter of year 9999, whose next quarter does not exist.
    static void NextQuarter(DateTime date, DateTime& firstDay, DateTime& lastDay);
};

} // namespace engine
