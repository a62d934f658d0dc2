// Rich text of the text labels, kept as text and parsed on demand.
//
// Tags understood: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> (white,
// black, red, green, blue, yellow, orange, purple, grey) and </color>, <b>,
// </b>, <i>, </i>, <size=..>, </size>, <link=id>...</link> (a tappable
// range; the id is kept as written, quotes included), and
// <noparse>...</noparse>, inside which every character is literal. Any other "<...>" is shown as text, as
// is a tag left open at the end.
//
// Text from outside the game (player names, server messages, translations)
// goes through Escape before it is put into a rich-text label: every "<"
// and every "$" is wrapped in <noparse>, so it cannot open a tag, and the
// localization parser, which leaves <noparse> runs alone, cannot expand a
// "$id$" marker in it. The text shows exactly as it came.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ui/UIElements.h"

namespace engine::ui {

class RichText {
public:
    // One run of visible text with the style in force.
    struct Span {
        std::string text;
        std::optional<Color> color;
        bool bold = false;
        bool italic = false;
        // The id of the innermost link around the run; none outside links.
        std::optional<std::string> link = {};
    };
    // One link: its id as written and its visible text, with the byte range
    // of that text in the visible text.
    struct Link {
        std::string id;
        std::string text;
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    // One piece of a text: a <noparse>...</noparse> run (tags included,
    // literal) or the text between such runs.
    struct Segment {
        std::string text;
        bool literal = false;
    };

    static std::vector<Span> Parse(std::string_view text);
    // The text a reader sees (tags removed, <noparse> runs unwrapped).
    static std::string VisibleText(std::string_view text);
    // The links in order of appearance (adjacent runs of one link joined).
    static std::vector<Link> Links(std::string_view text);
    // The link whose visible text holds the byte offset; none outside links.
    static std::optional<Link> LinkAt(std::string_view text, std::size_t visibleOffset);
    // The colour in force at a byte offset of the visible text; none when
    // no colour tag is open there (the label's own colour applies) or the
    // offset is past the end.
    static std::optional<Color> ColorAt(std::string_view text, std::size_t visibleOffset);
    // See the header note: outside text made safe for a rich-text label.
    static std::string Escape(std::string_view text);
    // The text cut at its <noparse> runs, in order; joining the pieces
    // gives the text back.
    static std::vector<Segment> SplitNoParse(std::string_view text);
    // "#RRGGBB", "#RRGGBBAA" or a colour name; none when not one.
    static std::optional<Color> ParseColor(std::string_view value);
};

} // namespace engine::ui
