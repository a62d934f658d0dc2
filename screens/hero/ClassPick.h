// The first-run class pick over the player's records: whether the user
// record still asks for it, and applying a class's starting loadout (its
// items become the equipped items, its skills the selected skills).
// Main thread only.
#pragma once

#include "items/records/ItemEnums.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Valdrenn {

struct SkillLoadoutData;
struct UserDataSaveData;

namespace ClassPick {

// The game group's loadouts by weapon type; null without design data.
const std::map<WeaponTypes, SkillLoadoutData>* DefaultSkillLoadouts();
// The loadout of a weapon type; null without one.
const SkillLoadoutData* LoadoutOf(WeaponTypes weaponType);

// One class button's cell: its weapon type and the item id of its
// loadout's Body item (0 without one).
struct ClassButtonEntry {
    WeaponTypes Weapon = WeaponTypes::None;
    std::int32_t BodyItemId = 0;
};
// The cells of the four class buttons in map order. None is skipped; a
// loadout keyed by any other weapon type has no button: it is logged and
// skipped, and the rest are still listed.
std::vector<ClassButtonEntry> ClassButtons(const std::map<WeaponTypes, SkillLoadoutData>& loadouts);

// The pick is open while the record asks for a talent set-up and no
// active skill is chosen yet (exactly four entries, all 0).
bool PickAllowed(const UserDataSaveData& user);

// Applies the loadout when the pick is allowed; false otherwise (nothing
// changes). Each starting item is a copy obtained now with a fresh
// instance id; the items worn before are kept: they go into the inventory
// through the silent reward claim, which mails what does not fit. The
// skill lists are padded with 0 to four entries (never shortened) and the
// talent set-up request is cleared. The changed tables are stored (dirty);
// the next save sends them.
bool PickClass(const SkillLoadoutData& loadoutData);

}  // namespace ClassPick
}  // namespace Valdrenn
