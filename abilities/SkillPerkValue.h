// The skill-boost sum of the generic ability talents (GetSkillPerkValue):
// a base value raised by the build's skill-boost item perks and the owner's
// skill-boost dimension modifiers. Main thread only.
#pragma once

#include "abilities/records/AbilityData.h"
#include "items/records/ItemEnums.h"
#include "abilities/Fwd.h"
#include "items/Fwd.h"

#include <map>
#include <memory>

#include <string_view>

namespace Valdrenn {

// The player's equipped items as a snapshot's item map (copies of the
// inventory record's items); empty before the inventory has loaded.
std::map<ItemTypes, std::shared_ptr<ItemData>> PlayerEquippedItems();

// (base + flat + basePerc × base) × (1 + totalPerc), the three sums taken
// over the perks of the build's equipped items (not while the talent is
// evaluated for a monster) and the owner's dimension modifiers of `kind`
// whose SkillType is none or `skillType`; Increase adds, Decrease subtracts,
// other modifiers add nothing. A build without items that is not the
// owning unit's own takes the player's equipped items (for a skill talent
// only while a game manager exists).
float SkillPerkValue(BaseAbilityTalentAction& talent, float baseValue, SkillBoostTypes kind,
                     std::string_view skillType, bool skillTalent);

}  // namespace Valdrenn
