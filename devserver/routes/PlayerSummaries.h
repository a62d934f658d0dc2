// What other players' answers show of a player's saved tables, kept in its
// own table (player_summary, one row per player) and written in the same
// transaction as the save it comes from, so that no request about another
// player parses that player's whole table: the arena's opponent list, its
// ranking and the friends list read these columns instead.
//
//   from user_data:      "lvl", "plvl" (integers, else none), "ArenaTicket"
//                        (and the board rows of LeaderboardRoutes.h)
//   from user_inventory: the number of loadouts ("cl") and the defence build
//                        as the arena shows it (DefenceBuildOf, none without
//                        a defence loadout), kept as JSON text
//
// Each half remembers the digest of the row it was taken from; a server
// opening a data folder written before this table existed (or by any other
// writer) fills the rows whose digest differs, once, when it starts.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

class Database;

namespace routes {

struct PlayerSummary {
    std::optional<std::int64_t> Level;         // "lvl"
    std::optional<std::int64_t> ParagonLevel;  // "plvl"
    std::optional<std::int64_t> ArenaTickets;  // "ArenaTicket"
    std::int64_t LoadoutCount = 0;             // entries of "cl"
    std::optional<std::string> DefenceBuild;   // DefenceBuildOf as JSON text
};

// Creates the table and fills the rows that do not match their saved table
// (see above). Called once by RegisterRoutes, after every table exists.
void PreparePlayerSummaries(Database& db);

// Writes the summary half of `table` from its saved `content` (an object;
// anything else counts as an empty one) stored under `digest`. Tables other
// than user_data and user_inventory leave it as it is.
void SummarizeSavedTable(Database& db, std::int64_t userId, const std::string& table,
    const nlohmann::ordered_json& content, const std::string& digest);

// The player's summary; none without a saved user_data or user_inventory.
std::optional<PlayerSummary> SummaryOf(Database& db, std::int64_t userId);

// Drops the player's summary and their board rows that come from saves
// (their tables were dropped).
void ForgetSummary(Database& db, std::int64_t userId);

}  // namespace routes
}  // namespace devserver
