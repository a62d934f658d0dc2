// Small text pieces the modifier kinds' descriptions share.
#pragma once

#include "abilities/ItemPerkAction.h"
#include "items/records/ItemEnums.h"

#include <string>
#include <string_view>

namespace Valdrenn {

// The names of the rarities set in `mask`, lowest first, joined by `separator`.
std::string RarityNames(Rarities mask, std::string_view separator);
// `custom` when not empty, else the modifier word in lower case with "d"
// ("increased", "decreased").
std::string ModifierWord(ModifierType type, const std::string& custom);
// `name` with every `removed` text taken out, spaced before capitals.
std::string TypeDisplayName(std::string name, std::initializer_list<std::string_view> removed);

}  // namespace Valdrenn
