// The squad paths of the dev server. Squads, their members, invitations and
// the players searching for a squad live in SQLite tables, so they outlast a
// restart. Every path is behind the session and token check and acts only
// on the caller's own membership; arguments come as "cparam" (posts) or
// "param" (the search), each a JSON object of texts. A refused action
// answers the error envelope and changes nothing.
//
//   GET  v2/user/squad                 -> the caller's UserSquad row: squad_id, auto_find (0 or 1),
//                                         squad_info (the squad with its members and squad_data),
//                                         invite_list (squads that invited the caller, as the
//                                         invitation rows show them: id, squad_leader, squad_member)
//   POST v2/user/squad/new             cparam none (or {"name"}, see kSquadNameRule) -> the new
//                                      squad's id; 409 in a squad
//   POST v2/user/squad/invite          cparam {"invite_id"} (or {"friend_id"}), members only, of a
//                                      player that exists (404), who holds fewer than
//                                      kMaxHeldSquadInvites invitations (409) -> "1"
//   POST v2/user/squad/kick            cparam {"kick_id"} (or {"user_id"}), the leader only -> "1"
//   POST v2/user/squad/decline_invite  cparam {"decline_id"} (or {"squad_id"}) -> "1"
//   POST v2/user/squad/join            cparam {"join_id"} (or {"squad_id"}), invited only; moves the
//                                      caller out of a squad they are in -> "1"
//   POST v2/user/squad/leave           -> "1"
//   GET  v2/user/squad/find            param {"find": "True" | "False"} switches the caller's search;
//                                      a search meeting another searcher joins (or forms) a squad
//                                      -> {"user_ids": [players to notify]}
//
// A squad holds at most kMaxSquadMembers players; the leader leaving hands
// the lead to the member with the lowest id, and the last one out ends the
// squad. squad_data.pr is the highest squad-mission progression of its
// members (none before any was reported).
#pragma once

#include <cstdint>

namespace devserver {

class DevServer;

namespace routes {

inline constexpr std::int64_t kMaxSquadMembers = 4;
// A posted squad name: 1 to kMaxSquadNameLength letters or digits (the rule
// of the client's name input), else 400 with kSquadNameRule.
inline constexpr std::int64_t kMaxSquadNameLength = 20;
inline constexpr const char* kSquadNameRule = "A squad's name is 1 to 20 letters or digits.";
// Invitations one player holds at most; a further one is refused (409).
inline constexpr std::int64_t kMaxHeldSquadInvites = 10;

inline constexpr const char* kSquadMateInfoPath = "v2/user/squad/infoV2/{id}";

// Creates the tables and registers the paths (from RegisterSocialRoutes).
void RegisterSquadRoutes(DevServer& server);
// The squad mate's build path (from RegisterSquadRoutes).
void RegisterSquadMateRoutes(DevServer& server);

// Test set-up and checks: the caller's squad id, 0 without one.
std::int64_t SquadOfPlayer(DevServer& server, std::int64_t userId);

} // namespace routes
} // namespace devserver
