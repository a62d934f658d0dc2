// DateTimeExtensions of the shared web-API library: ISO weeks, weekday
// windows, rounding to intervals and quarters, as client and server compute
// them. The week and quarter rules are the calendar's own
// (platform/system/Calendar.h), shared with the framework's helpers.
// Weekdays run Sunday 0 to Saturday 6; "now" is the device's UTC time.
// Stateless; any thread.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/system/TimeSpan.h"

#include <optional>

namespace HalvaneWebAPI::Helpers {

class DateTimeExtensions {
public:
    using DateTime = engine::DateTime;
    using TimeSpan = engine::TimeSpan;
    using DayOfWeek = engine::DayOfWeek;

    // ISO 8601 week number (1..53).
    static int WeekOfYearISO8601(DateTime date);
    // 00:00 of the Monday that starts the date's ISO week.
    static DateTime FirstDayOfTheWeek(DateTime dateTime);
    // FirstDayOfTheWeek + 7 days (the next Monday, 00:00).
    static DateTime LastDayOfTheWeek(DateTime dateTime);
    // The date (00:00) minus (day of the year mod 7) days.
    static DateTime StartDateOfTheWeek(DateTime dateTime);

    // `from` when it falls on `weekday` and now (its date with startOfDay)
    // is not later; otherwise the next date on `weekday`.
    static DateTime NowOrNext(DateTime from, bool startOfDay, DayOfWeek weekday);
    // `from` when it falls on `weekday` and now is within [from, from +
    // duration) (or [from, to)); otherwise the next date on `weekday`.
    static DateTime BetweenNowOrNext(DateTime from, TimeSpan duration, DayOfWeek weekday);
    static DateTime BetweenNowOrNext(DateTime from, DateTime to, DayOfWeek weekday);
    // `current` (default now) at or after the earlier of a and b and before
    // the later one.
    static bool InBetween(DateTime a, DateTime b, std::optional<DateTime> current = std::nullopt);

    // Rounding to a multiple of `interval` (ticks counted from 0001-01-01):
    // down, up, and to the nearest with halves up. Intervals of zero or less
    // throw std::invalid_argument; a result past the range std::out_of_range.
    static DateTime Floor(DateTime dateTime, TimeSpan interval);
    static DateTime Ceiling(DateTime dateTime, TimeSpan interval);
    static DateTime Round(DateTime dateTime, TimeSpan interval);
    // The same for a span taken as a time of day after 0001-01-01: the
    // result is that rounded date-time's time of day (it wraps at 24 hours).
    static TimeSpan Floor(TimeSpan span, TimeSpan interval);
    static TimeSpan Ceiling(TimeSpan span, TimeSpan interval);
    static TimeSpan Round(TimeSpan span, TimeSpan interval);

    // 1 to 4.
    static int GetQuarter(DateTime date);
    // First and last day (00:00) of the quarter after the date's quarter.
    static void GetNextQuarterDate(DateTime date, DateTime& firstDayOfQuarter, DateTime& lastDayOfQuarter);
};

}  // namespace HalvaneWebAPI::Helpers
