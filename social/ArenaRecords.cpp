// The type tables and JSON names of the records in ArenaRecords.h.
#include "social/ArenaRecords.h"

VALDRENN_RECORD_TABLES(Valdrenn::ArenaBattleResultDB, Valdrenn::UserArenaOpponentsDB)

namespace Valdrenn {

// The bracketed names must match the members listed in BOOST_DESCRIBE_STRUCT, so renaming a member
// means changing it here as well, while the JSON key stays as the server sends it.
void DescribeMarks(engine::serializer::Marks<ArenaBattleResultDB>& m)
{
    m["Id"].JsonProperty("id");
    m["AttackerId"].JsonProperty("attacker_id");
    m["DefenderId"].JsonProperty("defender_id");
    m["Victory"].JsonProperty("victory");
    m["AttackerRatingDelta"].JsonProperty("attacker_rating_delta");
    m["DefenderRatingDelta"].JsonProperty("defender_rating_delta");
    m["CreatedAt"].JsonProperty("created_at");
    m["Name"].JsonProperty("name");
}

void DescribeMarks(engine::serializer::Marks<UserArenaOpponentsDB>& m)
{
    // The list arrives under the key "data", not under the member's name.
    m["Opponents"].JsonProperty("data");
    m["RefreshTime"].JsonProperty("refresh_time");
    m["AttackList"].JsonProperty("attack_list");
    m["RequestTime"].JsonIgnore();
}

}  // namespace Valdrenn
