#include "platform/system/DateTime.h"

#include "platform/system/DeviceClock.h"

#include <fmt/format.h>

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace engine {

namespace {

constexpr std::int64_t TicksPerDay = TimeSpan::TicksPerDay;
constexpr int DaysPer400Years = 146097;
constexpr int DaysPer100Years = 36524;
constexpr int DaysPer4Years = 1461;
constexpr double MaxMillis = 315537897600000.0;  // days to year 10000 in milliseconds

constexpr int DaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int DaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

constexpr const char* MonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
constexpr const char* DayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

bool Leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

[[noreturn]] void OutOfRange(const char* what) {
    throw std::out_of_range(fmt::format("DateTime: {} is out of range", what));
}

std::int64_t CheckTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > DateTime::MaxTicks) OutOfRange("the date");
    return ticks;
}

std::int64_t DateToTicks(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) OutOfRange("year or month");
    const int* days = Leap(year) ? DaysToMonth366 : DaysToMonth365;
    if (day < 1 || day > days[month] - days[month - 1]) OutOfRange("day");
    std::int64_t y = year - 1;
    std::int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * TicksPerDay;
}

std::int64_t TimeToTicks(int hour, int minute, int second) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) OutOfRange("time of day");
    return (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * TimeSpan::TicksPerSecond;
}

struct Civil {
    int year, month, day, dayOfYear;
};

Civil ToCivil(std::int64_t ticks) {
    int n = static_cast<int>(ticks / TicksPerDay);
    int y400 = n / DaysPer400Years;
    n -= y400 * DaysPer400Years;
    int y100 = n / DaysPer100Years;
    if (y100 == 4) y100 = 3;
    n -= y100 * DaysPer100Years;
    int y4 = n / DaysPer4Years;
    n -= y4 * DaysPer4Years;
    int y1 = n / 365;
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    Civil c{};
    c.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    c.dayOfYear = n + 1;
    const int* days = (y1 == 3 && (y4 != 24 || y100 == 3)) ? DaysToMonth366 : DaysToMonth365;
    int m = (n >> 5) + 1;
    while (n >= days[m]) ++m;
    c.month = m;
    c.day = n - days[m - 1] + 1;
    return c;
}

std::int64_t UnixSecondsFloor(std::int64_t ticks) {
    std::int64_t t = ticks - DateTime::UnixEpochTicks;
    std::int64_t s = t / TimeSpan::TicksPerSecond;
    if (t % TimeSpan::TicksPerSecond < 0) --s;
    return s;
}

int OffsetAtUtc(std::int64_t utcTicks) {
    std::time_t t = static_cast<std::time_t>(UnixSecondsFloor(utcTicks));
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

DateTime Clamped(std::int64_t ticks, DateTimeKind kind) {
    if (ticks < 0) ticks = 0;
    if (ticks > DateTime::MaxTicks) ticks = DateTime::MaxTicks;
    return DateTime(ticks, kind);
}

std::string OffsetText(int seconds, bool colon, bool minutes) {
    char sign = seconds < 0 ? '-' : '+';
    int a = std::abs(seconds) / 60;
    if (!minutes) return fmt::format("{}{:02}", sign, a / 60);
    if (colon) return fmt::format("{}{:02}:{:02}", sign, a / 60, a % 60);
    return fmt::format("{}{:02}{:02}", sign, a / 60, a % 60);
}

// ---- parsing -----------------------------------------------------------------

struct Cursor {
    std::string_view s;
    std::size_t i = 0;
    bool Done() const { return i >= s.size(); }
    bool Peek(char c) const { return i < s.size() && s[i] == c; }
    bool Eat(char c) {
        if (!Peek(c)) return false;
        ++i;
        return true;
    }
    // Exactly `min`..`max` digits.
    bool Digits(int min, int max, int& out, int* count = nullptr) {
        int n = 0;
        out = 0;
        while (n < max && i < s.size() && s[i] >= '0' && s[i] <= '9') {
            out = out * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        if (count) *count = n;
        return n >= min;
    }
};

bool ParseTime(Cursor& c, std::int64_t& ticks) {
    int h, m, s = 0;
    if (!c.Digits(1, 2, h) || !c.Eat(':') || !c.Digits(2, 2, m)) return false;
    std::int64_t fraction = 0;
    if (c.Eat(':')) {
        if (!c.Digits(2, 2, s)) return false;
        if (c.Eat('.') || c.Eat(',')) {
            int digits = 0;
            std::int64_t scale = 1'000'000;
            while (!c.Done() && c.s[c.i] >= '0' && c.s[c.i] <= '9') {
                if (digits < 7) {
                    fraction += (c.s[c.i] - '0') * scale;
                    scale /= 10;
                }
                ++digits;
                ++c.i;
            }
            if (digits == 0) return false;
        }
    }
    if (h > 23 || m > 59 || s > 59) return false;
    ticks = (static_cast<std::int64_t>(h) * 3600 + m * 60 + s) * TimeSpan::TicksPerSecond + fraction;
    return true;
}

bool ValidDate(int y, int mo, int d) {
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1) return false;
    return d <= DateTime::DaysInMonth(y, mo);
}

} // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(CheckTicks(ticks)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second)), kind_(kind) {
    if (millisecond < 0 || millisecond > 999) OutOfRange("millisecond");
    ticks_ += static_cast<std::int64_t>(millisecond) * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::UtcNow() { return DeviceClock::UtcNow(); }
