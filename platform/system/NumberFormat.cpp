/*
 * Turns numbers, dates and time spans into text by .NET-style format strings. A number first
 * becomes a Number, that is a sign, decimal digits and a scale; either a standard one-letter
 * format or a custom pattern then lays those digits out. ParseStandard decides between the two for
 * integers and floating values alike. Rounding has to happen before the Append helpers run,
 * because they only place the digits they are given. StringFormatArgs walks a composite pattern
 * and passes each item's format to its argument, which leads back to FormatNumber when the
 * argument is a number.
 */
#include "platform/system/NumberFormat.h"

#include "platform/system/DateTime.h"
#include "platform/system/TimeSpan.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace engine {

namespace {

// A decimal number as digits: value = 0.d1d2d3... x 10^scale. No leading
// zeros; an empty digit string is zero.
struct Number {
    // 123.45 is held as "12345" with scale 3, and 0.001 as "1" with scale -2. Trailing zeros are
    // trimmed as well, so 1200 is "12" with scale 4.
    std::string digits;
    int scale = 0;
    bool negative = false;
    bool floating = false;  // float/double: keeps the sign of a zero
};

[[noreturn]] void BadNumberFormat(std::string_view format) {
    throw std::invalid_argument(fmt::format("Format string \"{}\" is not a valid number format", format));
}

// Reads fmt's output ("123.45", "1.5e-07", "3e+38", "0.001") into a Number.
void ParseDecimal(std::string_view text, Number& n) {
    std::string mantissa;
    int pointPos = -1;
    int exponent = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            mantissa.push_back(c);
        } else if (c == '.') {
            // The point is remembered as the number of mantissa digits before it, leading zeros
            // included; the scale computed at the end takes those zeros off again.
            pointPos = static_cast<int>(mantissa.size());
        } else if (c == 'e' || c == 'E') {
            exponent = std::atoi(std::string(text.substr(i + 1)).c_str());
            break;
        }
    }
    if (pointPos < 0) pointPos = static_cast<int>(mantissa.size());
    std::size_t first = mantissa.find_first_not_of('0');
    if (first == std::string::npos) {
        n.digits.clear();
        n.scale = 0;
        return;
    }
    std::size_t last = mantissa.find_last_not_of('0');
    n.digits = mantissa.substr(first, last - first + 1);
    // For "0.001" the mantissa is "0001", the point follows 1 digit and the first nonzero digit is
    // at index 3, so the scale is 1 - 3 + 0 = -2. For "1.5e-07" it is 1 - 0 - 7 = -6.
    n.scale = pointPos - static_cast<int>(first) + exponent;
}

// Sets only the sign and the kind. The digits stay empty, which already means zero, so callers
// parse digits just for a nonzero value. signbit also sees the minus of -0.0, which a comparison
// with 0 would miss.
Number FromDouble(double v, bool floating = true) {
    Number n;
    n.negative = std::signbit(v);
    n.floating = floating;
    return n;
}

// Exact binary value correctly rounded to `decimals` fractional digits (ties to even).
Number FixedDigits(double v, int decimals) {
    Number n = FromDouble(v);
    // The sign is already in n, so only the magnitude is printed. A value of -0.001 at two
    // decimals prints as "0.00" here, which leaves the digits empty but the sign set.
    if (v != 0) ParseDecimal(fmt::format("{:.{}f}", std::fabs(v), decimals), n);
    return n;
}

// Exact binary value correctly rounded to `count` significant digits (ties to even).
Number SignificantDigits(double v, int count) {
    Number n = FromDouble(v);
    // Exponent notation puts one digit before the point, hence count - 1; count must be at least
    // 1.
    if (v != 0) ParseDecimal(fmt::format("{:.{}e}", std::fabs(v), count - 1), n);
    return n;
}

Number ShortestDigits(double v) {
    Number n = FromDouble(v);
    if (v != 0) ParseDecimal(fmt::format("{}", std::fabs(v)), n);
    return n;
}

// The overload matters because fmt picks the shortest text that reads back as the argument's own
// type: 0.1f gives "0.1", while the same value widened to double would give "0.10000000149011612".
Number ShortestDigits(float v) {
    Number n = FromDouble(v);
    if (v != 0) ParseDecimal(fmt::format("{}", std::fabs(v)), n);
    return n;
}

