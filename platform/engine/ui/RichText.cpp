/*
 * Turns marked-up label text into styled runs in two passes: SplitNoParse first cuts out the
 * literal runs, then Parse walks the remaining pieces with stacks for colours and links and
 * counters for bold and italic. VisibleText, Links, LinkAt and ColorAt parse the text afresh on
 * every call, so no state is kept between calls, and their offsets count bytes of the visible
 * text, not of the source. Escape produces literal runs in the form that SplitNoParse recognises.
 */
#include "platform/engine/ui/RichText.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine::ui {

namespace {
constexpr std::string_view kNoParseOpen = "<noparse>";
constexpr std::string_view kNoParseClose = "</noparse>";

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Needs at <= text.size(), since the unsigned subtraction would wrap otherwise. Only the text is
// lowered, so what must already be lower case.
bool StartsWithAt(std::string_view text, std::size_t at, std::string_view what)
{
    return text.size() - at >= what.size() && Lower(text.substr(at, what.size())) == what;
}

int Hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<Color> RichText::ParseColor(std::string_view value)
{
    // Quotes come off only as a pair; a single one stays and makes the value unknown.
    if (!value.empty() && value.front() == '"' && value.size() >= 2 && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        // Alpha starts at 1, so a six-digit value is opaque.
        std::array<float, 4> channels{1, 1, 1, 1};
        for (std::size_t i = 0; i < hex.size() / 2; ++i) {
            const int hi = Hex(hex[2 * i]);
            const int lo = Hex(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            // The digits 80 give 8 * 16 + 0 = 128, which becomes about 0.502.
            channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    static const std::array<std::pair<std::string_view, Color>, 9> names{{
        {"white", Color{1, 1, 1, 1}},
        {"black", Color{0, 0, 0, 1}},
        {"red", Color{1, 0, 0, 1}},
        {"green", Color{0, 1, 0, 1}},
        {"blue", Color{0, 0, 1, 1}},
        {"yellow", Color{1, 235.0f / 255.0f, 4.0f / 255.0f, 1}},
        {"orange", Color{1, 128.0f / 255.0f, 0, 1}},
        {"purple", Color{160.0f / 255.0f, 32.0f / 255.0f, 240.0f / 255.0f, 1}},
        {"grey", Color{0.5f, 0.5f, 0.5f, 1}},
    }};
    const std::string name = Lower(value);
    for (const auto& [key, color] : names) {
        if (name == key) {
            return color;
        }
    }
    return std::nullopt;
}

std::vector<RichText::Segment> RichText::SplitNoParse(std::string_view text)
{
    std::vector<Segment> out;
    std::string plain;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<' && StartsWithAt(text, i, kNoParseOpen)) {
            // The rest is lowered to find the closing tag in any letter case; lowering byte for
            // byte keeps the positions valid in the original text.
            const std::string lowered = Lower(text.substr(i + kNoParseOpen.size()));
            const std::size_t close = lowered.find(kNoParseClose);
            if (close != std::string::npos) {
                if (!plain.empty()) {
                    out.push_back({std::move(plain), false});
                    // A moved-from string has an unspecified value, so it is cleared before reuse.
                    plain.clear();
                }
                // A noparse run around one character is 9 + 1 + 10 = 20 bytes long.
                const std::size_t length = kNoParseOpen.size() + close + kNoParseClose.size();
                out.push_back({std::string(text.substr(i, length)), true});
                i += length;
                continue;
            }
        }
        // An opener without a closing tag ends up here too, and Parse later shows it as text
        // because it knows no such tag.
        plain += text[i];
        ++i;
    }
    if (!plain.empty()) {
        out.push_back({std::move(plain), false});
    }
    return out;
}

std::vector<RichText::Span> RichText::Parse(std::string_view text)
{
    std::vector<Span> spans;
    // The style state lives outside the segment loop, so a style opened before a noparse run still
    // holds inside and after it.
    std::vector<Color> colors;
    std::vector<std::string> links;
    int bold = 0;
    int italic = 0;
    auto append = [&](std::string_view visible) {
        if (visible.empty()) {
            return;
        }
        const std::optional<Color> color = colors.empty() ? std::nullopt : std::optional<Color>(colors.back());
        const std::optional<std::string> link = links.empty() ? std::nullopt : std::optional<std::string>(links.back());
        // Extends the last run when the style is unchanged, so runs break where the style differs
        // and not at every tag or segment border.
        if (!spans.empty() && spans.back().color == color && spans.back().bold == (bold > 0) &&
            spans.back().italic == (italic > 0) && spans.back().link == link) {
            spans.back().text += visible;
            return;
        }
        spans.push_back(Span{std::string(visible), color, bold > 0, italic > 0, link});
    };
    for (const Segment& segment : SplitNoParse(text)) {
        if (segment.literal) {
            const std::string_view inner = std::string_view(segment.text)
                .substr(kNoParseOpen.size(), segment.text.size() - kNoParseOpen.size() - kNoParseClose.size());
            append(inner);
            continue;
        }
        const std::string_view s = segment.text;
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '<') {
                const std::size_t end = s.find('>', i);
                if (end != std::string_view::npos) {
                    const std::string_view tag = s.substr(i + 1, end - i - 1);
                    // Tag names are matched on the lowered copy, while the link id is cut from the
                    // original and so keeps its letter case.
                    const std::string lowered = Lower(tag);
                    bool known = true;
                    if (lowered.starts_with("color=")) {
                        if (auto color = ParseColor(tag.substr(6))) {
                            colors.push_back(*color);
                        } else {
                            known = false;
                        }
                    } else if (lowered == "/color") {
                        // A closing tag with nothing open is dropped from the text and has no
                        // other effect.
                        if (!colors.empty()) colors.pop_back();
                    } else if (lowered == "b") {
                        ++bold;
                    } else if (lowered == "/b") {
                        if (bold > 0) --bold;
                    } else if (lowered == "i") {
                        ++italic;
                    } else if (lowered == "/i") {
                        if (italic > 0) --italic;
                    } else if (lowered.starts_with("link=")) {
                        links.emplace_back(tag.substr(5));
                    } else if (lowered == "/link") {
                        if (!links.empty()) links.pop_back();
                    } else if (lowered.starts_with("size=") || lowered == "/size") {
                    } else {
                        // Size tags are caught by the empty branch above: they vanish from the
                        // text without changing or splitting a run.
                        known = false;
                    }
                    if (known) {
                        i = end + 1;
                        continue;
                    }
                }
            }
            // Searching from i + 1 steps over a '<' that opened no known tag, so the loop always
            // advances. The text "a < b" is appended as "a " and "< b", which end up in one run.
            const std::size_t next = s.find('<', i + 1);
            const std::size_t stop = next == std::string_view::npos ? s.size() : next;
            append(s.substr(i, stop - i));
            i = stop;
        }
    }
    return spans;
}

