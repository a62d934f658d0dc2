// DateTimeRange: a date window, both ends included; recurring every year
// unless WithYear is set. Only the stored record so far; the window tests
// join with the event code.
#pragma once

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

    friend bool operator==(const DateTimeRange&, const DateTimeRange&) = default;

private:
    // Both ends start at the device's UTC time of construction.
    engine::DateTime _timeStart = engine::DateTime::UtcNow();
    engine::DateTime _timeEnd = _timeStart;

    BOOST_DESCRIBE_CLASS(DateTimeRange, (), (WithYear), (), (_timeStart, _timeEnd))
};

inline void DescribeMarks(engine::serializer::Marks<DateTimeRange>& m) {
    m.Record().serializable = true;
}

}  // namespace Valdrenn