Number IntegerDigits(std::uint64_t magnitude, bool negative) {
    Number n;
    n.negative = negative && magnitude != 0;
    ParseDecimal(fmt::format("{}", magnitude), n);
    return n;
}

// Keeps `pos` digits; with `halfUp` a dropped digit of 5 or more rounds the
// kept part up (away from zero), otherwise the digits are only cut.
void RoundNumber(Number& n, int pos, bool halfUp) {
    // A negative pos is allowed: the index then stays at 0, no rounding up takes place and the
    // number becomes zero.
    std::string& d = n.digits;
    int i = 0;
    while (i < pos && i < static_cast<int>(d.size())) ++i;
    if (i == pos && i < static_cast<int>(d.size()) && halfUp && d[static_cast<std::size_t>(i)] >= '5') {
        while (i > 0 && d[static_cast<std::size_t>(i - 1)] == '9') --i;
        if (i > 0) {
            d[static_cast<std::size_t>(i - 1)]++;
        } else {
            // Either all kept digits were 9 or none was kept, so the carry makes a new leading
            // digit. 9.96 ("996", scale 1) cut to two digits becomes "1" with scale 2, which is
            // 10; 0.6 cut to no digits becomes 1.
            n.scale++;
            d.assign(1, '1');
            i = 1;
        }
    } else {
        if (i < 0) i = 0;
        while (i > 0 && d[static_cast<std::size_t>(i - 1)] == '0') --i;
    }
    // Zero has one form, empty digits with scale 0. An integer also loses its minus here, while a
    // floating value keeps it.
    if (i == 0) {
        if (!n.floating) n.negative = false;
        n.scale = 0;
    }
    d.resize(static_cast<std::size_t>(std::max(i, 0)));
}

// Past the last stored digit this supplies zeros without moving the cursor, so callers can still
// compare the cursor with the digit count to see whether digits remain.
char DigitAt(const Number& n, std::size_t& cursor) {
    return cursor < n.digits.size() ? n.digits[cursor++] : '0';
}

void AppendFixed(std::string& out, const Number& n, int decimals, bool grouping) {
    std::size_t cur = 0;
    int digPos = n.scale;
    if (digPos > 0) {
        for (int left = digPos; left > 0; --left) {
            out.push_back(DigitAt(n, cur));
            // left counts the integer digits still to write, this one included. For 1234567 the
            // commas follow the digits written at left = 7 and left = 4, and the test on 1
            // prevents one after the units.
            if (grouping && left > 1 && (left - 1) % 3 == 0) out.push_back(',');
        }
    } else {
        out.push_back('0');
    }
    if (decimals > 0) {
        out.push_back('.');
        // A negative scale means zeros between the point and the first digit. 0.001 (scale -2)
        // with 5 decimals writes two zeros, then "1", then two padding zeros: "0.00100".
        if (digPos < 0) {
            int zeros = std::min(-digPos, decimals);
            out.append(static_cast<std::size_t>(zeros), '0');
            decimals -= zeros;
        }
        for (; decimals > 0; --decimals) out.push_back(DigitAt(n, cur));
    }
}

void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
    out.push_back(expChar);
    if (value < 0) {
        out.push_back('-');
        value = -value;
    } else if (positiveSign) {
        out.push_back('+');
    }
    out += fmt::format("{:0{}}", value, minDigits);
}

void AppendGeneral(std::string& out, const Number& n, int maxDigits, char expChar) {
    int digPos = n.scale;
    bool scientific = false;
    // The scale is the count of integer digits, so a number longer than maxDigits turns
    // scientific. On the small side 0.0001 (scale -3) stays plain and 0.00001 (scale -4) becomes
    // "1E-05".
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    std::size_t cur = 0;
    if (digPos > 0) {
        do {
            out.push_back(DigitAt(n, cur));
        } while (--digPos > 0);
    } else {
        out.push_back('0');
    }
    if (cur < n.digits.size() || digPos < 0) {
        out.push_back('.');
        for (; digPos < 0; ++digPos) out.push_back('0');
        while (cur < n.digits.size()) out.push_back(n.digits[cur++]);
    }
    // One digit stands before the point instead of none, so the exponent is one less than the
    // scale.
    if (scientific) AppendExponent(out, n.scale - 1, expChar, 2, true);
}

