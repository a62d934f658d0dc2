// The JSON names, keys and table names of the Dto records, and their type
// tables (instantiated here once; the headers declare them extern).
#include "webapi/Dto/Arena.h"
#include "webapi/Dto/Leaderboards.h"
#include "webapi/Dto/PatchInfo.h"
#include "webapi/Dto/Squad.h"
#include "webapi/Dto/Translation.h"
#include "webapi/Dto/UserFriend.h"
#include "webapi/Dto/VelkoBaseUserData.h"
#include "webapi/Dto/VersionDto.h"

namespace HalvaneWebAPIShared::Dto {

using engine::serializer::Marks;

// These overloads must stay in this namespace, where the headers declare them; defined elsewhere
// they would be different functions.
void DescribeMarks(Marks<PatchInfo>& m)
{
    m.Record().tableName = "game";
    // The index is the C++ member name given to BOOST_DESCRIBE, not the JSON name, so renaming a
    // member means changing this string as well.
    m["type"].PrimaryKey();
}

void DescribeMarks(Marks<VelkoBaseUserData>& m)
{
    // One chain sets both the JSON name and the key mark. The members here are capitalised while
    // the JSON names are lower case, so each one needs its own mapping.
    m["Id"].JsonProperty("id").PrimaryKey();
    m["Data"].JsonProperty("data");
    m["Version"].JsonProperty("version");
    m["UpdatedAt"].JsonProperty("updated_at");
    m["Hash"].JsonProperty("hash");
}

// This overload and the ones down to UserSquad set nothing but a table name.
void DescribeMarks(Marks<UserData>& m) { m.Record().tableName = "user_data"; }
void DescribeMarks(Marks<UserMailbox>& m) { m.Record().tableName = "user_mailbox"; }
void DescribeMarks(Marks<UserQuestData>& m) { m.Record().tableName = "user_quest_data"; }
void DescribeMarks(Marks<UserGameEvent>& m) { m.Record().tableName = "user_game_event"; }
void DescribeMarks(Marks<UserCraft>& m) { m.Record().tableName = "user_craft"; }
void DescribeMarks(Marks<UserTalent>& m) { m.Record().tableName = "user_talent"; }
void DescribeMarks(Marks<UserInventory>& m) { m.Record().tableName = "user_inventory"; }
void DescribeMarks(Marks<UserDimension>& m) { m.Record().tableName = "user_dimension"; }
// The table name is plural although the record name is singular; it cannot be derived from the
// type name.
void DescribeMarks(Marks<UserFriend>& m) { m.Record().tableName = "user_friends"; }
void DescribeMarks(Marks<UserSquad>& m) { m.Record().tableName = "user_squad"; }

void DescribeMarks(Marks<Squad>& m)
{
    m.Record().tableName = "squad";
    m["id"].PrimaryKey();
    // The one member of this record that is renamed: squad_names travels as "names".
    m["squad_names"].JsonProperty("names");
}

// No table name and no key are set for this nested record, only the short JSON names.
void DescribeMarks(Marks<Squad::SquadData>& m)
{
    m["Progression"].JsonProperty("pr");
    m["Emblem"].JsonProperty("emb");
}

// The JSON names mix abbreviations with full words, so they have to be copied exactly. "spu" and
// "spu_a" differ only in the suffix but carry two separate members.
void DescribeMarks(Marks<Squad::SquadMember>& m)
{
    m["UserId"].JsonProperty("user_id");
    m["PlayerName"].JsonProperty("player_name");
    m["Level"].JsonProperty("lvl");
    m["ParagonLevel"].JsonProperty("plvl");
    m["SlayerPassSeason"].JsonProperty("sps");
    m["SlayerPassUnlocked"].JsonProperty("spu");
    m["SlayerPassUnlockedAnyTime"].JsonProperty("spu_a");
    m["LastOnlineTime"].JsonProperty("last_online_time");
}

void DescribeMarks(Marks<UserArena>& m)
{
    m.Record().tableName = "user_arena";
    // The described members already have their JSON spelling, such as user_id and battle_session,
    // so only the key needs a mark.
    m["id"].PrimaryKey();
}

void DescribeMarks(Marks<ArenaBattle>& m)
{
    m.Record().tableName = "arena_battle";
    m["id"].PrimaryKey();
}

// Unlike ArenaBattle above, this record has no table name and no key. An OpponentId of 7 is
// written as "opponent_id": 7.
void DescribeMarks(Marks<ArenaBattleData>& m)
{
    m["BattleSession"].JsonProperty("battle_session");
    m["MyId"].JsonProperty("my_id");
    m["OpponentId"].JsonProperty("opponent_id");
    m["Victory"].JsonProperty("victory");
}

// Only the nested entry needs renaming; the enclosing ArenaOpponentData already names its members
// data, refresh_time and attack_list.
void DescribeMarks(Marks<ArenaOpponentData::OpponentData>& m)
{
    m["UserId"].JsonProperty("user_id");
    m["Rating"].JsonProperty("rating");
    m["Name"].JsonProperty("name");
}

void DescribeMarks(Marks<UserDimensionLeaderboard>& m)
{
    m.Record().tableName = "user_dimension_leaderboard";
    m["id"].PrimaryKey();
}

void DescribeMarks(Marks<UserTranslate>& m)
{
    m.Record().tableName = "user_translate";
    m["id"].PrimaryKey();
}

void DescribeMarks(Marks<UserTranslateVote>& m)
{
    m.Record().tableName = "user_translate_vote";
    m["id"].PrimaryKey();
}

void DescribeMarks(Marks<VersionDto>& m)
{
    m.Record().tableName = "versions";
    // The key is the type, as in PatchInfo, but here the member is capitalised and so needs a JSON
    // name too.
    m["Type"].JsonProperty("type").PrimaryKey();
    m["Version"].JsonProperty("version");
    m["UpdatedAt"].JsonProperty("updated_at");
}

}  // namespace HalvaneWebAPIShared::Dto

// Each line defines TypeOf and RecordOf for one record, matching the extern declarations in its
// header. A record declared extern but not listed here would fail to link where its tables are
// used, and instantiating it in a second unit as well would break the one-definition rule. The
// lines stand outside the Dto namespace because an explicit instantiation must sit in a namespace
// that encloses the template, here the global one.
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::PatchInfo)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::VelkoBaseUserData)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::UserData)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::UserFriend)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::Squad)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::Squad::SquadMember)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::UserSquad)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::UserArena)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::ArenaBattle)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::ArenaBattleData)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::ArenaOpponentData)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::UserDimensionLeaderboard)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::GameLeaderboard)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::UserTranslate)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::UserTranslateVote)
HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::VersionDto)
