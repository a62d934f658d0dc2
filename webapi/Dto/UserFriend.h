// One friendship row of the player (server table "user_friends"). Members
// marked "answers only" are filled by the server for answers.
#pragma once

#include "webapi/Dto/RecordTables.h"
#include "webapi/Dto/VelkoBaseUserData.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace HalvaneWebAPIShared::Dto {

struct UserFriend : VelkoBaseUserData {
    // One side of the row: for a request another player sent, that player;
    // otherwise the player the list belongs to.
    std::int32_t user_id = 0;
    std::int32_t friend_id = 0;
    std::optional<std::int32_t> friend_lvl;    // answers only, and below
    std::optional<std::int32_t> friend_plvl;
    std::optional<std::int32_t> squad_id;
    std::optional<std::int32_t> squad_size;
    std::optional<std::string> friend_name;
    bool accepted = false;
    bool friend_request = false;
    engine::DateTime last_online_time;
};
BOOST_DESCRIBE_STRUCT(UserFriend, (VelkoBaseUserData), (user_id, friend_id, friend_lvl, friend_plvl, squad_id, squad_size,
    friend_name, accepted, friend_request, last_online_time))
void DescribeMarks(engine::serializer::Marks<UserFriend>& m);

}  // namespace HalvaneWebAPIShared::Dto

HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::UserFriend)
