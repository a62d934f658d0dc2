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
#pragma once

#include "devserver/Database.h"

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

// Creates the leaderboard table and registers the paths. Called once by the
// server's constructor.
void RegisterLeaderboardRoutes(DevServer& server);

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
