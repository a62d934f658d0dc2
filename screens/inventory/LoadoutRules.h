// The rules of saved hero builds (loadouts) over the player's records: the
// slot tabs, loading a build into the current setup (or offering its
// repair), saving the current setup into a slot, and the build a bought
// slot starts with. The functions change only the records passed in; the
// loadouts screen stores them. Main thread only.
#pragma once

#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/records/CharacterLoadoutData.h"

#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// Slot i of the stored list ("cl"), none for a locked slot: the list's
// entries up to `maximum` (longer lists keep the rest stored, unshown).
std::vector<std::optional<CharacterLoadoutData>> LoadoutSlots(const std::optional<TableJson>& stored, int maximum);
// The tab label: the build's name without tag brackets, "Locked" for a
// locked slot or a build without a name.
std::string LoadoutTabLabel(const std::optional<CharacterLoadoutData>& slot);
// The slot the screen opens on: the first unlocked build equal to the
// current setup; else the last unlocked one; 0 with none unlocked.
// `isCurrent` tells whether a build is the current setup.
template <class IsCurrent>
int InitialLoadoutTab(const std::vector<std::optional<CharacterLoadoutData>>& slots, IsCurrent isCurrent)
{
    int selected = 0;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        if (!slots[i]) continue;
        selected = i;
        if (!slots[i]->IsNull() && isCurrent(*slots[i])) break;
    }
    return selected;
}

// Writes `build` into entry `index` of the stored list, keeping members
// this client does not know; false when the entry does not exist.
bool StoreLoadout(TableJson& stored, int index, const CharacterLoadoutData& build);

enum class LoadCheck { Apply, Repair, Nothing };
// Apply: every worn slot holds an item and each of the build's items is
// still owned; Repair: some are gone; Nothing: a worn slot is empty.
LoadCheck CheckLoad(const CharacterLoadoutData& build, InventorySaveData& inventory);
// The build's skills (padded to four with 0), runes, pet and skin (kept
// when the build has none), paragon points and spent utilities, and its
// items equipped from wherever they lie.
void ApplyLoadout(const CharacterLoadoutData& build, UserDataSaveData& user, UserTalentSaveData& talent,
    InventorySaveData& inventory);
// Each entry's item when owned, else the item worn in that slot now; false
// (nothing changed) when some entry has neither.
bool RepairLoadout(CharacterLoadoutData& build, InventorySaveData& inventory);
// The current setup into the build (slot `index`, for the default name).
void SaveSetupInto(CharacterLoadoutData& build, int index, const UserDataSaveData& user,
    const UserTalentSaveData& talent, const InventorySaveData& inventory);
// A bought slot's build: name, the current skills, spent utilities and
// worn items.
CharacterLoadoutData BoughtLoadout(int index, const UserDataSaveData& user, const UserTalentSaveData& talent,
    const InventorySaveData& inventory);
// The save question's text; the name without tag brackets.
std::string SaveLoadoutText(const CharacterLoadoutData& build, int index);

}  // namespace Valdrenn
