// AddressablesGroupAttribute: names the catalog group of the assets an
// asset-reference field points to. Recorded for the content tooling; nothing
// reads it at run time. Fields carry it as a static member next to them:
//   static inline const AddressablesGroupAttribute IconGroup{"Icons"};
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Valdrenn {

class AddressablesGroupAttribute {
public:
    explicit AddressablesGroupAttribute(std::string value) : Value(std::move(value)) {}
    std::string Value;
};

// The group names in use.
inline constexpr std::array<std::string_view, 17> AddressablesGroupNames{"Abilities", "Animations", "Audio",
    "Avatars", "CollectableTargets", "DefaultGameGroup", "Enemies", "Hunters", "Icons", "Items", "Localizations",
    "Maps", "Maps-Data", "Pets", "Skins-Default", "UI", "Units"};

} // namespace Valdrenn
