// The player tables as they travel: one row per player and table, holding
// that table's content JSON as text.
//
//   GET <table path>   -> {"id":3,"data":"{...}","version":2,"updated_at":"...","hash":"..."}
//   POST <table path>     form fields "data", "hash", "version", "updated_at"
//
// VelkoBaseUserData is the envelope both sides read and write: the dev
// server writes its answers from it, the client's table records
// (Valdrenn::VelkoDatabaseObject) are built on it. Members in the order the
// answer carries them. The digest ("hash") is the lower-case hexadecimal MD5
// of the ROT13 form of the data text, or of "0" without data; the server
// fills it in answers and never stores it as content.
//
// Each table is one record type derived from the envelope whose table name
// (RecordMarks::tableName) is the server's table; TableName<T>() reads it.
#pragma once

#include "webapi/Dto/IDatabaseObject.h"
#include "webapi/Dto/RecordTables.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace HalvaneWebAPIShared::Dto {

struct VelkoBaseUserData : IDatabaseObject {
    std::int32_t Id = 0;              // "id": the row key; 0 before the first write
    std::optional<std::string> Data;  // "data": the content JSON text; none before the first write
    std::int32_t Version = 0;         // "version": 1 after the first write, one more per write
    engine::DateTime UpdatedAt;       // "updated_at": the server's time of the last write
    std::optional<std::string> Hash;  // "hash": the digest of Data
};
BOOST_DESCRIBE_STRUCT(VelkoBaseUserData, (IDatabaseObject), (Id, Data, Version, UpdatedAt, Hash))
void DescribeMarks(engine::serializer::Marks<VelkoBaseUserData>& m);

// The tables whose rows carry the envelope only.
#define HALVANE_WEBAPI_TABLE(Name)                                 \
    struct Name : VelkoBaseUserData {};                            \
    BOOST_DESCRIBE_STRUCT(Name, (VelkoBaseUserData), ())           \
    void DescribeMarks(engine::serializer::Marks<Name>& m);

HALVANE_WEBAPI_TABLE(UserData)         // "user_data"
HALVANE_WEBAPI_TABLE(UserMailbox)      // "user_mailbox"
HALVANE_WEBAPI_TABLE(UserQuestData)    // "user_quest_data"
HALVANE_WEBAPI_TABLE(UserGameEvent)    // "user_game_event"
HALVANE_WEBAPI_TABLE(UserCraft)        // "user_craft"
HALVANE_WEBAPI_TABLE(UserTalent)       // "user_talent"
HALVANE_WEBAPI_TABLE(UserInventory)    // "user_inventory"
HALVANE_WEBAPI_TABLE(UserDimension)    // "user_dimension"

#undef HALVANE_WEBAPI_TABLE

// The server table a table record stands for ("user_data" for UserData).
template <class T>
const std::string& TableName()
{
    return engine::serializer::RecordOf<T>().marks.tableName;
}

}  // namespace HalvaneWebAPIShared::Dto

HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::VelkoBaseUserData)
HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::UserData)
