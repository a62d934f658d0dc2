/*
 * Finds "$id$" markers in a text and swaps them for localized texts. ParseForLocalization splits
 * the text into segments, gathers ids from the non-literal ones through ExtractFromString,
 * evaluates each distinct id and joins the segments again in their old order. Both methods are
 * static and keep no state between calls.
 */
#include "ui/localization/LocalizationManager.h"

#include "platform/engine/ui/RichText.h"

#include <algorithm>

namespace Valdrenn {

std::vector<std::string> LocalizationManager::ExtractFromString(const std::string& source, const std::string& start,
    const std::string& end)
{
    std::vector<std::string> out;
    if (source.empty() || start.empty() || end.empty()) {
        return out;
    }
    std::size_t at = 0;
    while (true) {
        const std::size_t open = source.find(start, at);
        if (open == std::string::npos) {
            break;
        }
        const std::size_t from = open + start.size();
        // At least one character, so the end marker is searched one further.
        const std::size_t close = from < source.size() ? source.find(end, from + 1) : std::string::npos;
        if (close == std::string::npos) {
            break;
        }
        const std::string inner = source.substr(from, close - from);
        // For "$5", a line break and then "$id$", the first try spans the break. Resuming one past
        // its opening marker lets the second "$" open the match "id".
        if (inner.find('\n') != std::string::npos) {
            // The match cannot cross the line break; try again after it.
            at = open + 1;
            continue;
        }
        out.push_back(inner);
        // The closing marker is used up and cannot open the next match: "$a$b$" gives only "a".
        at = close + end.size();
    }
    return out;
}

std::pair<std::string, std::optional<LocalizationManager::FontList>> LocalizationManager::ParseForLocalization(
    const std::string& text)
{
    using engine::ui::RichText;
    std::vector<RichText::Segment> segments = RichText::SplitNoParse(text);
    std::vector<std::string> ids;
    for (const RichText::Segment& segment : segments) {
        if (segment.literal) {
            continue;
        }
        for (std::string& id : ExtractFromString(segment.text, "$", "$")) {
            // Keeps an id once, by first appearance; the replace loop below already covers its
            // repeats.
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
                ids.push_back(std::move(id));
            }
        }
    }
    if (ids.empty()) {
        return {text, FontList{}};
    }
    std::optional<FontList> fonts;
    for (const std::string& id : ids) {
        auto [localized, idFonts] = VelkoLocalizationId(id).GetDataDirect();
        if (!fonts && idFonts) {
            fonts = std::move(idFonts);
        }
        const std::string marker = "$" + id + "$";
        for (RichText::Segment& segment : segments) {
            if (segment.literal) {
                continue;
            }
            std::size_t at = 0;
            while ((at = segment.text.find(marker, at)) != std::string::npos) {
                segment.text.replace(at, marker.size(), localized);
                // Resumes behind the inserted text: a localized text that contains its own marker
                // would otherwise be replaced without end.
                at += localized.size();
            }
        }
    }
    std::string out;
    for (const RichText::Segment& segment : segments) {
        out += segment.text;
    }
    return {std::move(out), std::move(fonts)};
}

} // namespace Valdrenn
