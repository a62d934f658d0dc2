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
// Refused with the error envelope, changing nothing: a "battle_data" longer
// than kMaxBattleDataBytes, nested past the checked reader's limit or not
// such a JSON object (400); a session that is unknown, already ended, not
// started by the signed-in player or against another opponent than the
// path's and the record's. Each ended battle adds a history row.
//
//   POST v2/user/arena/start/{OpponentId}
//        -> {"battle_session", "my_id", "opponent_id"}: a new session bound
//           to the signed-in player and that opponent. Refused: oneself
//           (403), a player the server does not know (404), an opponent
//           not in the caller's kept list (403), an entry of it
//           attacked or started already (409), and without a ticket (403):
//           each start spends one of the "ArenaTicket" of the caller's last
//           user_data save (kArenaNewAccountTickets before any), counted
//           until the next save, as the client spends one and saves
//   GET  v2/user/arena/me -> the caller's own snapshot (ArenaSnapshots.h)
//   GET  v2/user/arena/opponentV5/{UserId} -> that player's snapshot with
//        the full build (404 for a player the server does not know)
//   GET  v2/user/arena/leaderboards -> the first kArenaLeaderboardRows
//        snapshots by rating (highest first; without builds)
//   GET  v2/user/arena/opponentV2 [query "refresh" = "1"] -> the caller's
//        opponent list {"data": snapshots, "refresh_time", "attack_list"}:
//        kept until "refresh" = "1" asks for a new one; a new list draws up
//        to kArenaOpponents other players holding a defence build (seeded
//        by SetArenaSeed in tests), none attacked, free to refresh again
//        kArenaRefreshSeconds later; an ended battle marks its opponent's
//        entry attacked (1)
//   GET  v2/user/arena/history/defense/{UserId}, .../attack/{UserId}
//        -> the player's own history rows, newest first, at most 50:
//           {"id", "attacker_id", "defender_id", "victory",
//            "attacker_rating_delta", "defender_rating_delta", "created_at",
//            "name" (the other player's)}; another player's id answers 403
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

class DevServer;

namespace routes {

inline constexpr const char* kArenaEndPath = "v2/user/arena/end/{id}";
inline constexpr const char* kArenaStartPath = "v2/user/arena/start/{id}";
inline constexpr const char* kArenaDefenseHistoryPath = "v2/user/arena/history/defense/{id}";
inline constexpr const char* kArenaAttackHistoryPath = "v2/user/arena/history/attack/{id}";
inline constexpr const char* kArenaMePath = "v2/user/arena/me";
inline constexpr const char* kArenaOpponentsPath = "v2/user/arena/opponentV2";
inline constexpr const char* kArenaOpponentBuildPath = "v2/user/arena/opponentV5/{id}";
inline constexpr const char* kArenaLeaderboardsPath = "v2/user/arena/leaderboards";
inline constexpr std::size_t kArenaOpponents = 5;
inline constexpr std::size_t kArenaLeaderboardRows = 50;
inline constexpr int kArenaRefreshSeconds = 3600;
inline constexpr std::int32_t kArenaRatingStep = 20;
inline constexpr std::int32_t kArenaStartRating = 1000;
// The longest "battle_data" an end accepts (the record is a few hundred bytes).
inline constexpr std::size_t kMaxBattleDataBytes = 16 * 1024;
// The tickets of a player whose user_data was never saved: a new account's,
// as the client's design data starts it (NewAccountStartArenaTicket).
inline constexpr std::int64_t kArenaNewAccountTickets = 5;

void RegisterArenaRoutes(DevServer& server);

// Test set-up: a started battle session of `myId` against `opponentId`
// (there is no HTTP path for starting one here), and a player's rating.
void AddArenaBattle(DevServer& server, const std::string& session, std::int64_t myId, std::int64_t opponentId);
void SetArenaRating(DevServer& server, std::int64_t userId, std::int32_t rating);
// A kept opponent list of `userId` naming `opponents`, none attacked, as if
// drawn now.
void SetArenaOpponents(DevServer& server, std::int64_t userId, const std::vector<std::int64_t>& opponents);
// The stored rating (kArenaStartRating without a row).
std::int32_t ArenaRating(DevServer& server, std::int64_t userId);
// Makes every opponent list drawn from now on follow `seed` (the n-th list
// drawn after the call is the same in every run).
void SetArenaSeed(DevServer& server, std::int64_t seed);

}  // namespace routes
}  // namespace devserver