void AppendScientific(std::string& out, const Number& n, int maxDigits, char expChar) {
    std::size_t cur = 0;
    out.push_back(n.digits.empty() ? '0' : DigitAt(n, cur));
    // maxDigits includes the digit before the point, so a value of 1 leaves nothing to write after
    // it and the point is dropped.
    if (maxDigits != 1) {
        out.push_back('.');
        for (int i = 1; i < maxDigits; ++i) out.push_back(DigitAt(n, cur));
    }
    int e = n.digits.empty() ? 0 : n.scale - 1;
    AppendExponent(out, e, expChar, 3, true);
}

constexpr int MaxPrecision = 99;

// A standard format: one letter and an optional precision of up to two digits.
bool ParseStandard(std::string_view format, char& letter, int& precision) {
    // Returning false means "treat it as a custom pattern", not an error. An empty format counts
    // as G, and precision -1 means that none was given, which lets each format choose its own
    // default.
    if (format.empty()) {
        letter = 'G';
        precision = -1;
        return true;
    }
    char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    if (format.size() == 1) {
        letter = c;
        precision = -1;
        return true;
    }
    // At most nine digits can follow the letter, so the sum below cannot overflow an int.
    if (format.size() > 10) return false;
    int p = 0;
    for (std::size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') return false;
        p = p * 10 + (format[i] - '0');
    }
    // A letter with a larger number, such as "F100", is rejected rather than read as a custom
    // pattern.
    if (p > MaxPrecision) BadNumberFormat(format);
    letter = c;
    precision = p;
    return true;
}

// ---- custom patterns ----------------------------------------------------

std::size_t FindSection(std::string_view f, int section) {
    // Returns the offset where a ';' section starts. 0 stands both for the first section and for a
    // section that is absent or empty, so callers fall back to the first one. In "0;(0);-" section
    // 1 starts at 2 and section 2 at 6. Quoted and escaped semicolons do not separate.
    if (section == 0) return 0;
    std::size_t src = 0;
    while (src < f.size()) {
        char ch = f[src++];
        if (ch == '\'' || ch == '"') {
            while (src < f.size() && f[src++] != ch) {
            }
        } else if (ch == '\\') {
            if (src < f.size()) ++src;
        } else if (ch == ';') {
            if (--section != 0) continue;
            if (src < f.size() && f[src] != ';') return src;
            return 0;
        }
    }
    return 0;
}

bool HasNegativeSection(std::string_view f) { return FindSection(f, 1) != 0; }

