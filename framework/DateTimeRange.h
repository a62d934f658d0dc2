// DateTimeRange: a date window, both ends included; recurring every year
// unless WithYear is set (then only month, day and time of day count, and a
// window whose end comes before its start in the year runs over the new
// year). Header-only: the application core's configuration holds it.
#pragma once

#include "framework/VelkoTime.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <tuple>

namespace Valdrenn {

class DateTimeRange {
public:
    bool WithYear = false;

    const engine::DateTime& TimeStart() const { return _timeStart; }
    void SetTimeStart(const engine::DateTime& value) { _timeStart = value; }
    const engine::DateTime& TimeEnd() const { return _timeEnd; }
    void SetTimeEnd(const engine::DateTime& value) { _timeEnd = value; }

    // Whether `time` lies in the window, ends included.
    bool InBetween(const engine::DateTime& time) const
    {
        if (WithYear) {
            return _timeStart.Ticks() <= time.Ticks() && time.Ticks() <= _timeEnd.Ticks();
        }
        const auto from = InYear(_timeStart);
        const auto to = InYear(_timeEnd);
        const auto at = InYear(time);
        return from <= to ? from <= at && at <= to : from <= at || at <= to;
    }
    bool InBetweenServerTime() const { return InBetween(::VelkoTime::CurrentServerTime()); }

    // The window's end as UTC; without WithYear moved into the year of the
    // server time (29 February becomes 28 February in other years).
    engine::DateTime GetTimeEnd() const
    {
        // Design data writes its dates as UTC; only a local time is converted.
        const engine::DateTime end = _timeEnd.Kind() == engine::DateTimeKind::Local
            ? _timeEnd.ToUniversalTime()
            : engine::DateTime::SpecifyKind(_timeEnd, engine::DateTimeKind::Utc);
        if (WithYear) {
            return end;
        }
        return end.AddYears(::VelkoTime::CurrentServerTime().Year() - end.Year());
    }

    friend bool operator==(const DateTimeRange&, const DateTimeRange&) = default;

private:
    static std::tuple<int, int, std::int64_t> InYear(const engine::DateTime& time)
    {
        return {time.Month(), time.Day(), time.TimeOfDay().Ticks()};
    }

    // Both ends start at the device's UTC time of construction.
    engine::DateTime _timeStart = engine::DateTime::UtcNow();
    engine::DateTime _timeEnd = _timeStart;

    BOOST_DESCRIBE_CLASS(DateTimeRange, (), (WithYear), (), (_timeStart, _timeEnd))
};

inline void DescribeMarks(engine::serializer::Marks<DateTimeRange>& m) {
    m.Record().serializable = true;
}

}  // namespace Valdrenn

// Type tables built once, in DateTimeRange.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DateTimeRange)
