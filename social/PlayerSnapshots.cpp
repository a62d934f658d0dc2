// The snapshot family's JSON keys, getters and do-nothing record interface
// (see PlayerSnapshots.h).
#include "social/PlayerSnapshots.h"

#include "framework/JsonExtensions.h"

#include <array>
#include <utility>

VALDRENN_RECORD_TABLES(Valdrenn::PlayerSnapshot, Valdrenn::UserArenaDB, Valdrenn::UserProfileInfoDB,
    Valdrenn::UserSquadInfoDB)

namespace Valdrenn {

namespace {

// Pairs a described member's name with its JSON key. The names are plain strings, so renaming a
// member means editing it here too. The 28 pairs cover each described member of PlayerSnapshot but
// LastRequestTime. The array size must equal the number of pairs: a larger one compiles but leaves
// null names at the end, which DescribeMarks would use.
constexpr std::array<std::pair<const char*, const char*>, 28> kSharedKeys{{
    {"Id", "id"}, {"UserId", "user_id"}, {"Rating", "rating"}, {"Rank", "place"}, {"ItemLength", "item_len"},
    {"LoadoutLength", "loadout_len"}, {"Name", "name"}, {"EquippedItems", "items"}, {"AllItems", "all_items"},
    {"DefenderLoadout", "defender_loadout"}, {"SelectedSkin", "skin"}, {"SelectedPet", "pet"},
    {"SelectedSkinData", "skin_data"}, {"SelectedPetData", "pet_data"}, {"SelectedSkinVariant", "skinvar"},
    {"SelectedSkills", "skills"}, {"SelectedActiveSkills", "ac"}, {"SelectedPassiveSkills", "pa"},
    {"SelectedActiveRunes", "aru"}, {"SelectedPassiveRunes", "pru"}, {"OldTalents", "talents"},
    {"Utilities", "utils"}, {"IsNewUser", "newUser"}, {"SeasonEndTime", "seasonEndTime"},
    {"UpdatedAt", "updated_at"}, {"Level", "lvl"}, {"ParagonLevel", "plvl"}, {"ParagonAttributes", "pattri"},
}};

constexpr std::array<std::pair<const char*, const char*>, 17> kProfileKeys{{
    {"SlayerPassSeason", "sps"}, {"SlayerPassUnlocked", "spu"}, {"SlayerPassUnlockedAnyTime", "spu_a"},
    {"SlayerPassProgression", "spp"}, {"TimePlayed", "time"}, {"StatsTotalBountyResigned", "st_br"},
    {"StatsTotalIIntroBountyCompleted", "st_ibc"}, {"StatsTotalBountyCompleted", "st_bc"},
    {"StatsTotalZombieKilled", "st_zk"}, {"StatsTotalDamageDealt", "st_dd"}, {"StatsTotalDamageTaken", "st_dt"},
    {"StatsTotalCombatTime", "st_ct"}, {"StatsTotalShotsFired", "st_sf"}, {"CurrentStageLevel", "csl"},
    {"HighestDimensionLevel", "hdl"}, {"LastArenaRank", "lar"}, {"SquadRank", "sr"},
}};

// A list getter: the stored list when it has an entry, else the build's
// list (stored, also when none), else the stored list.
template <class List>
List StoredOrBuild(List& stored, const std::optional<CharacterLoadoutData>& build, List CharacterLoadoutData::*member)
{
    // An empty list counts as not filled in. With stored [] and a build holding [4, 7], the record
    // becomes [4, 7] and the next call returns at this line. If the build's list is none, the
    // stored [] turns into none as well.
    if (stored && !stored->empty()) return stored;
    if (build) stored = (*build).*member;
    return stored;
}

}  // namespace

void DescribeMarks(engine::serializer::Marks<PlayerSnapshot>& m)
{
    for (const auto& [member, key] : kSharedKeys) m[member].JsonProperty(key);
    m["LastRequestTime"].JsonIgnore();
}

void DescribeMarks(engine::serializer::Marks<UserArenaDB>& m)
{
    // Only these two keys differ from the shared ones; the arena answers spell them without the
    // underscore.
    m["SelectedSkinData"].JsonProperty("skindata");
    m["SelectedPetData"].JsonProperty("petdata");
}

void DescribeMarks(engine::serializer::Marks<UserProfileInfoDB>& m)
{
    for (const auto& [member, key] : kProfileKeys) m[member].JsonProperty(key);
}

std::optional<PlayerSnapshot::ItemMap> PlayerSnapshot::GetEquippedItems()
{
    // The test is on the map having entries, not items. A map whose one slot is absent gives an
    // empty result here, and the build is not consulted.
    if (EquippedItems && !EquippedItems->empty()) {
        ItemMap present;
        for (const auto& [slot, item] : *EquippedItems) {
            if (item) present.emplace(slot, item);
        }
        return present;
    }
    if (!DefenderLoadout) return EquippedItems;
    ItemMap built;
    // Matching needs both the build's slot ids and the item list. With either missing, `built`
    // stays empty.
    if (DefenderLoadout->EquippedItems && AllItems) {
        for (const auto& [slot, instanceId] : *DefenderLoadout->EquippedItems) {
            for (const ItemData& item : *AllItems) {
                if (item.UniqueInstanceId == instanceId) {
                    built.emplace(slot, item);
                    break;
                }
            }
        }
    }
    // Replaces the stored map even when nothing matched. An empty map does not pass the first
    // test, so the next call tries the rebuild again; a filled one is returned from the record.
    EquippedItems = built;
    return built;
}

void PlayerSnapshot::OnDeserializedMethod()
{
    if (EquippedItems) {
        for (auto& [slot, item] : *EquippedItems)
            if (item) item->ClampForeignLevels();
    }
    // The build refers to items by instance id only, so clamping AllItems here also covers the
    // items GetEquippedItems later copies out of it.
    if (AllItems) {
        for (ItemData& item : *AllItems) item.ClampForeignLevels();
    }
}

PlayerSnapshot::PlainItemMap PlayerSnapshot::GetPresentEquippedItems()
{
    PlainItemMap plain;
    if (const std::optional<ItemMap> items = GetEquippedItems()) {
        for (const auto& [slot, item] : *items) {
            // The map's values are optional by type, so each is tested before it is unwrapped.
            // When there is no map at all the result is empty, which spares callers that case.
            if (item) plain.emplace(slot, *item);
        }
    }
    return plain;
}

std::optional<PlayerSnapshot::ParagonMap> PlayerSnapshot::GetParagonAttributes()
{
    // Unlike the list getters, the build wins here: it overwrites even a filled stored map, and
    // with none if the build has no points.
    if (DefenderLoadout) ParagonAttributes = DefenderLoadout->ParagonAttributes;
    return ParagonAttributes;
}

PlayerSnapshot::IdList PlayerSnapshot::GetActiveSkills()
{
    return StoredOrBuild(SelectedActiveSkills, DefenderLoadout, &CharacterLoadoutData::ActiveAbilities);
}

PlayerSnapshot::IdList PlayerSnapshot::GetPassiveSkills()
{
    return StoredOrBuild(SelectedPassiveSkills, DefenderLoadout, &CharacterLoadoutData::PassiveAbilities);
}

PlayerSnapshot::IdList PlayerSnapshot::GetActiveRunes()
{
    return StoredOrBuild(SelectedActiveRunes, DefenderLoadout, &CharacterLoadoutData::ActiveRunes);
}

PlayerSnapshot::IdList PlayerSnapshot::GetPassiveRunes()
{
    return StoredOrBuild(SelectedPassiveRunes, DefenderLoadout, &CharacterLoadoutData::PassiveRunes);
}

std::optional<PlayerSnapshot::SpentList> PlayerSnapshot::GetUtils()
{
    return StoredOrBuild(Utilities, DefenderLoadout, &CharacterLoadoutData::SpentUtils);
}

std::int32_t PlayerSnapshot::GetSelectedSkin() const
{
    // Tests for presence, not for a non-zero value, so a 0 chosen in the build still overrides the
    // stored index.
    if (DefenderLoadout && DefenderLoadout->SelectedSkin) return *DefenderLoadout->SelectedSkin;
    return SelectedSkin;
}

std::int32_t PlayerSnapshot::GetSelectedPet() const
{
    if (DefenderLoadout && DefenderLoadout->SelectedPet) return *DefenderLoadout->SelectedPet;
    return SelectedPet;
}

engine::DateTime PlayerSnapshot::GetUpdatedAt() const { return engine::DateTime::Now(); }

std::string PlayerSnapshot::GetJson(bool, DeepCloneType) { return WriteJson(); }

std::function<SaveJson()> PlayerSnapshot::JsonJob(bool, DeepCloneType)
{
    // The text is written now and captured by value. The job holds no pointer to the snapshot, so
    // it can run after the record has changed or gone, and gives the content as of this call.
    return [json = WriteJson()] { return SaveJson{json, true}; };
}

std::optional<std::string> PlayerSnapshot::ContentText() const { return WriteJson(); }

void PlayerSnapshot::Cache() { LastRequestTime = engine::DateTime::UtcNow(); }

// The same body is repeated in each class because `*this` has the type of the class it is written
// in. Without its override a profile would be written as a plain PlayerSnapshot, losing its pass
// and statistics fields, and an arena record would lose its own two key spellings.
std::string PlayerSnapshot::WriteJson() const { return VelkoCore::JsonExtensions::SerializeToJson(*this, false, false); }
std::string UserArenaDB::WriteJson() const { return VelkoCore::JsonExtensions::SerializeToJson(*this, false, false); }
std::string UserProfileInfoDB::WriteJson() const
{
    return VelkoCore::JsonExtensions::SerializeToJson(*this, false, false);
}
std::string UserSquadInfoDB::WriteJson() const
{
    return VelkoCore::JsonExtensions::SerializeToJson(*this, false, false);
}

// Empty rather than none: without a build, GetEquippedItems on a fresh record returns an empty
// map, and WriteJson, which drops absent members, still writes both.
UserArenaDB::UserArenaDB()
{
    EquippedItems = ItemMap{};
    AllItems = std::vector<ItemData>{};
}

}  // namespace Valdrenn