std::string FormatCustom(Number n, std::string_view f) {
    // Zero asks for the third section, a negative number for the second and the rest for the
    // first. The loop below measures the chosen section before anything is written, and runs again
    // if rounding turns the number into zero.
    std::size_t section = FindSection(f, n.digits.empty() ? 2 : (n.negative ? 1 : 0));
    int digitCount, decimalPos, firstDigit, lastDigit, scaleAdjust, thousandPos, thousandCount;
    bool scientific, thousandSeps;
    for (;;) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = 0x7FFFFFFF;
        lastDigit = 0;
        scientific = false;
        thousandPos = -1;
        thousandCount = 0;
        thousandSeps = false;
        scaleAdjust = 0;
        std::size_t src = section;
        while (src < f.size() && f[src] != ';') {
            char ch = f[src++];
            switch (ch) {
            case '#': digitCount++; break;
            case '0':
                // firstDigit is the index of the first '0' placeholder and lastDigit the index
                // just past the last one. Between them zeros are forced; '#' placeholders outside
                // that span may stay blank.
                if (firstDigit == 0x7FFFFFFF) firstDigit = digitCount;
                digitCount++;
                lastDigit = digitCount;
                break;
            case '.':
                if (decimalPos < 0) decimalPos = digitCount;
                break;
            case ',':
                // A comma counts only after a digit placeholder and before the point. Commas in a
                // row at one position are counted together; a second position proves that the
                // earlier comma stood between digits, so it means grouping.
                if (digitCount > 0 && decimalPos < 0) {
                    if (thousandPos >= 0) {
                        if (thousandPos == digitCount) {
                            thousandCount++;
                            break;
                        }
                        thousandSeps = true;
                    }
                    thousandPos = digitCount;
                    thousandCount = 1;
                }
                break;
            case '%': scaleAdjust += 2; break;
            case '\'':
            case '"':
                while (src < f.size() && f[src++] != ch) {
                }
                break;
            case '\\':
                if (src < f.size()) ++src;
                break;
            case 'E':
            case 'e':
                // An E is an exponent only when a zero follows, directly or after a sign;
                // otherwise it is literal text.
                if ((src < f.size() && f[src] == '0') ||
                    (src + 1 < f.size() && (f[src] == '+' || f[src] == '-') && f[src + 1] == '0')) {
                    while (++src < f.size() && f[src] == '0') {
                    }
                    scientific = true;
                }
                break;
            default:
                // The per-mille sign is U+2030, three bytes in UTF-8.
                if (static_cast<unsigned char>(ch) == 0xE2 && src + 1 < f.size() &&
                    static_cast<unsigned char>(f[src]) == 0x80 && static_cast<unsigned char>(f[src + 1]) == 0xB0) {
                    scaleAdjust += 3;
                    src += 2;
                }
                break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            // Commas right before the point, or at the end of the integer part, each divide by
            // 1000: "0,," shows 12345678 as "12". In any other place they switch grouping on.
            if (thousandPos == decimalPos)
                scaleAdjust -= thousandCount * 3;
            else
                thousandSeps = true;
        }
        if (!n.digits.empty()) {
            n.scale += scaleAdjust;
            // Without an exponent, the digits to keep are the integer digits plus the decimal
            // placeholders: 1234.567 under "0.00" keeps 4 + 3 - 1 = 6, giving 1234.57. With an
            // exponent, the mantissa fills exactly the placeholders.
            int pos = scientific ? digitCount : n.scale + digitCount - decimalPos;
            RoundNumber(n, pos, true);
            // A value that rounds away uses the zero section: 0.004 under "0.00;-0.00;nil" prints
            // "nil". The second pass finds no digits and takes the other branch, so the loop ends.
            if (n.digits.empty()) {
                std::size_t zeroSection = FindSection(f, 2);
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            if (!n.floating) n.negative = false;
            n.scale = 0;
        }
        break;
    }

    // Both bounds become positions relative to the point: 1 is the units place, 0 the first
    // decimal. For "#,##0.00" firstDigit becomes 1 and lastDigit -2.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos, adjust;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        digPos = std::max(n.scale, decimalPos);
        // A positive adjust counts integer digits that have no placeholder; a negative one counts
        // leading placeholders that have no digit. "00" with 12345 gives 3, "0000" with 42 gives
        // -2.
        adjust = n.scale - decimalPos;
    }
    auto separatorAfter = [&](int position) { return thousandSeps && position > 1 && (position - 1) % 3 == 0; };

    std::string out;
    bool hasNegativeSection = HasNegativeSection(f);
    // The minus goes ahead of any literal text in the pattern. A pattern with its own negative
    // section must write the sign itself.
    if (n.negative && section == 0 && n.scale != 0 && !hasNegativeSection) out.push_back('-');
    bool decimalWritten = false;
    std::size_t cur = 0;
    auto nextDigit = [&]() -> char { return cur < n.digits.size() ? n.digits[cur++] : '\0'; };
    std::size_t src = section;
    while (src < f.size() && f[src] != ';') {
        char ch = f[src++];
        // Surplus integer digits are written ahead of the first placeholder, or of the point, so a
        // short pattern never cuts the integer part: "00" with 12345 writes "123" here and then
        // "45".
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            while (adjust > 0) {
                char d = nextDigit();
                out.push_back(d ? d : '0');
                if (separatorAfter(digPos)) out.push_back(',');
                digPos--;
                adjust--;
            }
        }
        switch (ch) {
        case '#':
        case '0': {
            char d;
            // The number has no digit at this place yet, so a zero appears only from the first '0'
            // placeholder on. "0000" with 42 starts with "00", while "####" starts with nothing.
            if (adjust < 0) {
                adjust++;
                d = digPos <= firstDigit ? '0' : '\0';
            } else {
                d = nextDigit();
                if (!d) d = digPos > lastDigit ? '0' : '\0';
            }
            if (d) {
                out.push_back(d);
                if (separatorAfter(digPos)) out.push_back(',');
            }
            digPos--;
            break;
        }
        case '.':
            if (digPos != 0 || decimalWritten) break;
            // The point needs something behind it, either a forced zero or a remaining digit, so 5
            // under "0.##" prints "5".
            if (lastDigit < 0 || (decimalPos < digitCount && cur < n.digits.size())) {
                out.push_back('.');
                decimalWritten = true;
            }
            break;
        case ',': break;
        case '\'':
        case '"':
            while (src < f.size() && f[src] != ch) out.push_back(f[src++]);
            if (src < f.size()) ++src;
            break;
        case '\\':
            if (src < f.size()) out.push_back(f[src++]);
            break;
        case 'E':
        case 'e': {
            bool positiveSign = false;
            int minDigits = 0;
            if (scientific) {
                if (src < f.size() && f[src] == '0') {
                    minDigits++;
                } else if (src + 1 < f.size() && f[src] == '+' && f[src + 1] == '0') {
                    // With '+' the exponent shows its sign either way; with '-' or no sign only a
                    // negative exponent does.
                    positiveSign = true;
                } else if (src + 1 < f.size() && f[src] == '-' && f[src + 1] == '0') {
                } else {
                    out.push_back(ch);
                    break;
                }
                while (++src < f.size() && f[src] == '0') minDigits++;
                minDigits = std::min(std::max(minDigits, 1), 10);
                // The mantissa has decimalPos digits before the point: 1234 under "0.00E+00" has
                // scale 4, so the exponent is 4 - 1 = 3 and the text "1.23E+03".
                int e = n.digits.empty() ? 0 : n.scale - decimalPos;
                AppendExponent(out, e, ch, minDigits, positiveSign);
                // Only the first exponent is filled in; a later one in the same section is copied
                // as text.
                scientific = false;
            } else {
                out.push_back(ch);
                if (src < f.size() && (f[src] == '+' || f[src] == '-')) out.push_back(f[src++]);
                while (src < f.size() && f[src] == '0') out.push_back(f[src++]);
            }
            break;
        }
        default: out.push_back(ch); break;
        }
    }
    // With scale 0 the minus waits until the text is known, so -0.5 under "0.0" gives "-0.5", but
    // a negative zero under "#" stays empty instead of becoming a lone "-".
    if (n.negative && section == 0 && n.scale == 0 && !out.empty() && !hasNegativeSection) out.insert(out.begin(), '-');
    return out;
}

