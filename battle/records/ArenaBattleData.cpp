/*
 * Provides the record tables of ArenaBattleData and maps each member, looked up by its exact C++
 * name, to its JSON key, so renaming a member means changing its mark here too.
 */
#include "battle/records/ArenaBattleData.h"

VALDRENN_RECORD_TABLES(Valdrenn::ArenaBattleData)

namespace Valdrenn {

void DescribeMarks(engine::serializer::Marks<ArenaBattleData>& m)
{
    m["BattleSession"].JsonProperty("battle_session");
    m["MyId"].JsonProperty("my_id");
    m["OpponentId"].JsonProperty("opponent_id");
    m["Victory"].JsonProperty("victory");
    m["MyNewRating"].JsonProperty("my_new_rating");
    m["OpponentNewRating"].JsonProperty("opponent_new_rating");
    m["MyOldRating"].JsonProperty("my_old_rating");
    m["OpponentOldRating"].JsonProperty("opponent_old_rating");
}

}  // namespace Valdrenn
