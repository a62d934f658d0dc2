// The type tables and JSON keys of CharacterLoadoutData, and its stored form.
#include "playerdata/records/CharacterLoadoutData.h"

#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"

#include <boost/describe/enum_from_string.hpp>

#include <array>
#include <utility>

namespace Valdrenn {

namespace {

// The same pairs drive the serializer marks, ShortKey and the rewriting of stored builds. The
// array size must equal the number of rows: a larger one leaves null pointers that the loops would
// use as names.
constexpr std::array<std::pair<const char*, const char*>, 14> kKeys{{
    {"LoadoutName", "ln"}, {"OldSkills", "sk"}, {"ActiveAbilities", "ac"}, {"PassiveAbilities", "pa"},
    {"ActiveRunes", "aru"}, {"PassiveRunes", "pru"}, {"SelectedPet", "pet"}, {"SelectedSkin", "skin"},
    {"SelectedSkinData", "skin_data"}, {"SelectedPetData", "pet_data"}, {"EquippedItems", "ei"},
    {"ParagonAttributes", "par_att"}, {"OldSpentTalents", "spta"}, {"SpentUtils", "sput"},
}};

// Keeps the object members whose names are values of E.
template <class E>
void KeepKnownNames(engine::serializer::Json& json, const char* key)
{
    // Checked first because operator[] on a mutable JSON object adds a missing key, and an absent
    // field must stay absent.
    if (!json.contains(key)) return;
    engine::serializer::Json& map = json[key];
    if (!map.is_object()) return;
    engine::serializer::Json kept = engine::serializer::Json::object();
    for (const auto& [name, value] : map.items()) {
        E parsed{};
        // A known name with a non-integer value is dropped too, so one odd entry costs only itself
        // and not the whole build.
        if (boost::describe::enum_from_string(name.c_str(), parsed) && value.is_number_integer()) kept[name] = value;
    }
    map = std::move(kept);
}

}  // namespace

void DescribeMarks(engine::serializer::Marks<CharacterLoadoutData>& m)
{
    for (const auto& [member, key] : kKeys) m[member].JsonProperty(key);
}

// The pointer returned is to a string literal, so it stays valid and needs no freeing.
const char* CharacterLoadoutData::ShortKey(const std::string& member)
{
    for (const auto& [name, key] : kKeys) {
        if (member == name) return key;
    }
    return nullptr;
}

void CharacterLoadoutData::NormalizeStoredKeys(engine::serializer::Json& stored)
{
    if (!stored.is_object()) return;
    for (const auto& [member, key] : kKeys) {
        if (!stored.contains(member)) continue;
        // Taken out first: adding a member may move the others.
        engine::serializer::Json value = std::move(stored[member]);
        stored.erase(member);
        // The long key is gone either way: {"LoadoutName":"A","ln":"B"} ends as {"ln":"B"}.
        if (!stored.contains(key)) stored[key] = std::move(value);
    }
}

CharacterLoadoutData CharacterLoadoutData::FromStored(const engine::serializer::Json& stored)
{
    // The default record has no EquippedItems or ability lists, so IsNull() is true for it.
    if (!stored.is_object()) return {};
    engine::serializer::Json json = stored;
    // Must run before the two filters, which look up short keys only; entries under
    // "EquippedItems" would otherwise go unfiltered.
    NormalizeStoredKeys(json);
    KeepKnownNames<ItemTypes>(json, "ei");
    KeepKnownNames<ParagonStatsTypes>(json, "par_att");
    try {
        return engine::serializer::FromJson<CharacterLoadoutData>(json);
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("A saved build could not be read: ") + error.what());
        return {};
    }
}

// Key names come from the marks set in DescribeMarks.
engine::serializer::Json CharacterLoadoutData::ToStored() const { return engine::serializer::ToJson(*this); }

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::CharacterLoadoutData)
