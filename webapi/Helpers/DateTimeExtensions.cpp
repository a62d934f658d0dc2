/*
 * Computes week, weekday-window, rounding and quarter results from date-times. Week, weekday and
 * next-quarter rules are passed on to the calendar, while rounding is plain integer arithmetic on
 * ticks. The span overloads turn the span into a date-time, use the date-time rounding and keep
 * the time of day. The device clock is read in InBetween, and through it the windowed
 * BetweenNowOrNext depends on the current time.
 */
#include "webapi/Helpers/DateTimeExtensions.h"

#include "platform/system/Calendar.h"
#include "platform/system/DeviceClock.h"

#include <algorithm>
#include <stdexcept>

namespace HalvaneWebAPI::Helpers {

namespace {

using engine::DateTime;
using engine::TimeSpan;

// Every rounding goes through this check before it divides, so a zero interval throws instead of
// dividing by zero.
std::int64_t IntervalTicks(TimeSpan interval)
{
    if (interval.Ticks() <= 0) {
        throw std::invalid_argument("the rounding interval must be longer than zero");
    }
    return interval.Ticks();
}

// Keeps the kind of the input, so rounding a UTC time gives a UTC time.
DateTime WithTicks(DateTime like, std::int64_t ticks)
{
    return DateTime(ticks, like.Kind());  // std::out_of_range past the range
}

// A span as a date-time after 0001-01-01 (the span must not be negative).
DateTime AsDateTime(TimeSpan span)
{
    return DateTime(span.Ticks());
}

}  // namespace

int DateTimeExtensions::WeekOfYearISO8601(DateTime date) { return engine::Calendar::IsoWeekOfYear(date); }

DateTime DateTimeExtensions::FirstDayOfTheWeek(DateTime dateTime) { return engine::Calendar::IsoWeekMonday(dateTime); }

DateTime DateTimeExtensions::LastDayOfTheWeek(DateTime dateTime) { return FirstDayOfTheWeek(dateTime).AddDays(7); }

DateTime DateTimeExtensions::StartDateOfTheWeek(DateTime dateTime)
{
    // Day 10 of the year goes back 10 % 7 = 3 days to day 7, and day 7 stays. Days 1 to 6 land on
    // the last day of the previous year.
    return dateTime.Date().AddDays(-(dateTime.DayOfYear() % 7));
}

DateTime DateTimeExtensions::NowOrNext(DateTime from, bool startOfDay, DayOfWeek weekday)
{
    return engine::Calendar::NowOrNextWeekday(from, startOfDay, weekday);
}

DateTime DateTimeExtensions::BetweenNowOrNext(DateTime from, TimeSpan duration, DayOfWeek weekday)
{
    return BetweenNowOrNext(from, from.Add(duration), weekday);
}

DateTime DateTimeExtensions::BetweenNowOrNext(DateTime from, DateTime to, DayOfWeek weekday)
{
    if (from.DayOfWeek() == weekday && InBetween(from, to)) {
        return from;
    }
    return engine::Calendar::NextWeekday(from, weekday);
}

bool DateTimeExtensions::InBetween(DateTime a, DateTime b, std::optional<DateTime> current)
{
    const DateTime now = current.value_or(engine::DeviceClock::UtcNow());
    // The end is exclusive, so equal bounds contain no moment. The bounds may come in either
    // order.
    return now >= std::min(a, b) && now < std::max(a, b);
}

DateTime DateTimeExtensions::Floor(DateTime dateTime, TimeSpan interval)
{
    // With a 15-minute interval 10:37 has a rest of 7 minutes and becomes 10:30.
    return WithTicks(dateTime, dateTime.Ticks() - dateTime.Ticks() % IntervalTicks(interval));
}

DateTime DateTimeExtensions::Ceiling(DateTime dateTime, TimeSpan interval)
{
    const std::int64_t step = IntervalTicks(interval);
    const std::int64_t rest = dateTime.Ticks() % step;
    if (rest == 0) {
        return dateTime;
    }
    // Compares the distance to the maximum instead of adding first, because the sum could overflow
    // for a very long interval.
    if (step - rest > DateTime::MaxValue().Ticks() - dateTime.Ticks()) {
        throw std::out_of_range("the rounded date-time is past the range");
    }
    return WithTicks(dateTime, dateTime.Ticks() + (step - rest));
}

DateTime DateTimeExtensions::Round(DateTime dateTime, TimeSpan interval)
{
    const std::int64_t step = IntervalTicks(interval);
    // (step + 1) / 2 without overflow; ticks stay below 2^62, so the sum
    // fits.
    const std::int64_t half = step / 2 + step % 2;
    // Adding half a step before the truncating division carries the upper half over: with 15
    // minutes, 10:37 becomes 10:30 and 10:37:30 becomes 10:45.
    return WithTicks(dateTime, (dateTime.Ticks() + half) / step * step);
}

TimeSpan DateTimeExtensions::Floor(TimeSpan span, TimeSpan interval) { return Floor(AsDateTime(span), interval).TimeOfDay(); }

TimeSpan DateTimeExtensions::Ceiling(TimeSpan span, TimeSpan interval)
{
    // 23:50 rounded up to a full hour reaches 00:00 of the next day, so the result is zero, not 24
    // hours.
    return Ceiling(AsDateTime(span), interval).TimeOfDay();
}

TimeSpan DateTimeExtensions::Round(TimeSpan span, TimeSpan interval) { return Round(AsDateTime(span), interval).TimeOfDay(); }

// March gives 5 / 3 = 1, April 6 / 3 = 2 and December 14 / 3 = 4.
int DateTimeExtensions::GetQuarter(DateTime date) { return (date.Month() + 2) / 3; }

void DateTimeExtensions::GetNextQuarterDate(DateTime date, DateTime& firstDayOfQuarter, DateTime& lastDayOfQuarter)
{
    engine::Calendar::NextQuarter(date, firstDayOfQuarter, lastDayOfQuarter);
}

}  // namespace HalvaneWebAPI::Helpers
