// The leaderboard paths of the dev server, behind the session and token
// check:
//
//   GET v2/game/leaderboard_top3 -> {"top":[{"type": kind, "ent": [the kind's
//       three best rows by rating], "me": the caller's row or null}]}, one
//       object per kind in kind order; a row is {"id","user_id","name",
//       "names","data" (the score as text),"place"}.
//   GET v2/game/leaderboard2 ?type=kind[&squad_id=n] -> {"type","ent": the kind's best 100 rows
//       in place order, "me": the caller's row with its place or null}; the kind "squad" ranks
//       squads by their members' highest squad-mission progression (rows without a player:
//       user_id 0, the members in "names"), its "me" the row of squad_id. 400 for a missing
//       type or a squad_id that is no non-negative integer.
//
// The boards are kept from what players do, one row per player and board,
// under the name the player is shown by (kept up to date by renames):
//   "stage"  story progress: "CurrentStageLevel" of each user_data save;
//   "level"  hero level: "lvl" of each user_data save;
//   "arena"  arena rating: each stored rating (an arena end, both players),
//            and from the first user_data save the start rating.
// A save member that is no integer within 0 to kMaxBoardLevel leaves the
// player's row on that board as it was.
#pragma once

#include "devserver/Database.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class DevServer;

namespace routes {

// What a player may put on a board: the dimension board (the hub's
// "ClientSendDimensionLeaderboardUpdate") and the squad board
// ("v2/user/squad/update_progression") both take a dimension's evaluated
// level and the fight's combat time. A level is 0 to kMaxBoardLevel (stage
// levels end at 100; a dimension adds its rarity's offsets, far below the
// rest of the range), a time finite and 0 to kMaxBoardSeconds (a day of
// combat in one fight). The refusal says which value is out of range.
inline constexpr std::int64_t kMaxBoardLevel = 10000;
inline constexpr double kMaxBoardSeconds = 86400.0;
std::optional<std::string> BoardEntryRefusal(std::int64_t level, double seconds);

inline constexpr const char* kStageBoard = "stage";
inline constexpr const char* kLevelBoard = "level";
inline constexpr const char* kArenaBoard = "arena";

// Creates the leaderboard table (also before the paths are registered: the
// saves' summaries fill boards when the server starts).
void PrepareBoards(Database& db);

// Creates the leaderboard table and registers the paths. Called once by the
// server's constructor.
void RegisterLeaderboardRoutes(DevServer& server);

// The board rows of a user_data save (an object), in the save's
// transaction: its story progress and hero level, and the start rating on
// the arena board when the player has no row there yet.
void PostSavedScores(Database& db, std::int64_t userId, const nlohmann::ordered_json& userData);
// Drops the player's rows that come from saves (their tables were dropped);
// the arena rating is kept, as the arena keeps it.
void ForgetSavedScores(Database& db, std::int64_t userId);
// A score of one player on one board (added or replaced), under the name
// the player is shown by.
void PostBoardScore(Database& db, const std::string& kind, std::int64_t userId, double rating);
// The player's rows show `name` from now on.
void RenameOnBoards(Database& db, std::int64_t userId, const std::string& name);

// The best `count` rows of one board, best first (ties by user id), each
// {rowid, user_id, name, rating, place}, read from the board's index.
std::vector<Database::Row> BoardTop(DevServer& server, const std::string& kind, std::int64_t count);
// The user's row on one board with its place (one more than the rows ranked
// before it, counted in the index); none without a row.
std::optional<Database::Row> BoardPlace(DevServer& server, const std::string& kind, std::int64_t userId);

// Test set-up: the rating of a user on the leaderboard of `kind` (added or
// replaced) under the name it shows.
void SetLeaderboardRow(DevServer& server, const std::string& kind, std::int64_t userId, const std::string& name,
    double rating);

} // namespace routes
} // namespace devserver
