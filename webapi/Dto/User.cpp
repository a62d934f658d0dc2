// The JSON names, key and table of User, and its type tables.
#include "webapi/Dto/User.h"

namespace HalvaneWebAPIShared::Dto {

void DescribeMarks(engine::serializer::Marks<User>& m)
{
    m.Record().tableName = "user";
    m["id"].PrimaryKey();
    m["Token"].JsonProperty("token");
    m["FetchedServerTime"].JsonProperty("server_time");
    m["LastLoginDate"].JsonProperty("last_login_date");
    m["ReceiptCount"].JsonProperty("receipts");
    m["Type"].JsonProperty("type");
}

}  // namespace HalvaneWebAPIShared::Dto

HALVANE_WEBAPI_RECORD_TABLES(HalvaneWebAPIShared::Dto::User)
