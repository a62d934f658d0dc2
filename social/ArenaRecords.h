// The arena's server records besides the snapshots: the fight-history row as
// the history calls answer it ("v2/user/arena/history/defense/{id}",
// ".../attack/{id}"; server table "battle_arena_result") and the opponent
// list ("v2/user/arena/opponentV2"; server table "user_arena"). JSON names in
// DescribeMarks; a missing key leaves the member at its starting value.
#pragma once

#include "social/PlayerSnapshots.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

struct ArenaBattleResultDB {
    std::int32_t Id = 0;                   // "id", the key
    std::int32_t AttackerId = 0;           // "attacker_id"
    std::int32_t DefenderId = 0;           // "defender_id"
    bool Victory = false;                  // "victory": the attacker won
    std::int32_t AttackerRatingDelta = 0;  // "attacker_rating_delta", signed
    std::int32_t DefenderRatingDelta = 0;  // "defender_rating_delta", signed
    engine::DateTime CreatedAt;            // "created_at", server time
    std::optional<std::string> Name;       // "name": the player the row shows
};
BOOST_DESCRIBE_STRUCT(ArenaBattleResultDB, (),
    (Id, AttackerId, DefenderId, Victory, AttackerRatingDelta, DefenderRatingDelta, CreatedAt, Name))
void DescribeMarks(engine::serializer::Marks<ArenaBattleResultDB>& m);

// The player's current opponents, in the order the list shows them, with
// one attack mark each (0: not attacked yet).
struct UserArenaOpponentsDB {
    static constexpr const char* TableName = "user_arena";

    std::optional<std::vector<UserArenaDB>> Opponents;  // "data"
    engine::DateTime RefreshTime;                       // "refresh_time": the next free refresh (server time)
    std::optional<std::vector<std::int32_t>> AttackList;  // "attack_list"
    engine::DateTime RequestTime;                       // not serialised, never read
};
BOOST_DESCRIBE_STRUCT(UserArenaOpponentsDB, (), (Opponents, RefreshTime, AttackList, RequestTime))
void DescribeMarks(engine::serializer::Marks<UserArenaOpponentsDB>& m);

}  // namespace Valdrenn

// Type tables built once, in ArenaRecords.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ArenaBattleResultDB, Valdrenn::UserArenaOpponentsDB)
