/*
 * Builds the JSON view of a player that the arena shows to others, and extracts the defence part
 * of it from a saved inventory. The work is split in two: DefenceBuildOf walks a full inventory
 * and yields a compact build, while ArenaSnapshot reads that build back as text from the player's
 * summary and adds rating, place, name and level from the database. The key names written by the
 * first half are therefore a contract with the second half. Malformed or missing inventory parts
 * lead to a smaller result, not to an error.
 */
#include "devserver/routes/ArenaSnapshots.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "devserver/routes/PlayerSummaries.h"
#include "devserver/routes/UserDataRoutes.h"
#include "platform/serializer/JsonParse.h"

#include <set>
#include <string>

namespace devserver::routes {

namespace {

using Json = nlohmann::ordered_json;

// The defence loadout of a saved inventory, or null.
Json DefenceLoadout(const Json& inventory)
{
    // The inventory is the player's own saved JSON, so the type and range of the index are tested
    // before it is used. With three loadouts, indexes 0 to 2 are accepted, while -1, 3 or "1" as
    // text give null.
    const auto index = inventory.find("defal");
    const auto loadouts = inventory.find("cl");
    if (index == inventory.end() || !index->is_number_integer() || loadouts == inventory.end() || !loadouts->is_array())
        return nullptr;
    const std::int64_t at = index->get<std::int64_t>();
    if (at < 0 || at >= static_cast<std::int64_t>(loadouts->size()) || !(*loadouts)[at].is_object()) return nullptr;
    return (*loadouts)[at];
}

// A member of a loadout under its short key or the member name earlier
// clients wrote.
const Json* LoadoutMember(const Json& loadout, const char* shortKey, const char* memberName)
{
    // The short key is tried first and wins when both are present. A null under it counts as
    // absent, so the longer name is still tried.
    for (const char* key : {shortKey, memberName}) {
        const auto it = loadout.find(key);
        if (it != loadout.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

// Every item of the inventory: the equipped map's values, then each group.
std::vector<const Json*> InventoryItems(const Json& inventory)
{
    // The pointers refer into the caller's inventory, which must outlive the result and stay
    // unmodified while it is used.
    std::vector<const Json*> items;
    if (const auto equipped = inventory.find("EquippedItems"); equipped != inventory.end() && equipped->is_object()) {
        for (const auto& [slot, item] : equipped->items())
            if (item.is_object()) items.push_back(&item);
    }
    for (const auto& [key, group] : inventory.items()) {
        // rfind with position 0 can match only at the start of the key, so this is a prefix test:
        // "inv2" passes and "my_inv" does not.
        if (key.rfind("inv", 0) != 0 && key.rfind("sto", 0) != 0) continue;
        if (!group.is_array()) continue;
        for (const Json& item : group)
            if (item.is_object()) items.push_back(&item);
    }
    return items;
}

}  // namespace

std::chrono::system_clock::time_point ArenaSeasonEnd(std::chrono::system_clock::time_point now)
{
    using namespace std::chrono;
    const sys_days day = floor<days>(now);
    const unsigned weekday = std::chrono::weekday(day).c_encoding();  // Sunday is 0
    // Gives 0 to 6 days. Wednesday is 3, so (13 - 3) % 7 = 3 days ahead; Sunday is 0, so 13 % 7 =
    // 6; Saturday is 6, so 7 % 7 = 0.
    const unsigned ahead = (6 + 7 - weekday) % 7;  // Saturday is 6
    return day + days(ahead) + hours(21);
}

Json DefenceBuildOf(const Json& inventory)
{
    const Json loadout = DefenceLoadout(inventory);
    if (loadout.is_null()) return nullptr;
    std::set<std::int64_t> wanted;
    if (const Json* slots = LoadoutMember(loadout, "ei", "EquippedItems"); slots && slots->is_object()) {
        for (const auto& [slot, id] : slots->items())
            if (id.is_number_integer()) wanted.insert(id.get<std::int64_t>());
    }
    std::set<std::int64_t> found;
    Json allItems = Json::array();
    for (const Json* item : InventoryItems(inventory)) {
        const auto uid = item->find("uid");
        if (uid == item->end() || !uid->is_number_integer()) continue;
        const std::int64_t id = uid->get<std::int64_t>();
        // The second condition keeps one copy of each uid. Equipped items come first in the walk,
        // so their copy wins over one in a group. A slot whose id matches no item simply adds
        // nothing.
        if (wanted.count(id) && found.insert(id).second) allItems.push_back(*item);
    }
    Json build;
    build["defender_loadout"] = loadout;
    if (const Json* skin = LoadoutMember(loadout, "skin", "SelectedSkin"); skin && skin->is_number_integer())
        build["skin"] = *skin;
    if (const Json* pet = LoadoutMember(loadout, "pet", "SelectedPet"); pet && pet->is_number_integer())
        build["pet"] = *pet;
    if (const Json* data = LoadoutMember(loadout, "skin_data", "SelectedSkinData"); data && data->is_object())
        build["skindata"] = *data;
    if (const Json* data = LoadoutMember(loadout, "pet_data", "SelectedPetData"); data && data->is_object())
        build["petdata"] = *data;
    build["all_items"] = std::move(allItems);
    return build;
}

std::int64_t LoadoutCountOf(const Json& inventory)
{
    const auto loadouts = inventory.find("cl");
    return loadouts != inventory.end() && loadouts->is_array() ? static_cast<std::int64_t>(loadouts->size()) : 0;
}

// Relies on the stored summary instead of reading the inventory, so the answer is as recent as
// that summary.
bool HasDefenceBuild(Database& db, std::int64_t userId)
{
    const std::optional<PlayerSummary> summary = SummaryOf(db, userId);
    return summary && summary->DefenceBuild;
}

std::optional<Json> ArenaSnapshot(Database& db, std::int64_t userId, std::chrono::system_clock::time_point now,
    bool withBuild, bool mustBeKnown)
{
    const auto account = db.Query("SELECT u.name, n.name FROM \"user\" u LEFT JOIN player_names n ON n.user_id = u.id "
                                  "WHERE u.id = ?1",
        {userId});
    const auto ratingRow = db.Query("SELECT rating FROM user_arena WHERE user_id = ?1", {userId});
    // A player with only a rating row still counts as known and gets a snapshot, though without a
    // name.
    if (mustBeKnown && account.empty() && ratingRow.empty()) return std::nullopt;
    const std::int64_t rating = ratingRow.empty() ? kArenaStartRating : AsInt(ratingRow[0][0], kArenaStartRating);
    // UNION removes duplicates, so a player with both an account and a rating row is counted once,
    // and those without a rating row count at the start rating. Only strictly higher ratings are
    // counted, so ties share a place: 1040, 1010, 1010 gives places 1, 2 and 2.
    const auto above = db.Query(
        "SELECT COUNT(*) FROM (SELECT id AS user_id FROM \"user\" UNION SELECT user_id FROM user_arena) p "
        "LEFT JOIN user_arena a ON a.user_id = p.user_id WHERE COALESCE(a.rating, ?1) > ?2",
        {static_cast<std::int64_t>(kArenaStartRating), rating});
    const std::optional<PlayerSummary> summary = SummaryOf(db, userId);

    Json snapshot;
    snapshot["id"] = userId;
    snapshot["user_id"] = userId;
    snapshot["rating"] = rating;
    snapshot["place"] = 1 + (above.empty() ? 0 : AsInt(above[0][0]));
    if (!account.empty()) {
        const std::string chosen = AsText(account[0][1], AsText(account[0][0]));
        if (!chosen.empty()) snapshot["name"] = chosen;
    }
    snapshot["lvl"] = summary && summary->Level ? *summary->Level : 1;
    snapshot["seasonEndTime"] = FormatIsoUtc(ArenaSeasonEnd(now));
    snapshot["updated_at"] = FormatIsoUtc(now);
    // Leaving here spares ranking rows the parsing of the stored build.
    if (!withBuild) return snapshot;

    snapshot["items"] = Json::object();
    snapshot["loadout_len"] = summary ? summary->LoadoutCount : 0;
    Json allItems = Json::array();
    if (summary && summary->DefenceBuild) {
        Json build;
        try {
            build = engine::serializer::ParseJsonText<Json>(*summary->DefenceBuild);
        } catch (const engine::serializer::SerializerError&) {
            build = nullptr;  // written by this server, so never expected
        }
        // A build that failed to parse is null and fails this test, so the snapshot goes out
        // without a loadout and with an empty item list.
        if (build.is_object() && build.contains("defender_loadout")) {
            snapshot["defender_loadout"] = std::move(build["defender_loadout"]);
            for (const char* key : {"skin", "pet", "skindata", "petdata"}) {
                if (const auto it = build.find(key); it != build.end()) snapshot[key] = std::move(*it);
            }
            if (const auto it = build.find("all_items"); it != build.end() && it->is_array()) allItems = std::move(*it);
        }
    }
    // The size must be read before the next line moves the array away; afterwards it would be 0.
    snapshot["item_len"] = allItems.size();
    snapshot["all_items"] = std::move(allItems);
    return snapshot;
}

}  // namespace devserver::routes