DateTime DateTime::Now() { return DeviceClock::Now(); }
DateTime DateTime::Today() { return Now().Date(); }

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) OutOfRange("year");
    return Leap(year);
}

int DateTime::DaysInMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) OutOfRange("year or month");
    const int* days = Leap(year) ? DaysToMonth366 : DaysToMonth365;
    return days[month] - days[month - 1];
}

int DateTime::Year() const { return ToCivil(ticks_).year; }
int DateTime::Month() const { return ToCivil(ticks_).month; }
int DateTime::Day() const { return ToCivil(ticks_).day; }
int DateTime::DayOfYear() const { return ToCivil(ticks_).dayOfYear; }
int DateTime::Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }

engine::DayOfWeek DateTime::DayOfWeek() const {
    return static_cast<engine::DayOfWeek>((ticks_ / TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TicksPerDay, kind_); }
TimeSpan DateTime::TimeOfDay() const { return TimeSpan(ticks_ % TicksPerDay); }

DateTime DateTime::Add(TimeSpan span) const { return AddTicks(span.Ticks()); }

DateTime DateTime::AddTicks(std::int64_t value) const {
    std::int64_t result;
    if (__builtin_add_overflow(ticks_, value, &result) || result < 0 || result > MaxTicks)
        OutOfRange("the result of the addition");
    return DateTime(result, kind_);
}

namespace {
DateTime AddScaled(const DateTime& d, double value, double scale) {
    if (std::isnan(value)) OutOfRange("the added value");
    double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
    if (millis <= -MaxMillis || millis >= MaxMillis) OutOfRange("the added value");
    return d.AddTicks(static_cast<std::int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}
} // namespace

DateTime DateTime::AddDays(double value) const { return AddScaled(*this, value, 86'400'000.0); }
DateTime DateTime::AddHours(double value) const { return AddScaled(*this, value, 3'600'000.0); }
DateTime DateTime::AddMinutes(double value) const { return AddScaled(*this, value, 60'000.0); }
DateTime DateTime::AddSeconds(double value) const { return AddScaled(*this, value, 1000.0); }
DateTime DateTime::AddMilliseconds(double value) const { return AddScaled(*this, value, 1.0); }

DateTime DateTime::AddMonths(int months) const {
    if (months < -120000 || months > 120000) OutOfRange("months");
    Civil c = ToCivil(ticks_);
    int i = c.month - 1 + months;
    int y = c.year;
    if (i >= 0) {
        y += i / 12;
        i %= 12;
    } else {
        y += (i - 11) / 12;
        i = 11 + (i + 1) % 12;
    }
    if (y < 1 || y > 9999) OutOfRange("the resulting year");
    int m = i + 1;
    int d = std::min(c.day, DaysInMonth(y, m));
    return DateTime(DateToTicks(y, m, d) + ticks_ % TicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
    if (years < -10000 || years > 10000) OutOfRange("years");
    return AddMonths(years * 12);
}

DateTime DateTime::Subtract(TimeSpan span) const {
    if (span.Ticks() == INT64_MIN) OutOfRange("the subtracted span");
    return AddTicks(-span.Ticks());
}

int DateTime::LocalUtcOffsetSeconds(DateTime utc) { return OffsetAtUtc(utc.ticks_); }

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // The offset that applies at the instant the wall-clock time names: first
    // guess with the offset at the same reading taken as UTC, then correct.
    std::int64_t guess = ticks_ - static_cast<std::int64_t>(OffsetAtUtc(ticks_)) * TimeSpan::TicksPerSecond;
    std::int64_t utc = ticks_ - static_cast<std::int64_t>(OffsetAtUtc(guess)) * TimeSpan::TicksPerSecond;
    return Clamped(utc, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return Clamped(ticks_ + static_cast<std::int64_t>(OffsetAtUtc(ticks_)) * TimeSpan::TicksPerSecond,
                   DateTimeKind::Local);
}

std::string DateTime::ToString() const { return ToString("G"); }

std::string DateTime::ToString(std::string_view format) const {
    std::string_view pattern = format;
    DateTime value = *this;
    if (format.size() == 1) {
        switch (format[0]) {
        case 'd': pattern = "MM/dd/yyyy"; break;
        case 'D': pattern = "dddd, dd MMMM yyyy"; break;
        case 'f': pattern = "dddd, dd MMMM yyyy HH:mm"; break;
        case 'F': pattern = "dddd, dd MMMM yyyy HH:mm:ss"; break;
        case 'g': pattern = "MM/dd/yyyy HH:mm"; break;
        case 'G': pattern = "MM/dd/yyyy HH:mm:ss"; break;
        case 'm':
        case 'M': pattern = "MMMM dd"; break;
        case 'o':
        case 'O': pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK"; break;
        case 'r':
        case 'R':
            if (kind_ == DateTimeKind::Local) value = ToUniversalTime();
            pattern = "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
            break;
        case 's': pattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss"; break;
        case 't': pattern = "HH:mm"; break;
        case 'T': pattern = "HH:mm:ss"; break;
        case 'u':
            if (kind_ == DateTimeKind::Local) value = ToUniversalTime();
            pattern = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
            break;
        case 'U':
            value = ToUniversalTime();
            pattern = "dddd, dd MMMM yyyy HH:mm:ss";
            break;
        case 'y':
        case 'Y': pattern = "yyyy MMMM"; break;
        default:
            throw std::invalid_argument(fmt::format("Format string \"{}\" is not a valid date format", format));
        }
    }

    Civil c = ToCivil(value.ticks_);
    int hour = value.Hour();
    std::string out;
    std::size_t i = 0;
    auto run = [&](char ch) {
        std::size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == ch) ++n;
        return n;
    };
    auto localOffset = [&]() {
        // Offsets describe local readings; UTC values show +00:00.
        if (value.kind_ == DateTimeKind::Utc) return 0;
        return OffsetAtUtc(value.ToUniversalTime().ticks_);
    };
    while (i < pattern.size()) {
        char ch = pattern[i];
        switch (ch) {
        case 'y': {
            std::size_t n = run(ch);
            if (n <= 2)
                out += fmt::format("{:0{}}", c.year % 100, n);
            else
                out += fmt::format("{:0{}}", c.year, n);
            i += n;
            break;
        }
        case 'M': {
            std::size_t n = run(ch);
            if (n <= 2)
                out += fmt::format("{:0{}}", c.month, n);
            else if (n == 3)
                out += std::string(MonthNames[c.month - 1]).substr(0, 3);
            else
                out += MonthNames[c.month - 1];
            i += n;
            break;
        }
        case 'd': {
            std::size_t n = run(ch);
            int dow = static_cast<int>(value.DayOfWeek());
            if (n <= 2)
                out += fmt::format("{:0{}}", c.day, n);
            else if (n == 3)
                out += std::string(DayNames[dow]).substr(0, 3);
            else
                out += DayNames[dow];
            i += n;
            break;
        }
        case 'H':
        case 'h':
        case 'm':
        case 's': {
            std::size_t n = std::min<std::size_t>(run(ch), 2);
            int v = ch == 'H' ? hour : ch == 'h' ? (hour % 12 == 0 ? 12 : hour % 12) : ch == 'm' ? value.Minute() : value.Second();
            out += fmt::format("{:0{}}", v, n);
            i += run(ch);
            break;
        }
        case 'f':
        case 'F': {
            std::size_t n = run(ch);
            if (n > 7) throw std::invalid_argument(fmt::format("Format string \"{}\" has too many '{}'", format, ch));
            std::string f = fmt::format("{:07}", value.ticks_ % TimeSpan::TicksPerSecond).substr(0, n);
            if (ch == 'F') {
                f.erase(f.find_last_not_of('0') + 1);
                if (f.empty() && !out.empty() && out.back() == '.') out.pop_back();
            }
            out += f;
            i += n;
            break;
        }
        case 't': {
            std::size_t n = run(ch);
            out += n == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM");
            i += n;
            break;
        }
        case 'K':
            if (value.kind_ == DateTimeKind::Utc)
                out += "Z";
            else if (value.kind_ == DateTimeKind::Local)
                out += OffsetText(localOffset(), true, true);
            ++i;
            break;
        case 'z': {
            std::size_t n = run(ch);
            int offset = localOffset();
            if (n == 1)
                out += fmt::format("{}{}", offset < 0 ? '-' : '+', std::abs(offset) / 3600);
            else
                out += OffsetText(offset, true, n >= 3);
            i += n;
            break;
        }
        case ':':
        case '/':
            out.push_back(ch);
            ++i;
            break;
        case '\'':
        case '"': {
            std::size_t end = pattern.find(ch, i + 1);
            if (end == std::string_view::npos)
                throw std::invalid_argument(fmt::format("Format string \"{}\" has an unterminated quote", format));
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            break;
        }
        case '\\':
            if (i + 1 < pattern.size()) out.push_back(pattern[i + 1]);
            i += 2;
            break;
        case '%': ++i; break;
        default:
            out.push_back(ch);
            ++i;
            break;
        }
    }
    return out;
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    Cursor c{text};
    int y = 0, mo = 0, d = 0;
    int firstCount = 0;
    int first;
    if (!c.Digits(1, 4, first, &firstCount)) return std::nullopt;
    if (firstCount == 4 && c.Eat('-')) {
        y = first;
        if (!c.Digits(2, 2, mo) || !c.Eat('-') || !c.Digits(2, 2, d)) return std::nullopt;
    } else if (firstCount <= 2 && c.Eat('/')) {
        mo = first;
        if (!c.Digits(1, 2, d) || !c.Eat('/') || !c.Digits(4, 4, y)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!ValidDate(y, mo, d)) return std::nullopt;
    std::int64_t ticks = DateToTicks(y, mo, d);
    if (c.Done()) return DateTime(ticks, DateTimeKind::Unspecified);
    if (!c.Eat('T') && !c.Eat(' ')) return std::nullopt;
    std::int64_t time = 0;
    if (!ParseTime(c, time)) return std::nullopt;
    ticks += time;
    if (c.Done()) return DateTime(ticks, DateTimeKind::Unspecified);
    if (c.Eat('Z') || c.Eat('z')) {
        if (!c.Done()) return std::nullopt;
        return DateTime(ticks, DateTimeKind::Utc);
    }
    bool negative = c.Peek('-');
    if (!c.Eat('+') && !c.Eat('-')) return std::nullopt;
    int oh = 0, om = 0;
    if (!c.Digits(2, 2, oh)) return std::nullopt;
    if (c.Eat(':')) {
        if (!c.Digits(2, 2, om)) return std::nullopt;
    } else if (!c.Done() && !c.Digits(2, 2, om)) {
        return std::nullopt;
    }
    if (!c.Done() || oh > 14 || om > 59) return std::nullopt;
    std::int64_t offset = (static_cast<std::int64_t>(oh) * 3600 + om * 60) * TimeSpan::TicksPerSecond;
    std::int64_t utc = ticks - (negative ? -offset : offset);
    if (utc < 0 || utc > MaxTicks) return std::nullopt;
    return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
}

DateTime DateTime::Parse(std::string_view text) {
    auto parsed = TryParse(text);
    if (!parsed) throw std::invalid_argument(fmt::format("DateTime: \"{}\" is not a recognised date and time", text));
    return *parsed;
}

} // namespace engine
