/*
 * Builds, combines and prints time spans held as one signed 64-bit tick count. Constructors and
 * the FromX factories work in whole milliseconds, check the range and only then scale to ticks,
 * while Add and Subtract detect overflow on the ticks themselves. ToString splits the unsigned
 * magnitude into days, time of day and fraction, then writes either a standard form or a custom
 * pattern read from left to right. Range errors throw std::overflow_error and bad patterns
 * std::invalid_argument.
 */
#include "platform/system/TimeSpan.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// The largest whole millisecond count whose ticks still fit in 64 bits (INT64_MAX / 10000,
// truncated). It is below 2^53, so the double holds it exactly and the casts to integer lose
// nothing.
constexpr double MaxMilliseconds = 922337203685477.0;

// The check must come before the multiplication, since signed overflow is undefined and could not
// be detected afterwards.
std::int64_t CheckedTicks(std::int64_t totalMilliseconds) {
    if (totalMilliseconds > static_cast<std::int64_t>(MaxMilliseconds) ||
        totalMilliseconds < -static_cast<std::int64_t>(MaxMilliseconds))
        throw std::overflow_error("TimeSpan: the span is out of range");
    return totalMilliseconds * TimeSpan::TicksPerMillisecond;
}

TimeSpan Interval(double value, double scale) {
    // NaN needs its own test: it compares false with both limits and would otherwise reach the
    // integer cast, which is undefined for it. Infinities are caught by the range check.
    if (std::isnan(value)) throw std::overflow_error("TimeSpan: the value is not a number");
    // Adding half a millisecond away from zero lets the truncating cast round: 1.5 becomes 2.0 and
    // gives 2, -1.5 gives -2, and 2.4 becomes 2.9 and gives 2.
    double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
    if (millis > MaxMilliseconds || millis < -MaxMilliseconds) throw std::overflow_error("TimeSpan: the span is out of range");
    return TimeSpan(static_cast<std::int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

[[noreturn]] void BadSpanFormat(std::string_view format) {
    throw std::invalid_argument(fmt::format("Format string \"{}\" is not a valid time span format", format));
}

// Negates in unsigned arithmetic, so INT64_MIN gives 2^63, where a signed negation would overflow.
std::uint64_t Magnitude(std::int64_t ticks) {
    return ticks < 0 ? ~static_cast<std::uint64_t>(ticks) + 1 : static_cast<std::uint64_t>(ticks);
}

} // namespace

// Parts are widened to 64 bits before scaling, so extreme int values reach the range check intact.
// They need not be normalized or share a sign: (1, -30, 0) is 30 minutes.
TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : ticks_(CheckedTicks((static_cast<std::int64_t>(hours) * 3600 + static_cast<std::int64_t>(minutes) * 60 + seconds) *
                          1000)) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : ticks_(CheckedTicks((static_cast<std::int64_t>(days) * 86400 + static_cast<std::int64_t>(hours) * 3600 +
                           static_cast<std::int64_t>(minutes) * 60 + seconds) *
                              1000 +
                          milliseconds)) {}

TimeSpan TimeSpan::FromDays(double value) { return Interval(value, 86'400'000.0); }
TimeSpan TimeSpan::FromHours(double value) { return Interval(value, 3'600'000.0); }
TimeSpan TimeSpan::FromMinutes(double value) { return Interval(value, 60'000.0); }
TimeSpan TimeSpan::FromSeconds(double value) { return Interval(value, 1000.0); }
TimeSpan TimeSpan::FromMilliseconds(double value) { return Interval(value, 1.0); }

double TimeSpan::TotalMilliseconds() const {
    double ms = static_cast<double>(ticks_) / TicksPerMillisecond;
    // Reached only near the ends of the tick range: MaxValue() is about 922337203685477.58 ms and
    // is cut to the whole number.
    if (ms > MaxMilliseconds) return MaxMilliseconds;
    if (ms < -MaxMilliseconds) return -MaxMilliseconds;
    return ms;
}

TimeSpan TimeSpan::Duration() const {
    // INT64_MIN has no positive counterpart in 64 bits, so negating it would overflow.
    if (ticks_ == INT64_MIN) throw std::overflow_error("TimeSpan: the duration of MinValue cannot be represented");
    return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_);
}

TimeSpan TimeSpan::Negate() const {
    if (ticks_ == INT64_MIN) throw std::overflow_error("TimeSpan: the negation of MinValue cannot be represented");
    return TimeSpan(-ticks_);
}

TimeSpan TimeSpan::Add(TimeSpan other) const {
    std::int64_t result;
    // The builtin reports overflow instead of invoking undefined behavior, and result is used only
    // when it fits.
    if (__builtin_add_overflow(ticks_, other.ticks_, &result)) throw std::overflow_error("TimeSpan: sum out of range");
    return TimeSpan(result);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const {
    std::int64_t result;
    if (__builtin_sub_overflow(ticks_, other.ticks_, &result))
        throw std::overflow_error("TimeSpan: difference out of range");
    return TimeSpan(result);
}

std::string TimeSpan::ToString() const { return ToString("c"); }

std::string TimeSpan::ToString(std::string_view format) const {
    // Splitting the magnitude keeps every part non-negative, so the sign is written once in front:
    // -90 minutes prints as "-01:30:00", not with a sign on each part.
    std::uint64_t t = Magnitude(ticks_);
    std::uint64_t days = t / TicksPerDay;
    std::uint64_t timeOfDay = t % TicksPerDay;
    unsigned hours = static_cast<unsigned>(timeOfDay / TicksPerHour);
    unsigned minutes = static_cast<unsigned>(timeOfDay / TicksPerMinute % 60);
    unsigned seconds = static_cast<unsigned>(timeOfDay / TicksPerSecond % 60);
    unsigned fraction = static_cast<unsigned>(timeOfDay % TicksPerSecond);
    const char* sign = ticks_ < 0 ? "-" : "";

    // Days and fraction appear only when nonzero, and the fraction then has all seven digits: one
    // day, two hours and half a second give "1.02:00:00.5000000".
    if (format.empty() || format == "c" || format == "t" || format == "T") {
        std::string out = sign;
        if (days > 0) out += fmt::format("{}.", days);
        out += fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
        if (fraction > 0) out += fmt::format(".{:07}", fraction);
        return out;
    }
    if (format == "g") {
        std::string out = sign;
        if (days > 0) out += fmt::format("{}:", days);
        out += fmt::format("{}:{:02}:{:02}", hours, minutes, seconds);
        if (fraction > 0) {
            std::string f = fmt::format("{:07}", fraction);
            // Half a second is 5000000 ticks, so "g" prints ".5". A nonzero digit is certain here
            // because fraction is above zero.
            f.erase(f.find_last_not_of('0') + 1);
            out += "." + f;
        }
        return out;
    }
    if (format == "G") return fmt::format("{}{}:{:02}:{:02}:{:02}.{:07}", sign, days, hours, minutes, seconds, fraction);
    // A lone character is read as a standard form, so "h" by itself throws and has to be written
    // "%h".
    if (format.size() == 1) BadSpanFormat(format);

    std::string out;
    std::size_t i = 0;
    // Length of the run of c starting at i. It is at least 1, so the loop below always advances.
    auto run = [&](char c) {
        std::size_t n = 1;
        while (i + n < format.size() && format[i + n] == c) ++n;
        return n;
    };
    while (i < format.size()) {
        char c = format[i];
        switch (c) {
        case 'd': {
            std::size_t n = run(c);
            if (n > 8) BadSpanFormat(format);
            // The run length is a minimum width: 3 days with "ddd" gives "003", and 12 days with
            // "d" still gives "12". Eight digits hold the largest possible day count, 10675199.
            out += fmt::format("{:0{}}", days, n);
            i += n;
            break;
        }
        case 'h':
        case 'm':
        case 's': {
            std::size_t n = run(c);
            if (n > 2) BadSpanFormat(format);
            // These are parts within the day or hour, not totals: 25 hours prints "1" for "h".
            unsigned v = c == 'h' ? hours : c == 'm' ? minutes : seconds;
            out += n == 2 ? fmt::format("{:02}", v) : fmt::format("{}", v);
            i += n;
            break;
        }
        case 'f':
        case 'F': {
            std::size_t n = run(c);
            if (n > 7) BadSpanFormat(format);
            // Digits are cut, not rounded: a fraction of 1299999 ticks with "ff" gives "12".
            std::string f = fmt::format("{:07}", fraction).substr(0, n);
            // If all digits are zero the search returns npos, and npos + 1 wraps to 0, so the
            // whole text is erased and "F" writes nothing.
            if (c == 'F') f.erase(f.find_last_not_of('0') + 1);
            out += f;
            i += n;
            break;
        }
        case '\'':
        case '"': {
            // Only the same quote character closes the literal, so the other kind can stand inside
            // it. A backslash between quotes is copied as is.
            std::size_t end = format.find(c, i + 1);
            if (end == std::string_view::npos) BadSpanFormat(format);
            out.append(format.substr(i + 1, end - i - 1));
            i = end + 1;
            break;
        }
        case '\\':
            if (i + 1 >= format.size()) BadSpanFormat(format);
            out.push_back(format[i + 1]);
            i += 2;
            break;
        case '%':
            // "%h" lets a single custom specifier stand alone.
            if (i + 1 >= format.size() || format[i + 1] == '%') BadSpanFormat(format);
            // Skips just the percent sign; the next pass handles the character after it.
            ++i;
            break;
        // Separators land here too: an unquoted, unescaped ":" or "." is rejected, so "hh:mm"
        // throws.
        default: BadSpanFormat(format);
        }
    }
    return out;
}

} // namespace engine
