// ArenaBattleData: an arena battle's result as the client sends it at the
// end of the fight and the server answers it with both players' ratings.
// JSON names in DescribeMarks; every member is written, defaults included.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Valdrenn {

struct ArenaBattleData {
    std::optional<std::string> BattleSession;  // "battle_session"
    std::int32_t MyId = 0;                     // "my_id"
    std::int32_t OpponentId = 0;               // "opponent_id"
    bool Victory = false;                      // "victory"
    std::int32_t MyNewRating = 0;              // "my_new_rating"
    std::int32_t OpponentNewRating = 0;        // "opponent_new_rating"
    std::int32_t MyOldRating = 0;              // "my_old_rating"
    std::int32_t OpponentOldRating = 0;        // "opponent_old_rating"
};
BOOST_DESCRIBE_STRUCT(ArenaBattleData, (),
    (BattleSession, MyId, OpponentId, Victory, MyNewRating, OpponentNewRating, MyOldRating, OpponentOldRating))
void DescribeMarks(engine::serializer::Marks<ArenaBattleData>& m);

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::ArenaBattleData)
