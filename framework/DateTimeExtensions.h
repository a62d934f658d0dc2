// Week, weekday and quarter helpers on date-times. Stateless; safe on any
// thread. Results keep the kind of the date given unless stated otherwise.
#pragma once

#include "platform/system/DateTime.h"

namespace VelkoCore
{

class DateTimeExtensions
{
public:
    // ISO 8601 week number (1..53): the week of the Thursday of the date's
    // Monday-to-Sunday week. 2021-01-01 (a Friday) is in week 53 of 2020.
    static int WeekOfYearISO8601(engine::DateTime date);

    // 00:00 of the Monday that begins the date's ISO week, same kind.
    static engine::DateTime FirstDayOfTheWeek(engine::DateTime dateTime);

    // 00:00 of the Monday after the date's ISO week (FirstDayOfTheWeek + 7
    // days). Throws std::out_of_range in the last week of year 9999.
    static engine::DateTime LastDayOfTheWeek(engine::DateTime dateTime);

    // `from` itself when it falls on `dayOfWeek` and is not in the past by the
    // device clock (UTC now, or 00:00 of today with startOfDay); otherwise the
    // next date after `from` on `dayOfWeek`, at the same time of day, so a
    // past `from` on that weekday moves one week on. Reads the device clock,
    // not the server clock.
    static engine::DateTime NowOrNext(engine::DateTime from, bool startOfDay, engine::DayOfWeek dayOfWeek);

    // First and last day (00:00, kind Unspecified) of the calendar quarter
    // after the date's quarter. Throws std::out_of_range for dates in the
    // last quarter of year 9999, whose next quarter does not exist.
    static void GetNextQuarterDate(engine::DateTime date, engine::DateTime& firstDayOfQuarter,
                                   engine::DateTime& lastDayOfQuarter);
};

} // namespace VelkoCore
