// Players' public arena snapshots, rebuilt on every call from what the
// server holds: the rating (user_arena, kArenaStartRating without a row),
// the place among every known player by rating, the name, the level of the
// saved user table, and the defence build: the saved inventory's loadout at
// "defal" (of "cl") as "defender_loadout", with the items its slots name
// (by "uid", from the equipped map and every inventory and storage group)
// as "all_items", and its skin and pet choices and data. A player without a
// defence loadout has no "defender_loadout".
//
// The client's UserArenaDB keys: "id" and "user_id" (both the account id),
// "rating", "place", "name", "lvl", "items" (empty: the client rebuilds it
// from the loadout), "all_items", "item_len", "loadout_len",
// "defender_loadout", "skin", "pet", "skindata", "petdata",
// "seasonEndTime", "updated_at".
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>

namespace devserver {

class Database;

namespace routes {

// The snapshot of `userId`; none for a player the server does not know
// (neither signed up nor rated) when `mustBeKnown`, else a new player's.
// `withBuild` false leaves out the build (ranking rows).
std::optional<nlohmann::ordered_json> ArenaSnapshot(Database& db, std::int64_t userId,
    std::chrono::system_clock::time_point now, bool withBuild, bool mustBeKnown = true);

// Whether the player's saved inventory names a defence loadout that exists.
bool HasDefenceBuild(Database& db, std::int64_t userId);

// The defence build of a saved inventory as the snapshot shows it:
// {"defender_loadout", "skin", "pet", "skindata", "petdata" (each when the
// loadout holds it), "all_items"}; null without a defence loadout. And the
// number of the inventory's loadouts. Both walk the whole inventory: they
// run when it is saved (PlayerSummaries.h), never per request.
nlohmann::ordered_json DefenceBuildOf(const nlohmann::ordered_json& inventory);
std::int64_t LoadoutCountOf(const nlohmann::ordered_json& inventory);

// The end of the arena season after `now`: this Saturday's 21:00 UTC on a
// Saturday (also after 21:00), else the coming Saturday's.
std::chrono::system_clock::time_point ArenaSeasonEnd(std::chrono::system_clock::time_point now);

}  // namespace routes
}  // namespace devserver
