// Other players' current builds: the squad-mate snapshot, and the build
// part of the public player profile (devserver/routes/ProfileRoutes.h).
//
//   GET v2/user/squad/infoV2/{id}  the mate's build, to members of the mate's squad only (403)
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

nlohmann::ordered_json PlayerBuildSnapshot(DevServer& server, std::int64_t userId);

}  // namespace routes
}  // namespace devserver
