// A player's public profile, rebuilt on every call from that player's saved
// tables; only the public parts are copied (name, levels, pass state,
// lifetime statistics, the stage reached, the worn items), never currencies,
// mails or friends.
//
//   GET v2/user/profile/info  query "name" (the chosen player name) or "id"
//                             (the account id) -> the UserProfileInfoDB keys:
//                             "id", "user_id", "name", "lvl", "plvl", "items"
//                             (the saved worn items by slot), "sps", "spu",
//                             "spu_a", "spp", "time", "st_*", "csl", "hdl",
//                             "lar", "sr" (-1 for none); 404 for an unknown
//                             player, 400 without a name or id. "hdl" is the
//                             level of the player's entry on the hub's
//                             dimension board, "sr" the place of the
//                             player's squad on the squad board.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>

namespace devserver {

class Database;
class DevServer;

namespace routes {

inline constexpr const char* kProfileInfoPath = "v2/user/profile/info";

// The profile of `userId`; none for an account the server does not know.
std::optional<nlohmann::ordered_json> ProfileSnapshot(Database& db, std::int64_t userId,
    std::chrono::system_clock::time_point now);

void RegisterProfileRoutes(DevServer& server);

}  // namespace routes
}  // namespace devserver
