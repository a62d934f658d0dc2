/*
 * Checks the three text forms of a time span: every unit in words, a compact form with two flags,
 * and the largest unit alone. Each row of a table pairs a span with a small wrapper function that
 * fixes the flags, and ExpectTexts calls that wrapper and compares the text. The expected strings
 * pin down plurals, omitted zero units, truncation and negative spans, so a change of wording in
 * the formatter has to be matched here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/TimespanExtensions.h"

using engine::TimeSpan;
using VelkoCore::TimespanExtensions;

namespace
{

// Parts may be negative and are added together, so Span(0, 0, -3, -5) is minus 185 seconds.
TimeSpan Span(int days, int hours, int minutes, int seconds, int milliseconds = 0)
{
    return TimeSpan(days, hours, minutes, seconds, milliseconds);
}

struct TextCase
{
    const char* name;
    TimeSpan span;
    // Holding the formatter as a callable lets one table mix wrappers that have the same signature
    // but different flags.
    std::function<std::string(TimeSpan)> form;
    const char* expected;
};

std::string Readable(TimeSpan s) { return TimespanExtensions::ToReadableString(s); }
// The wrappers spell out the flags once: the second argument asks for seconds, the third for the
// longer unit words.
std::string Short(TimeSpan s) { return TimespanExtensions::ToReadableStringShort(s, false); }
std::string ShortSeconds(TimeSpan s) { return TimespanExtensions::ToReadableStringShort(s, true); }
std::string ShortWords(TimeSpan s) { return TimespanExtensions::ToReadableStringShort(s, false, true); }
std::string ShortAll(TimeSpan s) { return TimespanExtensions::ToReadableStringShort(s, true, true); }
std::string Small(TimeSpan s) { return TimespanExtensions::ToSmallReadableString(s); }
std::string SmallShort(TimeSpan s) { return TimespanExtensions::ToSmallReadableString(s, true); }

void ExpectTexts(const std::vector<TextCase>& cases)
{
    // The left side is a std::string, so this compares characters and not the address of the
    // literal.
    for (const auto& c : cases)
        EXPECT_EQ(c.form(c.span), c.expected) << c.name;
}

} // namespace

TEST(TimespanExtensions, ReadableStringJoinsEveryUnitPresent)
{
    // Units that are zero are left out, so 1 day, 2 hours and 5 seconds has no minutes part. Only
    // a count of exactly 1 is singular, which is why -1 reads "days". When every unit is zero the
    // text falls back to "0 seconds", and half a second is cut to that as well.
    ExpectTexts({
        {"1d 2h 5s", Span(1, 2, 0, 5), Readable, "1 day, 2 hours, 5 seconds"},
        {"90s", TimeSpan::FromSeconds(90), Readable, "1 minute, 30 seconds"},
        {"3h: trailing separator cut", Span(0, 3, 0, 0), Readable, "3 hours"},
        {"half a second", Span(0, 0, 0, 0, 500), Readable, "0 seconds"},
        {"zero", TimeSpan(), Readable, "0 seconds"},
        {"minus 2 days", Span(-2, 0, 0, 0), Readable, "-2 days"},
        {"minus 1 day is not singular", Span(-1, 0, 0, 0), Readable, "-1 days"},
        {"all singular", Span(1, 1, 1, 1), Readable, "1 day, 1 hour, 1 minute, 1 second"},
        {"minutes only", Span(0, 0, 2, 0), Readable, "2 minutes"},
    });
}

TEST(TimespanExtensions, ReadableStringShortShowsSecondsOnlyWhenAsked)
{
    const TimeSpan full = Span(1, 2, 3, 4);
    // Seconds appear when asked for or when the whole span is below one minute. A negative span is
    // below one minute too, so -3min still shows its -5sec. Fractions are cut, not rounded: 59.9
    // seconds gives 59sec. Asking for seconds does not print a zero count next to other units, and
    // the longer words leave the seconds suffix unchanged.
    ExpectTexts({
        {"no flag", full, Short, "1d 2hr 3min"},
        {"withSeconds", full, ShortSeconds, "1d 2hr 3min 4sec"},
        {"fullWords", full, ShortWords, "1 day(s) 2 hr(s) 3 min(s)"},
        {"both flags", full, ShortAll, "1 day(s) 2 hr(s) 3 min(s) 4sec"},
        {"45s", TimeSpan::FromSeconds(45), Short, "45sec"},
        {"zero", TimeSpan(), Short, "0sec"},
        {"zero withSeconds", TimeSpan(), ShortSeconds, "0sec"},
        {"zero fullWords", TimeSpan(), ShortWords, "0sec"},
        {"zero both", TimeSpan(), ShortAll, "0sec"},
        {"exactly 2 minutes", Span(0, 0, 2, 0), ShortSeconds, "2min"},
        {"59.9 seconds is under a minute", Span(0, 0, 0, 59, 900), Short, "59sec"},
        {"negative span always shows seconds", Span(0, 0, -3, -5), Short, "-3min -5sec"},
        {"singular has no special form", Span(1, 1, 1, 0), ShortWords, "1 day(s) 1 hr(s) 1 min(s)"},
    });
}

TEST(TimespanExtensions, SmallReadableStringShowsLargestUnit)
{
    // Smaller units are dropped without rounding, so 1 hour 59 minutes is "1 hr" and minus 1.5
    // hours is "-1 hours". Zero takes the singular here, "0 second", unlike the full form, which
    // says "0 seconds".
    ExpectTexts({
        {"3d 5h", Span(3, 5, 0, 0), Small, "3 days"},
        {"days are never shortened", Span(1, 5, 0, 0), SmallShort, "1 day"},
        {"1h 59m shortened", Span(0, 1, 59, 0), SmallShort, "1 hr"},
        {"2h shortened", Span(0, 2, 0, 0), SmallShort, "2 hrs"},
        {"2h", Span(0, 2, 0, 0), Small, "2 hours"},
        {"1 minute", Span(0, 0, 1, 0), Small, "1 minute"},
        {"5 minutes shortened", Span(0, 0, 5, 30), SmallShort, "5 mins"},
        {"1 second", TimeSpan::FromSeconds(1), Small, "1 second"},
        {"30 seconds shortened", TimeSpan::FromSeconds(30), SmallShort, "30 secs"},
        {"zero", TimeSpan(), Small, "0 second"},
        {"zero shortened", TimeSpan(), SmallShort, "0 sec"},
        {"under a second", Span(0, 0, 0, 0, 999), Small, "0 second"},
        {"negative hours", Span(0, -1, -30, 0), Small, "-1 hours"},
    });
}
