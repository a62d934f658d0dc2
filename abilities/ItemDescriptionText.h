// The text rules shared by item-effect and item-perk tooltips: placeholder
// highlighting, the status-effect factor pass and the min-max range form.
// Pure string functions over the Game group's factor table. Main thread
// only (they read the design data).
#pragma once

#include <string>
#include <string_view>

namespace Valdrenn::ItemDescriptionText {

// The highlight colour of item numbers.
inline constexpr std::string_view kValueColor = "#2ae320ff";

// The text of a description's number in the format written after ":" in
// its placeholder (empty: the invariant shortest text). A format the number
// formatter refuses ("X2" of a fraction, "F100", "Q") gives the shortest
// text instead and a warning, once per distinct format, so one bad design
// text neither breaks the tooltip nor floods the log.
std::string NumberText(float value, std::string_view format);

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
std::string ReplaceAllIgnoreCase(std::string text, std::string_view from, std::string_view to);

// Every occurrence of `search` (ignoring case) becomes the highlighted
// value. The first occurrence of `search` without its last character
// decides the number format: when it runs to a "}" and carries one ":",
// the text after it is the format and every copy of that written token is
// first reduced to its name + "}". Without a format the invariant shortest
// text is used. No "}" after the occurrence: no format, plain replacement.
std::string Highlight(std::string input, std::string_view search, float value);

// The factor pass: every "{Kind}" of the factor table becomes the factor
// × 100 with `decimals` decimals, highlighted and followed by "%".
std::string FillFactors(std::string text, int decimals);

// The range form of a min-max number without an item: the first written
// token of `placeholder` (with its format, if any) becomes "{NameMin}-{NameMax}"
// (format kept), and both ends are highlighted with the shown values.
std::string FillRange(std::string text, std::string_view placeholder, float minShown, float maxShown);

}  // namespace Valdrenn::ItemDescriptionText
