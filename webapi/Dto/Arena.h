// The arena records: the player's arena row (table "user_arena"), one
// battle (table "arena_battle"), a battle's result as sent, and the
// opponent list.
//
// ArenaBattleData here is the shared record; the client's own arena battle
// record of the same short name is a different type.
#pragma once

#include "webapi/Dto/IDatabaseObject.h"
#include "webapi/Dto/RecordTables.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace HalvaneWebAPIShared::Dto {

struct UserArena : IDatabaseObject {
    std::int32_t id = 0;  // key
    std::int32_t user_id = 0;
    std::int32_t rating = 0;
    std::optional<std::string> battle_session;
    engine::DateTime updated_at;
};
BOOST_DESCRIBE_STRUCT(UserArena, (IDatabaseObject), (id, user_id, rating, battle_session, updated_at))
void DescribeMarks(engine::serializer::Marks<UserArena>& m);

struct ArenaBattle : IDatabaseObject {
    std::int32_t id = 0;  // key
    std::optional<std::string> battle_session;
    std::int32_t my_id = 0;
    std::int32_t opponent_id = 0;
    engine::DateTime updated_at;
};
BOOST_DESCRIBE_STRUCT(ArenaBattle, (IDatabaseObject), (id, battle_session, my_id, opponent_id, updated_at))
void DescribeMarks(engine::serializer::Marks<ArenaBattle>& m);

struct ArenaBattleData {
    std::optional<std::string> BattleSession;  // "battle_session"
    std::int32_t MyId = 0;                     // "my_id"
    std::int32_t OpponentId = 0;               // "opponent_id"
    bool Victory = false;                      // "victory"
};
BOOST_DESCRIBE_STRUCT(ArenaBattleData, (), (BattleSession, MyId, OpponentId, Victory))
void DescribeMarks(engine::serializer::Marks<ArenaBattleData>& m);

struct ArenaOpponentData {
    struct OpponentData {
        std::int32_t UserId = 0;          // "user_id"
        std::int32_t Rating = 0;          // "rating"
        std::optional<std::string> Name;  // "name"
        BOOST_DESCRIBE_CLASS(OpponentData, (), (UserId, Rating, Name), (), ())
    };

    std::optional<std::vector<OpponentData>> data;
    engine::DateTime refresh_time;
    std::optional<std::vector<std::int32_t>> attack_list;

    ArenaOpponentData() = default;
    ArenaOpponentData(std::optional<std::vector<OpponentData>> data, engine::DateTime refreshTime,
        std::optional<std::vector<std::int32_t>> attackList)
        : data(std::move(data)), refresh_time(refreshTime), attack_list(std::move(attackList))
    {
    }
};
BOOST_DESCRIBE_STRUCT(ArenaOpponentData, (), (data, refresh_time, attack_list))
void DescribeMarks(engine::serializer::Marks<ArenaOpponentData::OpponentData>& m);

}  // namespace HalvaneWebAPIShared::Dto

HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::UserArena)
HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::ArenaBattle)
HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::ArenaBattleData)
HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::ArenaOpponentData)
