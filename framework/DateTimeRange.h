// DateTimeRange: a date window, both ends included; recurring every year on
// the same calendar days unless WithYear is set. Every operation first takes
// the stored ends as UTC (a value not marked UTC is device-local time and is
// converted) and leaves them stored in that UTC form.
//
// Main thread only: an operation moves the stored ends during the call.
#pragma once

#include "framework/VelkoTime.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"

namespace Valdrenn {

class DateTimeRange {
public:
    bool WithYear = false;

    const engine::DateTime& TimeStart() const { return _timeStart; }
    void SetTimeStart(const engine::DateTime& value) { _timeStart = value; }
    const engine::DateTime& TimeEnd() const { return _timeEnd; }
    void SetTimeEnd(const engine::DateTime& value) { _timeEnd = value; }
    // Move the start or the end to `year`, keeping month, day and time of
    // day (29 February becomes 28 February); a year outside 1..9999 leaves
    // the date unchanged.
    void SetStartYear(int year) { _timeStart = MoveToYear(_timeStart, year); }
    void SetEndYear(int year) { _timeEnd = MoveToYear(_timeEnd, year); }

    // Whether `time` (UTC; a local value is converted) lies in the window,
    // both ends included. Without WithYear a window whose start day of the
    // year comes after its end day runs over new year.
    bool InBetween(const engine::DateTime& time) const;
    bool InBetweenServerTime() const { return InBetween(::VelkoTime::CurrentServerTime()); }
    // The end of the current or next window seen from the server time, UTC;
    // ignores WithYear (the end is moved into the current or next year).
    engine::DateTime GetTimeEnd() const;
    // The start of the window moved into the server time's year, UTC;
    // ignores WithYear. For a wrapping window seen before its start day this
    // lies in the future.
    engine::DateTime GetStartTime() const;

    static engine::DateTime MoveToYear(const engine::DateTime& time, int year);

    friend bool operator==(const DateTimeRange&, const DateTimeRange&) = default;

private:
    // Converts both stored ends to UTC in place and reports whether the
    // window wraps over new year.
    bool NormaliseToUtc() const;

    // Both ends start at the device's UTC time of construction. Mutable: the
    // read operations store the ends back in their UTC form.
    mutable engine::DateTime _timeStart = engine::DateTime::UtcNow();
    mutable engine::DateTime _timeEnd = _timeStart;

    BOOST_DESCRIBE_CLASS(DateTimeRange, (), (WithYear), (), (_timeStart, _timeEnd))
};

inline void DescribeMarks(engine::serializer::Marks<DateTimeRange>& m) {
    m.Record().serializable = true;
}

}  // namespace Valdrenn

// Type tables built once, in DateTimeRange.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DateTimeRange)
