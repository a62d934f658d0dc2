/*
 * Strips markup tags, splits camel-case words and turns numbers into Roman numerals, rounded
 * values and byte-size text. Each call works on its arguments alone and shares no state. Size text
 * takes two steps: the public call settles the sign, then a helper scales the unsigned magnitude,
 * picks the unit and builds the digits by integer arithmetic.
 */
#include "framework/StringExtensions.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace VelkoCore {

namespace {
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Magnitude in bytes (exact in long double: 64-bit mantissa) to the text.
std::string SizeSuffixOfMagnitude(std::uint64_t magnitude, int decimalPlaces) {
    if (decimalPlaces < 0 || decimalPlaces > 15) throw std::out_of_range("decimalPlaces must be between 0 and 15");
    // Ten to the number of decimals: it turns a value into a whole count of its last shown digit,
    // which both the loop test and the final rounding work on.
    const long double scale = std::pow(10.0L, decimalPlaces);
    long double value = static_cast<long double>(magnitude);
    std::size_t i = 0;
    // Rounded half to even, as decimal rounding does.
    while (std::nearbyint(value * scale) / scale >= 1000.0L && i + 1 < std::size(NumberExtensions::SizeSuffixes)) {
        // The test uses the rounded value, so 1000 bytes with one decimal already moves on: 1000 /
        // 1024 = 0.977, shown as "1.0 KB". 1536 becomes 1.5, giving 15 units, whole 1 and frac 5:
        // "1.5 KB".
        value /= 1024.0L;
        ++i;
    }
    // Fixed decimals, halves away from zero, with group separators.
    const auto units = static_cast<std::uint64_t>(std::round(value * scale));
    const auto whole = units / static_cast<std::uint64_t>(scale);
    const auto frac = units % static_cast<std::uint64_t>(scale);
    std::string digits = std::to_string(whole);
    std::string grouped;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // A comma goes in where the digits still to come are a multiple of three, but not before
        // the first digit.
        if (k && (digits.size() - k) % 3 == 0) grouped += ',';
        grouped += digits[k];
    }
    if (decimalPlaces > 0) {
        std::string f = std::to_string(frac);
        // The fraction is a plain integer and has lost its leading zeros: with two decimals, 5
        // must be padded to "05".
        grouped += '.' + std::string(static_cast<std::size_t>(decimalPlaces) - f.size(), '0') + f;
    }
    return grouped + " " + NumberExtensions::SizeSuffixes[i];
}
}  // namespace

std::string StringExtensions::NoRichText(std::string_view line) {
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '<') {
            // A '<' with no '>' before the line break or the end is ordinary text: it is copied,
            // and the scan resumes at the character after it.
            std::size_t j = i + 1;
            while (j < line.size() && line[j] != '>' && line[j] != '\n') ++j;
            if (j < line.size() && line[j] == '>') {
                i = j + 1;
                continue;
            }
        }
        out += line[i++];
    }
    return out;
}

std::string StringExtensions::AddSpacesToSentence(std::string_view text, bool preserveAcronyms) {
    bool allWhite = true;
    for (char c : text) allWhite = allWhite && IsWhite(c);
    // Empty text also leaves here, since the flag starts true, so text[0] below has a character to
    // read.
    if (allWhite) return {};
    std::string out;
    out.reserve(text.size() * 2);
    out += text[0];
    for (std::size_t i = 1; i < text.size(); ++i) {
        // Reads the source, not the output, so an existing space is not doubled. In "MyURLParser"
        // the P follows a capital and precedes a lower-case letter, so it starts a word only with
        // preserveAcronyms.
        if (IsUpper(text[i]) &&
            ((text[i - 1] != ' ' && !IsUpper(text[i - 1])) ||
             (preserveAcronyms && IsUpper(text[i - 1]) && i < text.size() - 1 && !IsUpper(text[i + 1]))))
            out += ' ';
        out += text[i];
    }
    return out;
}

std::string NumberExtensions::ToRoman(int number) {
    if (number < 0 || number > 3999) throw std::out_of_range("insert value betwheen 1 and 3999");
    static constexpr struct { int value; const char* text; } table[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string out;
    // Taking the largest value that fits needs the table in descending order, with pairs such as
    // CM among the entries: 1994 gives M, CM, XC, IV.
    for (const auto& e : table)
        while (number >= e.value) {
            out += e.text;
            number -= e.value;
        }
    return out;
}

int NumberExtensions::RoundValue(int value, int nearest) {
    if (nearest == 0) throw std::invalid_argument("RoundValue: nearest must not be 0");
    const float q = static_cast<float>(value) / static_cast<float>(nearest);
    // The ceiling goes towards positive infinity for negative values too: with nearest 5, 7 gives
    // 10 and -7 gives -5.
    return static_cast<int>(std::ceil(q)) * nearest;
}

float NumberExtensions::RoundValue(float value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // 0.125 to two decimals scales to 12.5, a tie that goes to the even 12, so the result is 0.12.
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * scale) / scale);
}

std::string NumberExtensions::SizeSuffix(std::int64_t value, int decimalPlaces) {
    if (value < 0) {
        // The magnitude of the smallest value does not fit a signed 64-bit number.
        const std::uint64_t magnitude = 0 - static_cast<std::uint64_t>(value);
        return "-" + SizeSuffixOfMagnitude(magnitude, 1);
    }
    return SizeSuffixOfMagnitude(static_cast<std::uint64_t>(value), decimalPlaces);
}

}  // namespace VelkoCore
