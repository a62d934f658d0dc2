#include "framework/DateTimeExtensions.h"

#include "platform/system/Calendar.h"

namespace VelkoCore
{

int DateTimeExtensions::WeekOfYearISO8601(engine::DateTime date)
{
    return engine::Calendar::IsoWeekOfYear(date);
}

engine::DateTime DateTimeExtensions::FirstDayOfTheWeek(engine::DateTime dateTime)
{
    return engine::Calendar::IsoWeekMonday(dateTime);
}

engine::DateTime DateTimeExtensions::LastDayOfTheWeek(engine::DateTime dateTime)
{
    return FirstDayOfTheWeek(dateTime).AddDays(7);
}

engine::DateTime DateTimeExtensions::NowOrNext(engine::DateTime from, bool startOfDay, engine::DayOfWeek dayOfWeek)
{
    return engine::Calendar::NowOrNextWeekday(from, startOfDay, dayOfWeek);
}

void DateTimeExtensions::GetNextQuarterDate(engine::DateTime date, engine::DateTime& firstDayOfQuarter,
                                            engine::DateTime& lastDayOfQuarter)
{
    engine::Calendar::NextQuarter(date, firstDayOfQuarter, lastDayOfQuarter);
}

} // namespace VelkoCore