// ---- standard formats ----------------------------------------------------

std::string Signed(const Number& n, std::string body) {
    if (!n.negative) return body;
    std::string out;
    out.reserve(body.size() + 1);
    out.push_back('-');
    out.append(body);
    return out;
}

std::string FormatStandardFloating(double v, bool isFloat, char letter, int precision, std::string_view format) {
    std::string out;
    switch (letter) {
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
        int decimals = precision < 0 ? 2 : precision;
        Number n = FixedDigits(v, decimals);
        AppendFixed(out, n, decimals, letter == 'N' || letter == 'n');
        return Signed(n, out);
    }
    case 'P':
    case 'p': {
        int decimals = precision < 0 ? 2 : precision;
        // Two extra decimals are rounded before the shift to percent, so 0.12344 at two decimals
        // becomes 0.1234 and then "12.34 %".
        Number n = FixedDigits(v, decimals + 2);
        // Zero must keep scale 0, or AppendFixed would write two integer zeros.
        if (!n.digits.empty()) n.scale += 2;
        AppendFixed(out, n, decimals, true);
        return Signed(n, out + " %");
    }
    case 'E':
    case 'e': {
        int decimals = precision < 0 ? 6 : precision;
        Number n = SignificantDigits(v, decimals + 1);
        AppendScientific(out, n, decimals + 1, letter);
        return Signed(n, out);
    }
    case 'G':
    case 'g':
    case 'R':
    case 'r': {
        char expChar = (letter == 'g' || letter == 'r') ? 'e' : 'E';
        // R ignores a precision, and G0 acts like G: both fall through to the shortest round-trip
        // digits.
        if ((letter == 'G' || letter == 'g') && precision > 0) {
            Number n = SignificantDigits(v, precision);
            AppendGeneral(out, n, precision, expChar);
            return Signed(n, out);
        }
        Number n = isFloat ? ShortestDigits(static_cast<float>(v)) : ShortestDigits(v);
        int maxDigits = std::max(static_cast<int>(n.digits.size()), isFloat ? 9 : 17);
        AppendGeneral(out, n, maxDigits, expChar);
        return Signed(n, out);
    }
    default: BadNumberFormat(format);
    }
}

