/*
 * Turns description templates into rich text by swapping placeholders for coloured numbers.
 * Highlight is the core: it finds the format written inside a token, reduces that token to its
 * bare form, has the number formatted and replaces all matches. The factor and range passes first
 * rewrite their tokens into a shape Highlight understands and then call it. The text is handed
 * along by value from step to step, and the only lasting state is the mutex-guarded set of number
 * formats already warned about.
 */
#include "abilities/ItemDescriptionText.h"

#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/CombatSettings.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <mutex>
#include <set>

namespace Valdrenn::ItemDescriptionText {

namespace {

// Lowers byte by byte, so the result has the same length as the input. The case-insensitive
// searches need this, because they use positions found in the lowered copy to cut the original
// text. Taking unsigned char matters: std::tolower is undefined for negative values.
std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string Trim(std::string_view text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// Warns the first time `format` is refused. The set is bounded so that a
// stream of distinct bad formats cannot grow it without end; past that
// bound nothing more is logged.
void WarnBadFormatOnce(std::string_view format, const char* why)
{
    static std::mutex mutex;
    static std::set<std::string, std::less<>> seen;
    constexpr std::size_t kMaxRemembered = 256;
    {
        // The lock covers only the set; it is released before the warning is logged.
        const std::lock_guard lock(mutex);
        if (seen.size() >= kMaxRemembered || seen.contains(format)) {
            return;
        }
        seen.emplace(format);
    }
    engine::Debug::LogWarning("Description number format \"" + std::string(format) + "\" is not usable (" + why +
                              "); the number is shown in its default form. Fix the placeholder's format.");
}

}  // namespace

std::string NumberText(float value, std::string_view format)
{
    if (format.empty()) {
        return engine::FormatNumber(value);
    }
    // The formatter reports a format it cannot use by throwing, and the format comes from design
    // text, so the exception ends here.
    try {
        return engine::FormatNumber(value, format);
    } catch (const std::exception& error) {
        WarnBadFormatOnce(format, error.what());
        return engine::FormatNumber(value);
    }
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    if (from.empty()) {
        return text;
    }
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues behind the inserted text, so the loop ends even when `to` contains `from`.
        at += to.size();
    }
    return text;
}

std::string ReplaceAllIgnoreCase(std::string text, std::string_view from, std::string_view to)
{
    if (from.empty()) {
        return text;
    }
    const std::string needle = Lower(from);
    std::string lowered = Lower(text);
    std::string out;
    std::size_t start = 0;
    std::size_t at = 0;
    // Searches the lowered copy but builds the result from the original, which keeps the case of
    // the untouched text. Replacements go only to `out` and are never searched again.
    while ((at = lowered.find(needle, start)) != std::string::npos) {
        out.append(text, start, at - start);
        out.append(to);
        start = at + needle.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

std::string Highlight(std::string input, std::string_view search, float value)
{
    if (input.empty() || search.empty()) {
        return input;
    }
    std::string format;
    const std::string_view head = search.substr(0, search.size() - 1);
    // For a one-character search the head is empty and would match at position 0, so it counts as
    // not found.
    const std::size_t at = head.empty() ? std::string::npos : Lower(input).find(Lower(head));
    if (at != std::string::npos) {
        const std::size_t close = input.find('}', at);
        if (close != std::string::npos) {
            // A copy, because `input` is moved into ReplaceAll below while the token is still
            // being read.
            const std::string token = input.substr(at, close - at + 1);
            const std::size_t colon = token.find(':');
            if (colon != std::string::npos && token.find(':', colon + 1) == std::string::npos) {
                // Drops the colon and the closing brace: "{Range:F1}" has 10 characters with the
                // colon at 6, which leaves 2 characters, "F1". The next step turns the token into
                // "{Range}", the form the final replacement looks for.
                format = Trim(std::string_view(token).substr(colon + 1, token.size() - colon - 2));
                input = ReplaceAll(std::move(input), Trim(token), Trim(std::string_view(token).substr(0, colon)) + "}");
            }
        }
    }
    const std::string number = NumberText(value, format);
    const std::string replacement = "<color=" + std::string(kValueColor) + ">" + number + "</color>";
    return ReplaceAllIgnoreCase(std::move(input), search, replacement);
}

std::string FillFactors(std::string text, int decimals)
{
    for (const auto& [kind, factor] : CombatSettings().AbilityEffectFactors) {
        // Writes the format into the token so that Highlight picks it up. With a factor of 0.25
        // and one decimal, "{Burn}" becomes "{Burn:F1}%" and then a highlighted 25.0 followed by
        // "%".
        const std::string placeholder = "{" + kind + "}";
        text = ReplaceAll(std::move(text), placeholder, "{" + kind + ":F" + std::to_string(decimals) + "}%");
        text = Highlight(std::move(text), placeholder, factor * 100.0f);
    }
    return text;
}

// `placeholder` must be non-empty and end in "}", since its last character is cut off as the
// brace. For example "{Gain:F1}" becomes "{GainMin:F1}-{GainMax:F1}", and the shown values 10 and
// 20 then read 10.0-20.0, each end highlighted on its own.
std::string FillRange(std::string text, std::string_view placeholder, float minShown, float maxShown)
{
    std::string token(placeholder);
    const std::string_view open = placeholder.substr(0, placeholder.size() - 1);
    if (const std::size_t at = text.find(open); at != std::string::npos) {
        if (const std::size_t close = text.find('}', at); close != std::string::npos) {
            token = text.substr(at, close - at + 1);
        }
    }
    const std::string body = token.substr(0, token.size() - 1);  // without "}"
    const std::size_t colon = body.find(':');
    const std::string name = colon == std::string::npos ? body : body.substr(0, colon);
    // Keeps the colon, so the format can be appended to both new names unchanged.
    const std::string format = colon == std::string::npos ? std::string() : body.substr(colon);
    const std::string minToken = name + "Min" + format + "}";
    const std::string maxToken = name + "Max" + format + "}";
    text = ReplaceAll(std::move(text), token, minToken + "-" + maxToken);
    text = Highlight(std::move(text), name + "Min}", minShown);
    return Highlight(std::move(text), name + "Max}", maxShown);
}

}  // namespace Valdrenn::ItemDescriptionText
