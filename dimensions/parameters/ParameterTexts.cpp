/*
 * Builds the rarity lists, modifier words and spaced type names that the parameter descriptions
 * insert for their placeholders.
 */
#include "dimensions/parameters/ParameterTexts.h"

#include "dimensions/DimensionParameter.h"

#include <boost/describe/enum_to_string.hpp>

#include <cctype>

namespace Valdrenn {

std::string RarityNames(Rarities mask, std::string_view separator)
{
    std::string out;
    for (Rarities rarity : {Rarities::Common, Rarities::Rare, Rarities::Epic, Rarities::Legendary, Rarities::Mythic}) {
        // Each rarity is one bit of the mask; a mask of None matches no bit and gives an empty
        // text.
        if ((static_cast<std::int32_t>(mask) & static_cast<std::int32_t>(rarity)) == 0) continue;
        if (!out.empty()) out += separator;
        out += boost::describe::enum_to_string(rarity, "");
    }
    return out;
}

std::string ModifierWord(ModifierType type, const std::string& custom)
{
    if (!custom.empty()) return custom;
    std::string word = boost::describe::enum_to_string(type, "");
    // tolower is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word + "d";
}

std::string TypeDisplayName(std::string name, std::initializer_list<std::string_view> removed)
{
    // Texts are removed in the order given, so a longer one must precede any shorter one it
    // contains.
    for (std::string_view text : removed) name = ReplaceText(std::move(name), text, "");
    return SpaceBeforeCapitals(name);
}

}  // namespace Valdrenn