std::string FormatFloating(double v, bool isFloat, std::string_view format) {
    // NaN and the infinities return before the format is read, so even an invalid format does not
    // throw for them.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    char letter;
    int precision;
    if (ParseStandard(format, letter, precision)) return FormatStandardFloating(v, isFloat, letter, precision, format);
    // Custom patterns see at most 15 significant digits of a double and 7 of a float, which hides
    // binary noise: 0.1 + 0.2 shows as 0.3 however many placeholders follow the point.
    return FormatCustom(SignificantDigits(v, isFloat ? 7 : 15), format);
}

std::string FormatInteger(std::uint64_t magnitude, bool negative, std::string_view format) {
    Number n = IntegerDigits(magnitude, negative);
    char letter;
    int precision;
    if (!ParseStandard(format, letter, precision)) return FormatCustom(n, format);
    std::string out;
    switch (letter) {
    case 'D':
    case 'd': {
        std::string digits = fmt::format("{}", magnitude);
        // The precision counts digits only and the sign comes on top: -42 with "D5" is "-00042".
        if (precision > static_cast<int>(digits.size()))
            digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        return Signed(n, digits);
    }
    case 'G':
    case 'g':
    case 'R':
    case 'r':
        if (precision > 0) {
            // Rounding keeps the scale, so 12345 with "G2" holds "12" with scale 5; that exceeds
            // the precision and prints as "1.2E+04".
            RoundNumber(n, precision, true);
            AppendGeneral(out, n, precision, letter == 'g' ? 'e' : 'E');
            return Signed(n, out);
        }
        return Signed(n, fmt::format("{}", magnitude));
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        AppendFixed(out, n, precision < 0 ? 2 : precision, letter == 'N' || letter == 'n');
        return Signed(n, out);
    case 'P':
    case 'p':
        if (!n.digits.empty()) n.scale += 2;
        AppendFixed(out, n, precision < 0 ? 2 : precision, true);
        return Signed(n, out + " %");
    case 'E':
    case 'e': {
        int digits = (precision < 0 ? 6 : precision) + 1;
        RoundNumber(n, digits, true);
        AppendScientific(out, n, digits, letter);
        return Signed(n, out);
    }
    case 'X':
    case 'x': {
        // Hex shows the 64-bit two's complement instead of a sign, so -1 prints as sixteen F
        // digits.
        std::string hex = letter == 'X' ? fmt::format("{:X}", negative ? ~magnitude + 1 : magnitude)
                                        : fmt::format("{:x}", negative ? ~magnitude + 1 : magnitude);
        if (precision > static_cast<int>(hex.size())) hex.insert(0, static_cast<std::size_t>(precision) - hex.size(), '0');
        return hex;
    }
    default: BadNumberFormat(format);
    }
}

} // namespace

std::string FormatNumber(double value, std::string_view format) { return FormatFloating(value, false, format); }

std::string FormatNumber(float value, std::string_view format) {
    return FormatFloating(static_cast<double>(value), true, format);
}

std::string FormatNumber(std::int64_t value, std::string_view format) {
    // The negation is done unsigned, since the lowest int64 value has no positive counterpart; it
    // yields 2^63.
    std::uint64_t magnitude = value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    return FormatInteger(magnitude, value < 0, format);
}

std::string FormatNumber(std::uint64_t value, std::string_view format) { return FormatInteger(value, false, format); }

// ---- composite formatting ---------------------------------------------------

