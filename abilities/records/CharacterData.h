// CharacterData: the build of one hero as a fighting unit sees it: items
// worn, points spent in the talent-point tree, skills and runes in their
// slots, skin, pet and display name. Every unit holds one (its talent copies
// share it), and combat and talent code read it instead of the player's
// saved tables, so the same code runs a hero from the player's records, a
// squad loadout or another player's record. A new one is empty. The items
// and records inside belong to the save data or record they came from; the
// snapshot only points to them. Main thread only.
#pragma once

#include "framework/VelkoPair.h"
#include "items/ItemData.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "playerdata/records/UserSkinData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

struct CharacterData {
    // The item worn in each slot; a slot may be absent or hold none.
    std::map<ItemTypes, std::shared_ptr<ItemData>> OverrideEquippedItems;
    // Points spent per talent-point tree node, by the node's TalentId.
    std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>> OverrideSpentUtilities;
    // Skill ids in slot order (0: empty slot), and the runes of those slots.
    std::vector<std::int32_t> OverrideSelectedActiveSkills;
    std::vector<std::int32_t> OverrideSelectedPassiveSkills;
    std::vector<std::int32_t> OverrideSelectedActiveRunes;
    std::vector<std::int32_t> OverrideSelectedPassiveRunes;
    std::optional<std::int32_t> OverrideSelectedSkin;
    // Pet shown instead of the player's selected one; none keeps the player's.
    std::optional<std::int32_t> OverrideSelectedPet;
    std::shared_ptr<UserSkinData> OverrideSelectedSkinData;
    std::shared_ptr<UserPetData> OverrideSelectedPetData;
    std::optional<std::string> CharacterName;

    // Points spent on the tree node `talentId` (the first entry); 0 when the
    // build lists none.
    std::int32_t SpentUtilityPoints(const std::string& talentId) const;
};
BOOST_DESCRIBE_STRUCT(CharacterData, (),
                      (OverrideEquippedItems, OverrideSpentUtilities, OverrideSelectedActiveSkills,
                       OverrideSelectedPassiveSkills, OverrideSelectedActiveRunes, OverrideSelectedPassiveRunes,
                       OverrideSelectedSkin, OverrideSelectedPet, OverrideSelectedSkinData, OverrideSelectedPetData,
                       CharacterName))

// Pads a slot list with empty slots (0) to at least `slots` entries (a squad
// loadout's skills and runes fill four slots).
void PadSkillSlots(std::vector<std::int32_t>& list, std::size_t slots = 4);

}  // namespace Valdrenn

// Type tables built once, in CharacterData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::CharacterData)
