/*
 * Turns a time span into text in three styles: all units, compact, or the largest unit only. Each
 * takes the absolute duration first to choose the units, then prints the signed components of the
 * original span. Components are cut, not rounded.
 */
#include "framework/TimespanExtensions.h"

#include <fmt/format.h>

namespace VelkoCore
{
namespace
{

const char* Plural(int shown)
{
    // Only exactly 1 is singular; the count arrives with its sign, so -1 reads "-1 days".
    return shown == 1 ? "" : "s";
}

std::string TrimSpaces(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace

std::string TimespanExtensions::ToReadableString(engine::TimeSpan span)
{
    // The components of a negative span are zero or below and would fail every "at least 1" test,
    // so the tests use the absolute value.
    const engine::TimeSpan duration = span.Duration();
    std::string text;
    if (duration.Days() >= 1)
        text += fmt::format("{} day{}, ", span.Days(), Plural(span.Days()));
    if (duration.Hours() >= 1)
        text += fmt::format("{} hour{}, ", span.Hours(), Plural(span.Hours()));
    if (duration.Minutes() >= 1)
        text += fmt::format("{} minute{}, ", span.Minutes(), Plural(span.Minutes()));
    if (duration.Seconds() >= 1)
        text += fmt::format("{} second{}", span.Seconds(), Plural(span.Seconds()));

    // Days, hours and minutes each bring their own separator, so a span without seconds ends in
    // one: "2 hours, " becomes "2 hours".
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ", ") == 0)
        text.resize(text.size() - 2);
    return text.empty() ? std::string("0 seconds") : text;
}

std::string TimespanExtensions::ToReadableStringShort(engine::TimeSpan span, bool withSeconds, bool fullWords)
{
    const engine::TimeSpan duration = span.Duration();
    std::string text;
    if (duration.Days() >= 1)
        text += fmt::format("{}{} ", span.Days(), fullWords ? " day(s)" : "d");
    if (duration.Hours() >= 1)
        text += fmt::format("{}{} ", span.Hours(), fullWords ? " hr(s)" : "hr");
    if (duration.Minutes() >= 1)
        text += fmt::format("{}{} ", span.Minutes(), fullWords ? " min(s)" : "min");
    // The signed total: a negative span always shows its seconds.
    if (span.TotalMinutes() < 1.0 || (withSeconds && duration.Seconds() > 0))
        text += fmt::format("{}sec", span.Seconds());

    // Each larger unit leaves a space behind it, which has to go when no seconds follow: "1d 2hr "
    // becomes "1d 2hr".
    text = TrimSpaces(text);
    return text.empty() ? std::string("0sec") : text;
}

std::string TimespanExtensions::ToSmallReadableString(engine::TimeSpan span, bool shortened)
{
    const engine::TimeSpan duration = span.Duration();
    // The first unit that reaches 1 returns at once and the smaller ones are dropped: 1 day 23
    // hours reads "1 day".
    if (duration.Days() >= 1)
        return fmt::format("{} day{}", span.Days(), Plural(span.Days()));
    if (duration.Hours() >= 1)
        return fmt::format("{} {}{}", span.Hours(), shortened ? "hr" : "hour", Plural(span.Hours()));
    if (duration.Minutes() >= 1)
        return fmt::format("{} {}{}", span.Minutes(), shortened ? "min" : "minute", Plural(span.Minutes()));
    if (duration.Seconds() >= 1)
        return fmt::format("{} {}{}", span.Seconds(), shortened ? "sec" : "second", Plural(span.Seconds()));
    return shortened ? "0 sec" : "0 second";
}

} // namespace VelkoCore