std::string RichText::VisibleText(std::string_view text)
{
    std::string out;
    for (const Span& span : Parse(text)) {
        out += span.text;
    }
    return out;
}

std::vector<RichText::Link> RichText::Links(std::string_view text)
{
    std::vector<Link> out;
    std::size_t at = 0;
    bool open = false;  // the previous run belongs to the last link
    for (const Span& span : Parse(text)) {
        if (span.link) {
            // A style change inside a link splits it into several runs, so touching runs with the
            // same id are joined: "ab" at offset 4 followed by "c" gives one link with the range 4
            // to 7.
            if (open && out.back().id == *span.link && out.back().end == at) {
                out.back().text += span.text;
                out.back().end += span.text.size();
            } else {
                out.push_back(Link{*span.link, span.text, at, at + span.text.size()});
            }
        }
        open = span.link.has_value();
        at += span.text.size();
    }
    return out;
}

std::optional<RichText::Link> RichText::LinkAt(std::string_view text, std::size_t visibleOffset)
{
    for (Link& link : Links(text))
        if (visibleOffset >= link.begin && visibleOffset < link.end) return std::move(link);
    return std::nullopt;
}

std::optional<Color> RichText::ColorAt(std::string_view text, std::size_t visibleOffset)
{
    std::size_t at = 0;
    for (const Span& span : Parse(text)) {
        // Since at is the start of the current run, the first run that ends beyond the offset is
        // the one that holds it.
        if (visibleOffset < at + span.text.size()) {
            return span.color;
        }
        at += span.text.size();
    }
    return std::nullopt;
}

std::string RichText::Escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Each '<' gets its own run, so a closing noparse tag within the text is broken up as well
        // and cannot end a run early.
        if (c == '<' || c == '$') {
            out += kNoParseOpen;
            out += c;
            out += kNoParseClose;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace engine::ui
