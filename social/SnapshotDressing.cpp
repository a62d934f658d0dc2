/*
 * Overwrites a hero's build overrides, levels and attribute with what a player snapshot holds.
 * Lists and maps are cleared or replaced rather than merged, so a hero dressed a second time keeps
 * nothing of the first snapshot in them. Item, skin and pet records are copied into new shared
 * objects instead of sharing the snapshot's own.
 */
#include "social/SnapshotDressing.h"

#include "abilities/records/CharacterData.h"
#include "combat/units/Unit.h"
#include "social/PlayerSnapshots.h"

namespace Valdrenn {

void DressInSnapshot(Unit& hero, PlayerSnapshot& data)
{
    // An existing CharacterData is reused, so fields not assigned below keep their values.
    if (!hero.CharacterData) hero.CharacterData = std::make_shared<CharacterData>();
    CharacterData& build = *hero.CharacterData;
    build.OverrideEquippedItems.clear();
    if (const auto items = data.GetEquippedItems()) {
        for (const auto& [slot, item] : *items) {
            // A slot with a null item gets no entry at all, not a null one.
            if (item) build.OverrideEquippedItems[slot] = std::make_shared<ItemData>(*item);
        }
    }
    // A list the snapshot lacks becomes an empty override.
    build.OverrideSelectedActiveSkills = data.GetActiveSkills().value_or(std::vector<std::int32_t>{});
    build.OverrideSelectedPassiveSkills = data.GetPassiveSkills().value_or(std::vector<std::int32_t>{});
    build.OverrideSelectedActiveRunes = data.GetActiveRunes().value_or(std::vector<std::int32_t>{});
    build.OverrideSelectedPassiveRunes = data.GetPassiveRunes().value_or(std::vector<std::int32_t>{});
    build.OverrideSelectedSkin = data.GetSelectedSkin();
    build.OverrideSelectedPet = data.GetSelectedPet();
    const auto& skin = data.GetSelectedSkinData();
    const auto& pet = data.GetSelectedPetData();
    build.OverrideSelectedSkinData = skin ? std::make_shared<UserSkinData>(*skin) : nullptr;
    build.OverrideSelectedPetData = pet ? std::make_shared<UserPetData>(*pet) : nullptr;
    build.OverrideSpentUtilities.clear();
    if (const auto utilities = data.GetUtils()) {
        for (const auto& entry : *utilities) {
            // Values 3, 0, 2 leave the entries with 3 and 2.
            if (entry.Value > 0) build.OverrideSpentUtilities.push_back(entry);
        }
    }
    build.CharacterName = data.Name;
    hero.Level = data.Level;
    hero.ParagonLevel = data.ParagonLevel;
    hero.ParagonAttributes = data.GetParagonAttributes().value_or(PlayerSnapshot::ParagonMap{});
    hero.AttributeType = skin ? skin->GetSelectedAttribute() : UnitAttributeType::Neutral;
    // The skin record carries no focus groups.
    hero.AttributeFocuses.clear();
}

}  // namespace Valdrenn
