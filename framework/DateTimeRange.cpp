// The date window's algorithms and the type tables of DateTimeRange.h.
#include "framework/DateTimeRange.h"

namespace Valdrenn {

namespace {

engine::DateTime AsUtc(const engine::DateTime& time)
{
    return time.Kind() == engine::DateTimeKind::Utc ? time : time.ToUniversalTime();
}

}  // namespace

engine::DateTime DateTimeRange::MoveToYear(const engine::DateTime& time, int year)
{
    if (year < 1 || year > 9999) {
        return time;
    }
    // AddMonths clamps the day to the target month, so 29 February lands on
    // 28 February in a common year.
    return time.AddYears(year - time.Year());
}

bool DateTimeRange::NormaliseToUtc() const
{
    _timeStart = AsUtc(_timeStart);
    _timeEnd = AsUtc(_timeEnd);
    return _timeStart.DayOfYear() > _timeEnd.DayOfYear();
}

bool DateTimeRange::InBetween(const engine::DateTime& time) const
{
    const engine::DateTime t = AsUtc(time);
    const bool wraps = NormaliseToUtc();
    if (WithYear) {
        return _timeStart.Ticks() <= t.Ticks() && t.Ticks() <= _timeEnd.Ticks();
    }
    const int a = _timeStart.DayOfYear();
    const int c = t.DayOfYear();
    const int y = t.Year();
    const engine::DateTime start = MoveToYear(_timeStart, wraps ? y - 1 : y);
    const engine::DateTime end = MoveToYear(_timeEnd, (!wraps || c < a) ? y : y + 1);
    return start.Ticks() <= t.Ticks() && t.Ticks() <= end.Ticks();
}

engine::DateTime DateTimeRange::GetTimeEnd() const
{
    const engine::DateTime t = AsUtc(::VelkoTime::CurrentServerTime());
    const bool wraps = NormaliseToUtc();
    const int c = t.DayOfYear();
    const int y = t.Year();
    return MoveToYear(_timeEnd, (!wraps || c < _timeStart.DayOfYear()) ? y : y + 1);
}

engine::DateTime DateTimeRange::GetStartTime() const
{
    const engine::DateTime t = AsUtc(::VelkoTime::CurrentServerTime());
    NormaliseToUtc();
    return MoveToYear(_timeStart, t.Year());
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::DateTimeRange)
