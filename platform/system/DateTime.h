// A .NET-style date-time: 64-bit ticks of 100 ns since 0001-01-01 00:00:00
// (proleptic Gregorian calendar) plus a kind. Comparisons and differences use
// the ticks alone, whatever the kinds.
#pragma once

#include "platform/system/TimeSpan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek : std::uint8_t { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// Value type; thread-safe. Constructors and arithmetic that leave the range
// [MinValue, MaxValue] throw std::out_of_range (.NET ArgumentOutOfRangeException).
class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    // Ticks of 1970-01-01 00:00:00.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    // The device clock's readings (see DeviceClock).
    static DateTime UtcNow();
    static DateTime Now();
    static DateTime Today();

    static bool IsLeapYear(int year);           // year in 1..9999, else std::out_of_range
    static int DaysInMonth(int year, int month); // likewise for month in 1..12
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }

    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    engine::DayOfWeek DayOfWeek() const;
    int DayOfYear() const;  // 1..366
    DateTime Date() const;  // 00:00 of the same day, same kind
    TimeSpan TimeOfDay() const;

    DateTime Add(TimeSpan span) const;
    // AddDays .. AddMilliseconds round the added amount to the nearest whole
    // millisecond, halves away from zero, as .NET does.
    DateTime AddDays(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddTicks(std::int64_t value) const;
    // Calendar months and years; the day is clamped to the target month's length.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;
    TimeSpan Subtract(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
    DateTime Subtract(TimeSpan span) const;

    // Conversions with the machine's time zone (TZ / the system zone).
    // ToUniversalTime: Utc unchanged; Local and Unspecified are read as local.
    // ToLocalTime: Local unchanged; Utc and Unspecified are read as UTC.
    // Results outside the range clamp to MinValue/MaxValue as in .NET.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    // Seconds east of UTC of the machine's zone at this instant (read as UTC).
    static int LocalUtcOffsetSeconds(DateTime utc);

    // Invariant "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // "o"/"O" round trip, "s" sortable, "u" universal sortable, or a custom
    // pattern of yyyy yy MM M dd d HH H hh h mm m ss s f..fffffff F..FFFFFFF tt
    // K zzz, quoted literals and backslash escapes, with the invariant culture.
    // An invalid pattern throws std::invalid_argument.
    std::string ToString(std::string_view format) const;
    // ISO 8601 round-trip text: "yyyy-MM-ddTHH:mm:ss.fffffff" then "Z" for Utc,
    // the local offset "+hh:mm" for Local, nothing for Unspecified.
    std::string ToIsoString() const { return ToString("o"); }

    // Reads ISO 8601 ("yyyy-MM-dd", optional "THH:mm[:ss[.f…]]", optional "Z" or
    // "+hh:mm"/"-hh:mm"; a space may stand for "T") and the invariant
    // "MM/dd/yyyy[ HH:mm:ss]". Kinds: "Z" gives Utc; an offset gives the instant
    // converted to Local; none gives Unspecified. A miss returns nullopt.
    static std::optional<DateTime> TryParse(std::string_view text);
    // As TryParse; a miss throws std::invalid_argument naming the text.
    static DateTime Parse(std::string_view text);

    friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }
    friend DateTime operator+(DateTime a, TimeSpan b) { return a.Add(b); }
    friend DateTime operator-(DateTime a, TimeSpan b) { return a.Subtract(b); }
    friend TimeSpan operator-(DateTime a, DateTime b) { return a.Subtract(b); }
    DateTime& operator+=(TimeSpan b) { return *this = Add(b); }
    DateTime& operator-=(TimeSpan b) { return *this = Subtract(b); }

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

} // namespace engine
