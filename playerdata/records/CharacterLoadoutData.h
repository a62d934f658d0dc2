// CharacterLoadoutData: one saved hero build (name, skills and runes, pet,
// skin, equipped items by instance id, paragon points, spent talent
// points). Stored in the inventory record's build list ("cl") and in other
// players' snapshots ("defender_loadout") under the short JSON keys of
// CharacterLoadoutData.cpp. An absent field (no value) differs from an
// empty list or map: a build missing SpentUtils, EquippedItems or either
// ability list is an empty slot.
#pragma once

#include "combat/records/ParagonStat.h"
#include "framework/VelkoPair.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/JsonFwd.h"
#include "playerdata/records/UserSkinData.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

struct CharacterLoadoutData {
    using SpentList = std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>;

    std::optional<std::string> LoadoutName;
    std::optional<std::vector<std::string>> OldSkills;
    std::optional<std::vector<std::int32_t>> ActiveAbilities;
    std::optional<std::vector<std::int32_t>> PassiveAbilities;
    std::optional<std::vector<std::int32_t>> ActiveRunes;
    std::optional<std::vector<std::int32_t>> PassiveRunes;
    std::optional<std::int32_t> SelectedPet;
    std::optional<std::int32_t> SelectedSkin;
    std::optional<UserSkinData> SelectedSkinData;
    std::optional<UserPetData> SelectedPetData;
    // Instance id per item slot. Deliberately keyed by slot (a std::map, as
    // the inventory record's worn items are): a setup is which item sits in
    // which slot, so the order in which slots were filled carries no
    // meaning. Two builds wearing the same items in the same slots are the
    // same setup, whatever order they were saved or read in; comparing by
    // filling order would make a build read as changed after the player
    // merely took an item off and put it back. The same holds for the build
    // of the arena, squad and profile snapshots, which are this record.
    // Stored as a JSON object keyed by slot name, read in any key order.
    std::optional<std::map<ItemTypes, std::int32_t>> EquippedItems;
    std::optional<std::map<ParagonStatsTypes, std::int32_t>> ParagonAttributes;
    std::optional<SpentList> OldSpentTalents = SpentList{};
    std::optional<SpentList> SpentUtils = SpentList{};

    // True when SpentUtils, EquippedItems or either ability list is absent.
    bool IsNull() const { return !SpentUtils || !EquippedItems || !ActiveAbilities || !PassiveAbilities; }

    // Reads a stored build of either form: the short keys, or the member
    // names earlier clients wrote (a short key wins when both are there).
    // Item slots and paragon attributes under unknown names are dropped;
    // an unreadable build reads as a new (empty) record.
    static CharacterLoadoutData FromStored(const engine::serializer::Json& stored);
    // The short-key form.
    engine::serializer::Json ToStored() const;
    // Rewrites the member-name keys of a stored build as short keys in
    // place, keeping every other member; a short key already there wins.
    static void NormalizeStoredKeys(engine::serializer::Json& stored);
    // The short key of a member ("SpentUtils" -> "sput"); none for others.
    static const char* ShortKey(const std::string& member);
};
BOOST_DESCRIBE_STRUCT(CharacterLoadoutData, (),
    (LoadoutName, OldSkills, ActiveAbilities, PassiveAbilities, ActiveRunes, PassiveRunes, SelectedPet, SelectedSkin,
        SelectedSkinData, SelectedPetData, EquippedItems, ParagonAttributes, OldSpentTalents, SpentUtils))

}  // namespace Valdrenn

// Type tables built once, in CharacterLoadoutData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::CharacterLoadoutData)
