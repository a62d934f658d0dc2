// Leaderboard records: the player's dimension leaderboard row (table
// "user_dimension_leaderboard") and one entry of a game leaderboard, whose
// JSON names are its member names.
#pragma once

#include "webapi/Dto/IDatabaseObject.h"
#include "webapi/Dto/RecordTables.h"

#include <cstdint>
#include <optional>
#include <string>

namespace HalvaneWebAPIShared::Dto {

struct UserDimensionLeaderboard : IDatabaseObject {
    std::int32_t id = 0;  // key
    std::int32_t user_id = 0;
    std::optional<std::string> data;
};
BOOST_DESCRIBE_STRUCT(UserDimensionLeaderboard, (IDatabaseObject), (id, user_id, data))
void DescribeMarks(engine::serializer::Marks<UserDimensionLeaderboard>& m);

struct GameLeaderboard {
    std::int32_t UserId = 0;
    std::optional<std::string> Name;
    std::optional<std::string> Data;
    std::int32_t Place = 0;
};
BOOST_DESCRIBE_STRUCT(GameLeaderboard, (), (UserId, Name, Data, Place))

}  // namespace HalvaneWebAPIShared::Dto

HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::UserDimensionLeaderboard)
HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::GameLeaderboard)
