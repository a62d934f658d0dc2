// The rules of the hero upgrade screen over a skin record: which attribute
// a screen shows when it is handed a skin, the star attempt (its level,
// price and chance, its description, its outcome) and awakening by zombie
// kills. Pure rules over records and design data; the screen calls them.
// Main thread only.
#pragma once

#include "combat/records/UnitAttributeType.h"
#include "items/records/ItemEnums.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Valdrenn {

class ShopUIData;
struct UserSkinData;

namespace SkinUpgradeRules {

// The attribute the upgrade screen shows for an assigned skin: the given
// one when it is a colour above Red, else Red.
UnitAttributeType AssignedAttribute(UnitAttributeType selectedAttribute);

// One star attempt: level L and the experience E inside it (the record's
// attribute), R needed for L + 1, the chance of the table entry for L + 1.
struct StarAttempt {
    std::int32_t Level = 0;
    std::int32_t Experience = 0;
    std::int32_t Required = 0;
    double Chance = 0.0;
    // The tokens it costs: what is still missing for the next star.
    std::int32_t Price() const { return Required - Experience; }
};

// The attempt the record may make now; none without an attempt table
// entry for the next star. None as well, logged, when nothing is missing
// for the next star (R - E of 0 or less, a changed curve): such an attempt
// would be free and could be repeated.
std::optional<StarAttempt> PlanStarAttempt(const UserSkinData& record, const ShopUIData& shop);

// The attempt's description with "{Chance}" (the chance in percent, no
// decimals), "{CURRENT_STAR}" (L and a yellow filled star, or 0 and a
// yellow empty star at level 0) and "{TARGET_STAR}" (L + 1, filled star).
std::string StarDescription(std::string text, const StarAttempt& attempt);

// A draw u in [0, 1) succeeds when it is at most the chance.
bool AttemptSucceeds(double draw, const StarAttempt& attempt);

// A success puts the record at exactly level L + 1 with no experience in it.
void ApplySuccess(UserSkinData& record, const StarAttempt& attempt);

// Kills needed to awaken a skin of the rarity; none without a count.
std::optional<std::int32_t> AwakenKillCount(const ShopUIData& shop, Rarities rarity);
// Whether `kills` (a negative total counts 0) reach the rarity's count;
// none without a count.
std::optional<bool> CanAwaken(const ShopUIData& shop, Rarities rarity, std::int32_t kills);

}  // namespace SkinUpgradeRules
}  // namespace Valdrenn
