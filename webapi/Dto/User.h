// User: the signed-in account, the answer of "login_platform" and
// "v2/user/name" (server table "user", keyed by id). The members after
// `session` are filled by the server for the answer only and never stored.
// Every member defaults to none, 0 or false.
#pragma once

#include "webapi/Dto/IDatabaseObject.h"
#include "webapi/Dto/RecordTables.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace HalvaneWebAPIShared::Dto {

struct User : IDatabaseObject {
    std::int32_t id = 0;                  // "id", key
    std::optional<std::string> platform;  // "platform"
    std::optional<std::string> google_id; // linked providers; none or empty when not linked
    std::optional<std::string> gc_id;
    std::optional<std::string> apple_id;
    std::optional<std::string> fb_id;
    std::optional<std::string> guest_id;  // the device id of the guest sign-in
    std::optional<std::string> email;
    std::optional<std::string> name;      // none until the player chooses one
    std::optional<std::string> role;      // a UserRole member name
    std::optional<std::int32_t> version;
    std::optional<std::string> ip_address;
    engine::DateTime created_at;
    engine::DateTime updated_at;
    std::optional<std::string> session;   // "session": sent back as "ssid"
    // Answer only.
    std::optional<std::string> Token;     // "token": the bearer token
    engine::DateTime FetchedServerTime;   // "server_time"
    engine::DateTime LastLoginDate;       // "last_login_date"
    std::int32_t ReceiptCount = 0;        // "receipts"
    std::optional<std::string> Type;      // "type"
};
BOOST_DESCRIBE_STRUCT(User, (IDatabaseObject),
    (id, platform, google_id, gc_id, apple_id, fb_id, guest_id, email, name, role, version, ip_address, created_at,
        updated_at, session, Token, FetchedServerTime, LastLoginDate, ReceiptCount, Type))
void DescribeMarks(engine::serializer::Marks<User>& m);

}  // namespace HalvaneWebAPIShared::Dto

HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::User)
