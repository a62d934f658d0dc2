// The argument-keyed paths of the dev server: rows addressed by the request's
// "param" (the row's key as a JSON object of texts) and "cparam" (further
// arguments, the same form), with the least state that makes their answers
// real. Every path is behind the session and token check.
//
//   GET    v2/user/friends                 -> [UserFriend rows of the player]
//   POST   v2/user/friends                 cparam {"friend_name"} or {"friend_id"}: asks for (or, when
//                                          the other asked first, accepts) a friendship -> "1"
//   DELETE v2/user/friends                 param {"friend_id"} -> "1", 404 without such a friend
//   (the squad paths: SquadRoutes.h)
//   GET    v2/user/translate               param {"localization_id","language_id"} -> the player's
//                                          own UserTranslate row ({} without one)
//   GET    v2/translate                    param as above -> [UserTranslate rows, with votes, voted
//                                          (null when the player has not voted) and name]
//   POST   v2/user/translate               param as above, cparam {"translate_text"} -> the row id
//   POST   v2/user/translate_vote          param {"user_translate_id"} (or cparam {"id"}), cparam
//                                          {"vote"} (1 or -1) -> "1"
//   POST   v2/user/reset_game              drops the player's tables -> "1"
//
// GET answers are compressed as the query asks (CompressAsAsked).
#pragma once

#include <cstdint>
#include <string>

namespace devserver {

class DevServer;

namespace routes {

// Creates the tables and registers the paths. Called once by the server's
// constructor.
void RegisterSocialRoutes(DevServer& server);

// Test set-up: the player name the friend paths find a player by.
void SetPlayerName(DevServer& server, std::int64_t userId, const std::string& name);

// The player's name as the social paths show it ("Player<id>" without one).
std::string PlayerNameOf(DevServer& server, std::int64_t userId);

} // namespace routes
} // namespace devserver
