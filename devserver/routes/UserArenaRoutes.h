// The end of an arena battle, kept in SQLite (tables user_arena: one rating
// per player; arena_battle: one row per started battle session). A session
// names the attacking player and the opponent; it ends once.
//
//   POST v2/user/arena/end/{OpponentId}  form "battle_data" = JSON
//        {"battle_session", "my_id", "opponent_id", "victory", ...}
//        -> the updated result {"battle_session", "my_id", "opponent_id",
//           "victory", "my_new_rating", "opponent_new_rating",
//           "my_old_rating", "opponent_old_rating"}
//
// Rating rule: the winner gains kArenaRatingStep and the loser loses it,
// never below 0 (a player without a row starts at kArenaStartRating).
// Refused with the error envelope, changing nothing: a "battle_data" that is
// not such a JSON object; a session that is unknown, already ended, not
// started by the signed-in player or against another opponent than the
// path's and the record's.
#pragma once

#include <cstdint>
#include <string>

namespace devserver {

class DevServer;

namespace routes {

inline constexpr const char* kArenaEndPath = "v2/user/arena/end/{id}";
inline constexpr std::int32_t kArenaRatingStep = 20;
inline constexpr std::int32_t kArenaStartRating = 1000;

void RegisterArenaRoutes(DevServer& server);

// Test set-up: a started battle session of `myId` against `opponentId`
// (there is no HTTP path for starting one here), and a player's rating.
void AddArenaBattle(DevServer& server, const std::string& session, std::int64_t myId, std::int64_t opponentId);
void SetArenaRating(DevServer& server, std::int64_t userId, std::int32_t rating);
// The stored rating (kArenaStartRating without a row).
std::int32_t ArenaRating(DevServer& server, std::int64_t userId);

}  // namespace routes
}  // namespace devserver
