/*
 * Checks the text and number formatting helpers with fixed inputs, chosen mostly at the points
 * where the result changes form.
 */
#include "framework/StringExtensions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using VelkoCore::NumberExtensions;
using VelkoCore::StringExtensions;

TEST(StringExtensions, NoRichText) {
    EXPECT_EQ(StringExtensions::NoRichText("<color=#ff0000>Fire</color>"), "Fire");
    // Tags are removed one by one, so an opening tag without its partner goes too.
    EXPECT_EQ(StringExtensions::NoRichText("a <b>bold</b> <i>move"), "a bold move");
    EXPECT_EQ(StringExtensions::NoRichText("1 < 2\n> 0"), "1 < 2\n> 0");  // a tag stays within one line
}

TEST(StringExtensions, AddSpacesToSentence) {
    // With acronyms on, a run of capitals is split before its last letter, giving "URL Parser";
    // with it off the run stays joined to the next word. Text of spaces alone becomes empty.
    const struct {
        const char* text;
        bool acronyms;
        const char* expected;
    } cases[] = {{"HelloWorld", false, "Hello World"}, {"MyURLParser", true, "My URL Parser"},
                 {"MyURLParser", false, "My URLParser"}, {"", true, ""}, {"   ", false, ""}, {"A", false, "A"},
                 {"Already Spaced", false, "Already Spaced"}};
    for (const auto& c : cases) EXPECT_EQ(StringExtensions::AddSpacesToSentence(c.text, c.acronyms), c.expected) << c.text;
}

// 0 gives an empty string, while 4000 and -1 throw. 1994 is built as M, CM, XC, IV.
TEST(NumberExtensions, ToRoman) {
    const struct {
        int number;
        const char* roman;
    } cases[] = {{0, ""}, {1, "I"}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {40, "XL"}, {90, "XC"}, {400, "CD"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}};
    for (const auto& c : cases) EXPECT_EQ(NumberExtensions::ToRoman(c.number), c.roman);
    for (int bad : {4000, -1}) {
        try {
            NumberExtensions::ToRoman(bad);
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("insert value betwheen 1 and 3999"), std::string::npos);
        }
    }
}

TEST(NumberExtensions, RoundValue) {
    // Integers go up to the next multiple of the step, towards positive infinity: 101 becomes 150
    // and -101 becomes -100, while an exact multiple stays.
    EXPECT_EQ(NumberExtensions::RoundValue(101, 50), 150);
    EXPECT_EQ(NumberExtensions::RoundValue(100, 50), 100);
    EXPECT_EQ(NumberExtensions::RoundValue(-101, 50), -100);
    EXPECT_THROW(NumberExtensions::RoundValue(1, 0), std::invalid_argument);
    // For floats the second argument is the number of decimals, so 0 is valid. Ties go to the even
    // digit: 2.5 gives 2, 3.5 gives 4.
    EXPECT_EQ(NumberExtensions::RoundValue(2.5f, 0), 2.0f);
    EXPECT_EQ(NumberExtensions::RoundValue(3.5f, 0), 4.0f);
    EXPECT_EQ(NumberExtensions::RoundValue(0.125f, 2), 0.12f);
    EXPECT_EQ(NumberExtensions::RoundValue(1.23456f, 3), 1.235f);
}

TEST(NumberExtensions, SizeSuffix) {
    // Units are steps of 1024, but the next one is taken once the rounded number reaches 1000:
    // 1023999 / 1024 rounds to 1000.0, so it shows as 1.0 MB. The lowest int64 has no positive
    // counterpart and still has to print as -8.0 EB.
    const struct {
        std::int64_t value;
        int places;
        const char* text;
    } cases[] = {
        {0, 1, "0.0 bytes"},           {999, 1, "999.0 bytes"},      {1023, 1, "1.0 KB"},
        {1536, 1, "1.5 KB"},           {1023999, 1, "1.0 MB"},       {1048576, 1, "1.0 MB"},
        {5000000, 2, "4.77 MB"},       {-1536, 3, "-1.5 KB"},        {1000, 0, "1 KB"},
        {std::numeric_limits<std::int64_t>::max(), 1, "8.0 EB"},
        {std::numeric_limits<std::int64_t>::min(), 1, "-8.0 EB"},
        {1024LL * 1024 * 1024 * 3, 1, "3.0 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberExtensions::SizeSuffix(c.value, c.places), c.text) << c.value;
    EXPECT_THROW(NumberExtensions::SizeSuffix(1, -1), std::out_of_range);
}

}  // namespace
