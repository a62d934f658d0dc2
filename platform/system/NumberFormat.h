// Invariant-culture number texts exactly as .NET (Core 3.0 and later) writes
// them, and .NET-style composite formatting ("{0:F1}/{1:F1}").
//
// Supported format strings, for integers, float and double:
//   ""/"G"/"R"  shortest round-trip text ("0.1", "1E-07", "3.4E+38", "-0");
//               fixed notation from 0.0001 up to below 1E+17 (double) or
//               1E+09 (float), else "d.dddE+dd"
//   "Gn"        n significant digits
//   "Fn"        n decimals (default 2)      "Nn" the same with "," groups of three
//   "Pn"        percent, "n %" / "-n %"     "En"/"en" scientific "d.ddddddE+ddd"
//   "Dn", "Xn"  (integers only) zero-padded decimal or hexadecimal digits
//   custom patterns of 0 # . , % ‰ E0 E+0 'literal' "literal" \escape and up
//   to three ";" sections ("0.0", "00", "#,##0", "#,##0.00", "0%", "+0;-0;0").
//   Precision is at most 99.
// Rounding, as .NET Core 3.0 and later do it:
//   - "F", "N", "P", "E", "Gn" on a float or double round the exact binary
//     value; an exact tie goes to the even digit (2.5 -> "2", 0.125 "F2" ->
//     "0.12"), and 1.005 "F2" is "1.00" because 1.005 is stored below the tie.
//     A float is rounded from its own exact value (1.1f "F10" -> "1.1000000238").
//   - Custom patterns first take 15 significant digits of a double (7 of a
//     float), then round those digits half away from zero (2.5 "0" -> "3",
//     1.005 "0.00" -> "1.01", 16777216f "0" -> "16777220").
//   - A negative value that rounds to zero keeps its sign ("-0", "-0.0"),
//     except integers and a pattern with its own negative section.
//   - Integers are exact.
// A format string that is not valid throws std::invalid_argument (.NET
// FormatException). All functions are pure and thread-safe.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

class DateTime;
class TimeSpan;

std::string FormatNumber(double value, std::string_view format = {});
std::string FormatNumber(float value, std::string_view format = {});
std::string FormatNumber(std::int64_t value, std::string_view format = {});
std::string FormatNumber(std::uint64_t value, std::string_view format = {});

template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, std::int64_t> && !std::same_as<I, std::uint64_t>)
std::string FormatNumber(I value, std::string_view format = {}) {
    if constexpr (std::is_signed_v<I>)
        return FormatNumber(static_cast<std::int64_t>(value), format);
    else
        return FormatNumber(static_cast<std::uint64_t>(value), format);
}

// Shortest text that reads back as the same value, .NET style (0.1f -> "0.1",
// 1e-7f -> "1E-07", NaN -> "NaN", infinity -> "Infinity", "-Infinity").
inline std::string ToRoundTripString(double value) { return FormatNumber(value); }
inline std::string ToRoundTripString(float value) { return FormatNumber(value); }

// One argument of StringFormat: numbers keep their type (int vs float vs
// double decides the text), texts are copied, dates and spans format through
// their own ToString(format).
class FormatArg {
public:
    FormatArg(double v) : value_(v) {}
    FormatArg(float v) : value_(v) {}
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    FormatArg(I v) {
        if constexpr (std::is_signed_v<I>)
            value_ = static_cast<std::int64_t>(v);
        else
            value_ = static_cast<std::uint64_t>(v);
    }
    FormatArg(bool v) : value_(std::string(v ? "True" : "False")) {}
    FormatArg(char v) : value_(std::string(1, v)) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(const std::string& v) : value_(v) {}
    FormatArg(const char* v) : value_(std::string(v ? v : "")) {}
    FormatArg(const DateTime& v);
    FormatArg(const TimeSpan& v);

    // Text of this argument for the format after ':' (empty: default text).
    std::string Format(std::string_view format) const;

private:
    struct DateValue { std::int64_t ticks; std::uint8_t kind; };
    struct SpanValue { std::int64_t ticks; };
    std::variant<double, float, std::int64_t, std::uint64_t, std::string, DateValue, SpanValue> value_;
};

// .NET String.Format with the invariant culture: "{index[,alignment][:format]}",
// "{{" and "}}" for braces. A bad pattern, an index past the arguments, or
// an index or alignment of 1000000 or more throws std::invalid_argument.
std::string StringFormatArgs(std::string_view pattern, const FormatArg* args, std::size_t count);

template <class... Args>
std::string StringFormat(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return StringFormatArgs(pattern, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return StringFormatArgs(pattern, list, sizeof...(Args));
    }
}

} // namespace engine