FormatArg::FormatArg(const DateTime& v) : value_(DateValue{v.Ticks(), static_cast<std::uint8_t>(v.Kind())}) {}
FormatArg::FormatArg(const TimeSpan& v) : value_(SpanValue{v.Ticks()}) {}

std::string FormatArg::Format(std::string_view format) const {
    struct Visitor {
        std::string_view format;
        std::string operator()(double v) const { return FormatNumber(v, format); }
        std::string operator()(float v) const { return FormatNumber(v, format); }
        std::string operator()(std::int64_t v) const { return FormatNumber(v, format); }
        std::string operator()(std::uint64_t v) const { return FormatNumber(v, format); }
        // Strings have no format of their own, so an item format given for one is ignored.
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const DateValue& v) const {
            DateTime d(v.ticks, static_cast<DateTimeKind>(v.kind));
            return format.empty() ? d.ToString() : d.ToString(format);
        }
        std::string operator()(const SpanValue& v) const {
            TimeSpan s(v.ticks);
            return format.empty() ? s.ToString() : s.ToString(format);
        }
    };
    return std::visit(Visitor{format}, value_);
}

// .NET's bounds of an item's index and alignment: a pattern past them is an
// error, so that neither can wrap or ask for a gigabyte of padding.
constexpr int kCompositeLimit = 1000000;

std::string StringFormatArgs(std::string_view pattern, const FormatArg* args, std::size_t count) {
    auto bad = [&](const char* why) -> std::invalid_argument {
        return std::invalid_argument(fmt::format("Composite format \"{}\": {}", pattern, why));
    };
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            throw bad("unmatched '}'");
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        ++i;
        std::size_t index = 0;
        bool anyDigit = false;
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
            index = index * 10 + static_cast<std::size_t>(pattern[i] - '0');
            // Checking after each digit keeps the running value small enough that the next
            // multiplication cannot overflow.
            if (index >= static_cast<std::size_t>(kCompositeLimit)) throw bad("argument index must be below 1000000");
            anyDigit = true;
            ++i;
        }
        if (!anyDigit) throw bad("missing argument index");
        while (i < pattern.size() && pattern[i] == ' ') ++i;
        int alignment = 0;
        if (i < pattern.size() && pattern[i] == ',') {
            ++i;
            while (i < pattern.size() && pattern[i] == ' ') ++i;
            bool left = false;
            if (i < pattern.size() && pattern[i] == '-') {
                left = true;
                ++i;
            }
            bool alignDigit = false;
            while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
                alignment = alignment * 10 + (pattern[i] - '0');
                if (alignment >= kCompositeLimit) throw bad("alignment must be below 1000000");
                alignDigit = true;
                ++i;
            }
            if (!alignDigit) throw bad("missing alignment");
            if (left) alignment = -alignment;
            while (i < pattern.size() && pattern[i] == ' ') ++i;
        }
        std::string itemFormat;
        if (i < pattern.size() && pattern[i] == ':') {
            ++i;
            // Doubled braces stand for one brace inside the format too, and pairs are taken from
            // the left: in "{0:0}}}" the format is "0}" and the third brace closes the item.
            while (i < pattern.size()) {
                if (pattern[i] == '}') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                        itemFormat.push_back('}');
                        i += 2;
                        continue;
                    }
                    break;
                }
                if (pattern[i] == '{') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
                        itemFormat.push_back('{');
                        i += 2;
                        continue;
                    }
                    throw bad("'{' inside a format item");
                }
                itemFormat.push_back(pattern[i++]);
            }
        }
        if (i >= pattern.size() || pattern[i] != '}') throw bad("unterminated format item");
        ++i;
        // The index is checked only after the whole item has been read, so a syntax error is
        // reported first.
        if (index >= count) throw bad("argument index out of range");
        std::string text = args[index].Format(itemFormat);
        std::size_t width = static_cast<std::size_t>(std::abs(alignment));
        // The alignment is a minimum width and longer text is kept whole. "{0,8:F2}" with 3.14159
        // puts four spaces before "3.14"; a negative alignment puts them after.
        if (text.size() < width) {
            if (alignment > 0)
                text.insert(0, width - text.size(), ' ');
            else
                text.append(width - text.size(), ' ');
        }
        out += text;
    }
    return out;
}

} // namespace engine
