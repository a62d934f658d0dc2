// Other players' current builds: the squad-mate snapshot and the public
// player profile.
//
//   GET v2/user/squad/infoV2/{id}  the mate's build, to members of the mate's squad only (403)
//   GET v2/user/profile/info       param "id": any known player's profile (build, pass and
//                                  statistics figures); 400 for a missing or malformed id,
//                                  404 for a player the server does not know
//
// Both are rebuilt on every call from the player's saved tables, under the
// client's UserSquadInfoDB / UserProfileInfoDB keys: "id", "user_id",
// "name", "lvl", "plvl", "pattri", "ac", "pa", "aru", "pru", "skin", "pet",
// "skin_data", "pet_data", "items" (the equipped map), "item_len",
// "updated_at".
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace devserver {

class DevServer;

namespace routes {

inline constexpr const char* kProfileInfoPath = "v2/user/profile/info";

nlohmann::ordered_json PlayerBuildSnapshot(DevServer& server, std::int64_t userId);

// Registers the profile path (from RegisterRoutes).
void RegisterProfileRoutes(DevServer& server);

}  // namespace routes
}  // namespace devserver
