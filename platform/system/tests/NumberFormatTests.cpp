/*
 * Fixes the exact text that numbers and composite patterns produce, mostly by running tables of
 * value, format and expected text through FormatNumber. Standard codes and custom patterns round
 * differently, so the same value may print differently under F1 and 0.0, and the tables keep the
 * two apart. The StringFormat tests build on this: each item's format goes to its argument, which
 * may also be a time span or date, and malformed patterns throw.
 */
#include "platform/system/NumberFormat.h"

#include "platform/system/DateTime.h"
#include "platform/system/TimeSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

// Standard codes round the exact binary value, halves to even; the exact
// binary value decides what looks like a midpoint in decimal.
TEST(NumberFormat, DoubleStandardCodes) {
    // 0.25 is an exact tie and goes to the even digit, 0.2. 0.35 is stored slightly below its
    // decimal and gives 0.3, while 0.45 is stored slightly above and gives 0.5. The sign survives
    // rounding to zero, as in -0. Rounding comes before grouping, so 999.95 carries into 1,000.0.
    const DoubleCase cases[] = {
        {0.5, "F0", "0"},          {1.5, "F0", "2"},          {2.5, "F0", "2"},
        {3.5, "F0", "4"},          {-2.5, "F0", "-2"},        {0.6, "F0", "1"},
        {-0.4, "F0", "-0"},        {0.25, "F1", "0.2"},       {0.35, "F1", "0.3"},
        {0.45, "F1", "0.5"},       {0.05, "F1", "0.1"},       {0.125, "F2", "0.12"},
        {0.375, "F2", "0.38"},     {1.005, "F2", "1.00"},     {2.675, "F2", "2.67"},
        {0.0046, "F2", "0.00"},    {0.0096, "F2", "0.01"},    {1.0005, "F3", "1.000"},
        {12.5, "F3", "12.500"},    {1e21, "F0", "1000000000000000000000"},
        {1234567.5, "N0", "1,234,568"}, {1234566.5, "N0", "1,234,566"}, {-1234.25, "N1", "-1,234.2"},
        {999.94, "N1", "999.9"},   {999.95, "N1", "1,000.0"}, {0.0, "N0", "0"},
        {0.5, "P0", "50 %"},       {0.125, "P0", "12 %"},     {0.135, "P0", "14 %"},
        {-0.5, "P0", "-50 %"},     {1.0, "P1", "100.0 %"},    {12345.6789, "E", "1.234568E+004"},
        {12345.6789, "e4", "1.2346e+004"}, {12345.6789, "F", "12345.68"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
}

// Custom patterns take 15 significant digits first, then round halves away from zero.
TEST(NumberFormat, DoubleCustomPatterns) {
    // 1.005 is stored slightly low, but at 15 digits it is 1.005 again and gives 1.01, where F2
    // gives 1.00. A trailing comma divides by a thousand: 1234567 becomes 1234.567, then 1,235.
    // Sections are for positive, negative and zero values, and the rounded value decides: -0.04
    // rounds to zero and loses its brackets, while -0.4 keeps them.
    const DoubleCase cases[] = {
        {0.25, "0.0", "0.3"},        {0.35, "0.0", "0.4"},       {-0.25, "0.0", "-0.3"},
        {-0.04, "0.0", "-0.0"},      {2.5, "0", "3"},            {2.5, "00", "03"},
        {7.0, "00", "07"},           {123.0, "00", "123"},       {1.005, "0.00", "1.01"},
        {1234567.0, "#,##0", "1,234,567"}, {-1234.5, "#,##0", "-1,235"}, {0.0, "#,##0", "0"},
        {999.5, "#,##0", "1,000"},   {1234.567, "#,##0.00", "1,234.57"}, {0.5, "0%", "50%"},
        {1234567.0, "#,##0,", "1,235"}, {-5.0, "+0;-0;zero", "-5"}, {0.0, "+0;-0;zero", "zero"},
        {5.0, "+0;-0;zero", "+5"},   {3.0, "0 'pts'", "3 pts"},  {12.0, "\\#0", "#12"},
        {0.04, "0.0;(0.0)", "0.0"},  {-0.04, "0.0;(0.0)", "0.0"}, {-0.4, "0.0;(0.0)", "(0.4)"}, {1.0 / 3.0, "0.####", "0.3333"},
        {2.0, "0.##", "2"},          {1234.5, "0.0E+00", "1.2E+03"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
}

struct FloatCase {
    float value;
    const char* format;
    const char* expected;
};

TEST(NumberFormat, FloatTexts) {
    // An empty format gives the shortest text that identifies the float, so 123456789, stored as
    // 123456792, prints as 123456790. Custom patterns keep seven significant digits, turning
    // 16777216 into 16777220. F codes use the exact stored value, as the tail of 1.1000000238
    // shows.
    const FloatCase cases[] = {
        {0.1f, "", "0.1"},          {1e-7f, "", "1E-07"},        {3.4e38f, "", "3.4E+38"},
        {-0.0f, "", "-0"},          {100.0f, "", "100"},         {123456789.0f, "", "123456790"},
        {1e9f, "", "1E+09"},        {0.0001f, "", "0.0001"},     {0.00001f, "R", "1E-05"},
        {1.1f, "F10", "1.1000000238"}, {0.1f, "F2", "0.10"},     {2.5f, "F0", "2"},
        {0.125f, "F2", "0.12"},     {1.005f, "F2", "1.00"},      {16777216.0f, "0", "16777220"},
        {1234.5f, "N0", "1,234"},   {0.35f, "0.0", "0.4"},       {0.1f, "P0", "10 %"},
        {3.40282347e38f, "F0", "340282346638528859811704183484516925440"},
        {3.40282347e38f, "E", "3.402823E+038"}, {3.40282347e38f, "E7", "3.4028235E+038"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    EXPECT_EQ(ToRoundTripString(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(ToRoundTripString(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST(NumberFormat, DoubleRoundTrip) {
    // Plain digits turn into an exponent between 1e16 and 1e17, and below 0.0001. With a
    // precision, G counts significant digits: 1234567 has more than three before the point, so G3
    // uses an exponent.
    const DoubleCase cases[] = {
        {0.1, "", "0.1"},        {1e16, "", "10000000000000000"}, {1e17, "", "1E+17"},
        {0.0001, "", "0.0001"},  {0.00001, "", "1E-05"},          {-0.0, "", "-0"},
        {5e-324, "R", "5E-324"}, {1.7976931348623157e308, "", "1.7976931348623157E+308"},
        {0.30000000000000004, "", "0.30000000000000004"}, {-123.456, "G", "-123.456"},
        {123.456, "G4", "123.5"}, {1234567.0, "G3", "1.23E+06"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    for (double v : {0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-300, 123456.789e200, 4.35}) {
        // Exact equality is intended: the text must parse back to the very same double.
        EXPECT_EQ(std::stod(ToRoundTripString(v)), v);
    }
}

struct IntCase {
    long long value;
    const char* format;
    const char* expected;
};

TEST(NumberFormat, IntegerCodes) {
    // Padding counts digits and not the sign, so -5 under 00 is -05. The smallest value is
    // included because its magnitude does not fit a long long and cannot simply be negated.
    const IntCase cases[] = {
        {1234, "N0", "1,234"},     {-1234567, "N0", "-1,234,567"}, {5, "F2", "5.00"},
        {1, "P0", "100 %"},        {-5, "00", "-05"},              {0, "00", "00"},
        {42, "D5", "00042"},       {-42, "D", "-42"},              {1234567, "#,##0", "1,234,567"},
        {0, "#,##0", "0"},         {255, "X2", "FF"},              {10, "x4", "000a"},
        {12345, "E2", "1.23E+004"}, {0, "F0", "0"},                {-7, "0.0", "-7.0"},
        {std::numeric_limits<long long>::min(), "", "-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    // Passing through a signed type would turn this into -1.
    EXPECT_EQ(FormatNumber(std::numeric_limits<unsigned long long>::max(), "N0"), "18,446,744,073,709,551,615");
    EXPECT_EQ(FormatNumber(7, "00"), "07");
    EXPECT_EQ(FormatNumber(-2, "0"), "-2");
    EXPECT_EQ(FormatNumber(static_cast<short>(-3), "D2"), "-03");
}

TEST(NumberFormat, InvalidFormatsThrow) {
    for (const char* f : {"Q2", "F1000", "Z", "C"}) EXPECT_THROW(FormatNumber(1.5, f), std::invalid_argument) << f;
    // D is for integers only; a double is refused even with a valid precision.
    EXPECT_THROW(FormatNumber(1.5, "D2"), std::invalid_argument);
}

TEST(StringFormat, CompositeItems) {
    EXPECT_EQ(StringFormat("{0:F0}/{1:F0}", 2.5, 10.0f), "2/10");
    EXPECT_EQ(StringFormat("{0:F1}/{1:F1}", 0.25, 3), "0.2/3.0");
    EXPECT_EQ(StringFormat("{0} day{1}", 3, "s"), "3 days");
    EXPECT_EQ(StringFormat("{0:00}:{1:00}", 5, 7), "05:07");
    // A positive width aligns right and a negative one aligns left.
    EXPECT_EQ(StringFormat("[{0,5}|{0,-5}]", 42), "[   42|42   ]");
    // Doubled braces are literal, so this reads as a brace, the item and a brace.
    EXPECT_EQ(StringFormat("{{{0}}}", 1), "{1}");
    EXPECT_EQ(StringFormat("{0} {1}", true, 0.1f), "True 0.1");
    // The first colon ends the index; the escaped ones belong to the span's own pattern.
    EXPECT_EQ(StringFormat("Next {0:hh\\:mm\\:ss}", TimeSpan(1, 2, 3)), "Next 01:02:03");
    EXPECT_EQ(StringFormat("{0}", DateTime(2024, 5, 1, 13, 4, 5)), "05/01/2024 13:04:05");
    EXPECT_THROW(StringFormat("{1}", 1), std::invalid_argument);
    EXPECT_THROW(StringFormat("{0", 1), std::invalid_argument);
    EXPECT_THROW(StringFormat("}", 1), std::invalid_argument);
}

// Index and alignment stay below 1000000: past that a pattern is refused
// before it can wrap an index onto a real argument or pad to gigabytes.
TEST(StringFormat, IndexAndAlignmentLimits) {
    struct Case {
        const char* pattern;
        const char* expected;  // none: refused
    };
    const std::string widest(999998, ' ');
    // The limit is on the value, not on the number of digits, so leading zeros are accepted:
    // 000001 picks the second argument, 8.
    const Case cases[] = {
        {"{0,1000000}", nullptr},
        {"{0,-1000000}", nullptr},
        {"{0,2147483647}", nullptr},
        {"{0,99999999999}", nullptr},
        {"{1000000}", nullptr},
        {"{18446744073709551616}", nullptr},  // wraps to 0 without the limit
        {"{18446744073709551617}", nullptr},  // wraps to 1
        {"{000001}", "8"},
        {"{0,0000005}", "    7"},
        {"{1,-3}|", "8  |"},
    };
    for (const Case& c : cases) {
        if (c.expected == nullptr) {
            EXPECT_THROW(StringFormat(c.pattern, 7, 8), std::invalid_argument) << c.pattern;
        } else {
            EXPECT_EQ(StringFormat(c.pattern, 7, 8), c.expected) << c.pattern;
        }
    }
    // The width includes the digit: 999,998 spaces and the 7 make 999,999, the largest width
    // accepted.
    EXPECT_EQ(StringFormat("{0,999999}", 7), widest + "7");
    EXPECT_EQ(StringFormat("{0,-999999}", 7), "7" + widest);
}

} // namespace
} // namespace engine
