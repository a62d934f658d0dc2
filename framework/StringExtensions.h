// Text helpers. Stateless.
#pragma once

#include <string>
#include <string_view>

namespace VelkoCore {

class StringExtensions {
public:
    // Removes every shortest "<...>" run within one line.
    static std::string NoRichText(std::string_view line);
    // "HelloWorld" -> "Hello World"; "MyURLParser" -> "My URL Parser" with
    // preserveAcronyms, "My URLParser" without. Empty or all-white -> "".
    static std::string AddSpacesToSentence(std::string_view text, bool preserveAcronyms);
};

class NumberExtensions {
public:
    static constexpr const char* SizeSuffixes[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};

    // 0 -> ""; below 0 or above 3999 throws std::out_of_range.
    static std::string ToRoman(int number);
    // The next multiple of `nearest` at or above `value` (single-precision
    // division); std::invalid_argument for nearest 0.
    static int RoundValue(int value, int nearest);
    // Rounded to `decimals` places, halves to even.
    static float RoundValue(float value, int decimals);
    // "1.5 KB", "4.77 MB": divides by 1024 while the value rounded to
    // decimalPlaces is at least 1000. Negative values: "-" and one decimal.
    // decimalPlaces outside 0..15 throws std::out_of_range.
    static std::string SizeSuffix(std::int64_t value, int decimalPlaces = 1);
};

}  // namespace VelkoCore
