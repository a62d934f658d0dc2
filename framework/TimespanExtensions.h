// Readable text forms of durations, as the screens show time left or time
// passed. Stateless; safe on any thread.
#pragma once

#include <string>

#include "platform/system/TimeSpan.h"

namespace VelkoCore
{

// Every form decides which units appear from the span's duration (its
// absolute value) and prints the span's own signed components as whole
// numbers, so a negative span reads "-2 days". TimeSpan::MinValue() has no
// duration and throws std::overflow_error.
class TimespanExtensions
{
public:
    // "1 day, 2 hours, 5 seconds": every unit that is at least 1, joined by
    // ", "; "0 seconds" when none is.
    static std::string ToReadableString(engine::TimeSpan span);

    // "1d 2hr 3min" (or "1 day(s) 2 hr(s) 3 min(s)" with fullWords). Seconds
    // ("4sec") appear when the span is under one minute, or with
    // withSeconds when the seconds of the duration are above 0; "0sec" when
    // nothing is shown.
    static std::string ToReadableStringShort(engine::TimeSpan span, bool withSeconds, bool fullWords = false);

    // Only the largest unit that is at least 1: "3 days", "1 hour", "2 hrs"
    // (shortened), down to "0 second" / "0 sec" for spans under a second.
    static std::string ToSmallReadableString(engine::TimeSpan span, bool shortened = false);
};

} // namespace VelkoCore
