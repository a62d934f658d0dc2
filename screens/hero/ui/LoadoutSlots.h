// Draws the hero's stored loadout into rows of skill slots: every slot is
// emptied, then each shows the design-data skill its stored id names
// (LoadoutCandidates / StoredLoadoutSlot), with the stored rune. Shared by
// the skill screens. Main thread only.
#pragma once

#include "platform/engine/Ref.h"

#include <vector>

namespace Valdrenn {

class VelkoSkillSlot;

void DrawLoadoutSlots(const std::vector<engine::Ref<VelkoSkillSlot>>& activeSlots,
    const std::vector<engine::Ref<VelkoSkillSlot>>& passiveSlots);

// After a loadout change: every item's values are computed again (they are
// derived, so the inventory table does not become dirty) and an open
// inventory screen reloads its grid, and with `redrawInventorySkills` its
// skill slots first.
void RefreshItemsAfterLoadoutChange(bool redrawInventorySkills);

}  // namespace Valdrenn
