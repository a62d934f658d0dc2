// Rarity texts: a rarity or a rarity mask as coloured rich text for tooltips
// and shop texts. Colours come from the live design data (white without it).
#pragma once

#include "items/records/ItemEnums.h"
#include "app/records/Color.h"

#include <string>
#include <string_view>

namespace Valdrenn {

class RaritiesExtensions {
public:
    // The members in the mask, ascending, without None, each as
    // "<color=#RRGGBBAA>Name</color>", joined by `separator`.
    static std::string JoinRarities(Rarities rarity, std::string_view separator);
    // "<color=#RRGGBBAA>Name</color>" of one rarity value; a combination has
    // no colour of its own (white) and is named by its members joined by ", ".
    static std::string ToColorString(Rarities rarity);

    // The design data's colour of a rarity value; white without one.
    static Color ColorOf(Rarities rarity);
    // ColorOf as eight upper-case hexadecimal digits.
    static std::string ColorHex(Rarities rarity);
    // The member name of a single rarity value; empty for other values.
    static std::string Name(Rarities rarity);
};

// A colour as eight upper-case hexadecimal digits RRGGBBAA (each channel
// clamped to 0..1 and rounded to 8 bits, halves to even).
std::string ColorToHex(const Color& color);

}  // namespace Valdrenn
