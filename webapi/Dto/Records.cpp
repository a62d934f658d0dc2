// The JSON names and table names of the Dto records, and their type tables
// (instantiated here once; the headers declare them extern).
#include "webapi/Dto/PatchInfo.h"
#include "webapi/Dto/VelkoBaseUserData.h"

namespace HalvaneWebAPIShared::Dto {

void DescribeMarks(engine::serializer::Marks<PatchInfo>& m)
{
    m.Record().tableName = "game";
}

void DescribeMarks(engine::serializer::Marks<VelkoBaseUserData>& m)
{
    m["Id"].JsonProperty("id");
    m["Data"].JsonProperty("data");
    m["Version"].JsonProperty("version");
    m["UpdatedAt"].JsonProperty("updated_at");
    m["Hash"].JsonProperty("hash");
}

void DescribeMarks(engine::serializer::Marks<UserData>& m) { m.Record().tableName = "user_data"; }
void DescribeMarks(engine::serializer::Marks<UserMailbox>& m) { m.Record().tableName = "user_mailbox"; }
void DescribeMarks(engine::serializer::Marks<UserQuestData>& m) { m.Record().tableName = "user_quest_data"; }
void DescribeMarks(engine::serializer::Marks<UserGameEvent>& m) { m.Record().tableName = "user_game_event"; }
void DescribeMarks(engine::serializer::Marks<UserCraft>& m) { m.Record().tableName = "user_craft"; }
void DescribeMarks(engine::serializer::Marks<UserTalent>& m) { m.Record().tableName = "user_talent"; }
void DescribeMarks(engine::serializer::Marks<UserInventory>& m) { m.Record().tableName = "user_inventory"; }
void DescribeMarks(engine::serializer::Marks<UserDimension>& m) { m.Record().tableName = "user_dimension"; }

}  // namespace HalvaneWebAPIShared::Dto

template const engine::serializer::TypeOps& engine::serializer::TypeOf<HalvaneWebAPIShared::Dto::PatchInfo>();
template const engine::serializer::RecordInfo& engine::serializer::RecordOf<HalvaneWebAPIShared::Dto::PatchInfo>();
template const engine::serializer::TypeOps& engine::serializer::TypeOf<HalvaneWebAPIShared::Dto::VelkoBaseUserData>();
template const engine::serializer::RecordInfo& engine::serializer::RecordOf<HalvaneWebAPIShared::Dto::VelkoBaseUserData>();
template const engine::serializer::TypeOps& engine::serializer::TypeOf<HalvaneWebAPIShared::Dto::UserData>();
template const engine::serializer::RecordInfo& engine::serializer::RecordOf<HalvaneWebAPIShared::Dto::UserData>();
