/*
 * Answers a request for a player's public profile, found by name or by id. The route settles on
 * one id, ProfileSnapshot gathers the figures from the saved tables, arena, squads and dimension
 * board, and the result is laid over the player's build. Numbers that can't be determined are
 * either left out or given as -1, depending on the key. The snapshot also decides whether the
 * player exists, so the build is requested only after it succeeds.
 */
#include "devserver/routes/ProfileRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/ArenaSnapshots.h"
#include "devserver/routes/Params.h"
#include "devserver/routes/PlayerBuilds.h"
#include "devserver/routes/PlayerNames.h"
#include "devserver/routes/UserDataRoutes.h"

#include <string>

namespace devserver::routes {

namespace {

using Json = nlohmann::ordered_json;

// Copies `key` of `from` when it holds a value of the expected kind.
void CopyNumber(const Json& from, const char* key, Json& to, const char* as)
{
    // A missing or non-numeric member leaves `to` untouched, so a default set beforehand survives.
    const auto it = from.find(key);
    if (it != from.end() && it->is_number()) to[as] = *it;
}

void CopyBool(const Json& from, const char* key, Json& to)
{
    const auto it = from.find(key);
    if (it != from.end() && it->is_boolean()) to[key] = *it;
}

bool HasTable(Database& db, const char* name)
{
    // Lets the callers answer -1 when a table has not been created, where selecting from it would
    // be an SQL error.
    return !db.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1", {std::string(name)}).empty();
}

// The level of the player's best entry on the hub's dimension board; -1
// without one.
std::int64_t HighestDimensionLevel(Database& db, std::int64_t userId)
{
    if (!HasTable(db, "hub_dimension_board")) return -1;
    const auto rows = db.Query("SELECT lvl FROM hub_dimension_board WHERE user_id = ?1", {userId});
    return rows.empty() ? -1 : AsInt(rows[0][0]);
}

// The place of the player's squad on the squad board (squads by their
// members' highest squad-mission progression, ties by squad id, as the
// standings rank them); -1 outside a squad or without progression.
std::int64_t SquadRank(Database& db, std::int64_t userId)
{
    if (!HasTable(db, "squad_members") || !HasTable(db, "squad_progression")) return -1;
    // The place is one more than the number of squads ahead. With bests of 55 for squad 9 and 40
    // for squads 3 and 5, squad 9 is first, 3 second and 5 third. The inner join drops squads
    // without progression, and a player outside a squad gives a NULL id that matches nothing; both
    // end as no row and so -1.
    const auto rows = db.Query(
        "WITH boards AS (SELECT m.squad_id AS id, MAX(p.progression) AS best FROM squad_members m "
        "JOIN squad_progression p ON p.user_id = m.user_id GROUP BY m.squad_id) "
        "SELECT (SELECT COUNT(*) FROM boards o WHERE o.best > b.best OR (o.best = b.best AND o.id < b.id)) + 1 "
        "FROM boards b WHERE b.id = (SELECT squad_id FROM squad_members WHERE user_id = ?1)",
        {userId});
    return rows.empty() ? -1 : AsInt(rows[0][0]);
}

}  // namespace

std::optional<Json> ProfileSnapshot(Database& db, std::int64_t userId, std::chrono::system_clock::time_point now)
{
    // PlayerName returns a default name for any id, so existence has to be tested here. Either an
    // account or a chosen name is enough.
    if (db.Query("SELECT id FROM \"user\" WHERE id = ?1", {userId}).empty() &&
        db.Query("SELECT user_id FROM player_names WHERE user_id = ?1", {userId}).empty())
        return std::nullopt;
    const auto arena = ArenaSnapshot(db, userId, now, false, false);
    if (!arena) return std::nullopt;
    // The arena place is shown only for players with a row in user_arena; others get -1 whatever
    // place the snapshot holds.
    const bool rated = !db.Query("SELECT rating FROM user_arena WHERE user_id = ?1", {userId}).empty();

    Json profile;
    profile["id"] = userId;
    profile["user_id"] = userId;
    profile["name"] = PlayerName(db, userId);
    profile["lvl"] = arena->at("lvl");
    const Json user = SavedTableObject(db, userId, "user_data");
    CopyNumber(user, "plvl", profile, "plvl");
    for (const char* key : {"sps", "spp", "time", "st_br", "st_ibc", "st_bc", "st_zk", "st_dd", "st_dt", "st_ct",
             "st_sf"})
        CopyNumber(user, key, profile, key);
    for (const char* key : {"spu", "spu_a"}) CopyBool(user, key, profile);
    // Set first so that it remains when the save has no numeric "CurrentStageLevel".
    profile["csl"] = -1;
    CopyNumber(user, "CurrentStageLevel", profile, "csl");
    profile["hdl"] = HighestDimensionLevel(db, userId);
    profile["lar"] = rated ? arena->at("place") : Json(-1);
    profile["sr"] = SquadRank(db, userId);

    const Json inventory = SavedTableObject(db, userId, "user_inventory");
    Json items = Json::object();
    if (const auto worn = inventory.find("EquippedItems"); worn != inventory.end() && worn->is_object()) {
        // Slots holding anything but an object, such as null for an empty slot, are left out.
        for (const auto& [slot, item] : worn->items())
            if (item.is_object()) items[slot] = item;
    }
    profile["items"] = std::move(items);
    profile["updated_at"] = FormatIsoUtc(now);
    return profile;
}

void RegisterProfileRoutes(DevServer& server)
{
    server.Route("GET", kProfileInfoPath, [&server](const Request& request) {
        std::optional<std::int64_t> userId;
        // A name takes precedence over an id, and an empty name counts as not given. An unknown
        // name leaves userId empty and ends as 404, while a malformed id is answered with 400.
        if (const auto name = request.Param("name"); name && !name->empty()) {
            // The one player shown by that name, never a first match of several.
            userId = PlayerByName(server.Db(), *name);
        } else if (const auto id = request.Param("id")) {
            userId = ParseInt(*id);
            if (!userId) return Response::Envelope(400, "id must be a decimal account id.");
        } else {
            return Response::Envelope(400, "Give the player's name or id.");
        }
        const auto profile = userId ? ProfileSnapshot(server.Db(), *userId, server.Now()) : std::nullopt;
        if (!profile) return Response::Envelope(404, "Unknown player.");
        // The player's current build (skin, pet, skills, attributes) under
        // the profile's own figures.
        Json answer = PlayerBuildSnapshot(server, *userId);
        // On shared keys such as "name", "lvl" and "items" the profile wins. A key the profile
        // left out, such as "plvl" without a saved number, keeps the build's value if it has one.
        for (const auto& [key, value] : profile->items()) answer[key] = value;
        return CompressAsAsked(Response::Json(answer), request);
    });
}

}  // namespace devserver::routes
