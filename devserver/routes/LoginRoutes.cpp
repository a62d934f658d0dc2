/*
 * Turns a sign-in form into an account, a session and the user record sent back, and changes the
 * player's name. LoginPlatform checks the form, lets IdentityOf pick the account column and
 * subject without touching the database, then finds or creates the row in one transaction. A
 * session is issued only when that transaction left a user behind. SetName works on the session's
 * user id and leaves the naming rules to ChangePlayerName. Both handlers read accounts through
 * LoadUser and answer through AnswerUser.
 */
#include "devserver/routes/LoginRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/MailboxRoutes.h"
#include "devserver/routes/Params.h"
#include "devserver/routes/PlayerNames.h"
#include "platform/engine/ui/Controls.h"
#include "platform/services/DevProviderCredentials.h"
#include "platform/serializer/Json.h"
#include "webapi/Dto/User.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <string_view>
#include <variant>

namespace devserver::routes {

namespace {

using HalvaneWebAPIShared::Dto::User;

// The provider ids are UNIQUE but may be NULL, and SQLite lets many rows hold NULL in a UNIQUE
// column, so an account with only a guest_id does not collide with others lacking a google_id. The
// device columns have no such constraint: one device may be linked to several accounts.
constexpr const char* kLoginSchema = R"sql(
CREATE TABLE IF NOT EXISTS "user" (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    platform TEXT,
    google_id TEXT UNIQUE,
    gc_id TEXT UNIQUE,
    apple_id TEXT UNIQUE,
    fb_id TEXT UNIQUE,
    guest_id TEXT UNIQUE,
    apple_device TEXT,
    fb_device TEXT,
    name TEXT,
    role TEXT NOT NULL,
    version INTEGER,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    last_login TEXT
);
)sql";

// LoadUser reads these by position, so a column added or moved here must be matched by its row
// indexes. The two device columns are left out and so never reach the answer.
constexpr const char* kColumns =
    "id, platform, google_id, gc_id, apple_id, fb_id, guest_id, name, role, version, created_at, updated_at, last_login";

struct FieldLimit {
    std::string_view name;
    std::size_t limit;
};
constexpr std::array kLimits{
    FieldLimit{"udid", kMaxUdid}, FieldLimit{"token", kMaxToken}, FieldLimit{"fb_token", kMaxToken},
};

// A field not listed in kLimits, including one the server does not know, gets kMaxField.
std::size_t LimitOf(std::string_view field)
{
    for (const FieldLimit& limit : kLimits)
        if (limit.name == field)
            return limit.limit;
    return kMaxField;
}

// A NULL column becomes nullopt, which keeps "not set" distinct from an empty string.
std::optional<std::string> Text(const Database::Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return std::nullopt;
}

// NULL or text that does not parse gives a default DateTime, as for last_login of an account just
// inserted.
engine::DateTime DateOf(const Database::Value& value)
{
    const std::optional<std::string> text = Text(value);
    return text ? engine::DateTime::TryParse(*text).value_or(engine::DateTime()) : engine::DateTime();
}

std::optional<User> LoadUser(Database& db, std::string_view column, const Database::Value& key)
{
    // `column` is one of this file's fixed column names, never request input.
    const auto rows = db.Query(std::string("SELECT ") + kColumns + " FROM \"user\" WHERE " + std::string(column) + " = ?1", {key});
    if (rows.empty())
        return std::nullopt;
    const Database::Row& row = rows.front();
    User user;
    user.id = static_cast<std::int32_t>(AsInt(row[0]));
    user.platform = Text(row[1]);
    user.google_id = Text(row[2]);
    user.gc_id = Text(row[3]);
    user.apple_id = Text(row[4]);
    user.fb_id = Text(row[5]);
    user.guest_id = Text(row[6]);
    user.name = Text(row[7]);
    user.role = Text(row[8]);
    // The version column is NULL until a sign-in has sent a usable version; the member then stays
    // unset instead of becoming 0.
    if (std::holds_alternative<std::int64_t>(row[9]))
        user.version = static_cast<std::int32_t>(AsInt(row[9]));
    user.created_at = DateOf(row[10]);
    user.updated_at = DateOf(row[11]);
    user.LastLoginDate = DateOf(row[12]);
    return user;
}

Response Refused() { return Response::Envelope(401, "Invalid login"); }

// Works on a copy, so the time stamp does not touch the caller's record. Session and token appear
// only if the caller set them before, which LoginPlatform does and SetName does not.
Response AnswerUser(DevServer& server, const User& user)
{
    User answer = user;
    answer.FetchedServerTime = engine::DateTime::TryParse(FormatIsoUtc(server.Now())).value_or(engine::DateTime());
    engine::serializer::JsonOptions options;
    options.fullDateFraction = true;
    return Response::Json(engine::serializer::ToJson(answer, options));
}

// Which provider column names the account, and the subject to look up.
struct Identity {
    std::string column;  // fixed column name
    std::string subject;
    std::string deviceColumn; // set for providers with a quick sign-in
};

// The account's identity from the form, or the refusal to answer.
std::variant<Identity, Response> IdentityOf(const Request& request, std::string_view type, const std::string& udid)
{
    const auto param = [&request](std::string_view key) { return request.Param(key).value_or(std::string()); };
    // The device id itself is the subject here, so whoever sends the same udid reaches the same
    // guest account.
    if (type == "Guest")
        return Identity{"guest_id", udid, {}};
    if (type == "Google" || type == "GameCenter") {
        const bool google = type == "Google";
        const auto subject = engine::services::DevProviderTokenSubject(param("token"), google ? "google" : "gamecenter");
        if (!subject)
            return Refused();
        return Identity{google ? "google_id" : "gc_id", *subject, {}};
    }
    if (type == "Apple") {
        const std::string appleUser = param("apple_user");
        // An empty user is refused before the quick path, which would otherwise look up an account
        // by an empty subject.
        if (appleUser.empty())
            return Refused();
        // The quick path needs the token field to be absent. A form that sends both the flag and a
        // token goes through the token check below, so a bad token is not passed over.
        if (param("apple_user_quick") == "true" && !request.Param("token"))
            return Identity{"apple_id", appleUser, "apple_device"};
        // The subject is an optional: a token that yields none compares unequal to any string, so
        // this one test refuses both a bad token and another user's token.
        if (engine::services::DevProviderTokenSubject(param("token"), "apple") != appleUser)
            return Refused();
        return Identity{"apple_id", appleUser, {}};
    }
    if (type == "Facebook") {
        const std::string fbUser = param("fb_user_id");
        if (fbUser.empty())
            return Refused();
        if (param("login_only") == "1" && !request.Param("fb_token"))
            return Identity{"fb_id", fbUser, "fb_device"};
        if (engine::services::DevProviderTokenSubject(param("fb_token"), "facebook") != fbUser)
            return Refused();
        return Identity{"fb_id", fbUser, {}};
    }
    return Refused(); // Editor
}

Response LoginPlatform(DevServer& server, const Request& request)
{
    // Sizes are counted in bytes and checked before anything else, so an oversized form never
    // reaches the token check or the database.
    for (const auto& [key, value] : request.Form)
        if (value.size() > LimitOf(key))
            return Response::Envelope(400, "The field \"" + key + "\" is longer than " + std::to_string(LimitOf(key)) + " bytes.");
    const std::optional<std::string> udid = request.Param("udid");
    if (!udid || udid->empty())
        return Response::Envelope(400, "udid is required.");
    const std::string type = request.Param("login_type").value_or(std::string());
    // "Editor" is listed so that it passes this check and ends in IdentityOf's 401, while a type
    // not in the list gets 400.
    static constexpr std::array<std::string_view, 6> kTypes{"Google", "Guest", "Editor", "GameCenter", "Apple", "Facebook"};
    if (std::find(kTypes.begin(), kTypes.end(), type) == kTypes.end())
        return Response::Envelope(400, "Unknown login_type.");

    auto identity = IdentityOf(request, type, *udid);
    if (auto* refusal = std::get_if<Response>(&identity))
        return *refusal;
    const Identity& who = std::get<Identity>(identity);

    Database& db = server.Db();
    std::optional<User> user;
    const std::string now = FormatIsoUtc(server.Now());
    // Lookup, creation, starter mail and updates share one transaction. The early returns below
    // come before any write and leave `user` empty, which becomes the 401 after it.
    db.Transaction([&](Database& tx) {
        if (!who.deviceColumn.empty()) {
            // Quick sign-in: only the device that linked the provider.
            const auto rows = tx.Query("SELECT " + who.deviceColumn + " FROM \"user\" WHERE " + who.column + " = ?1", {who.subject});
            if (rows.empty() || AsText(rows.front()[0]) != *udid)
                return;
        }
        user = LoadUser(tx, who.column, who.subject);
        if (!user) {
            // A quick sign-in may only find an account, never create one.
            if (!who.deviceColumn.empty())
                return;
            // Only the one provider column is filled. The column name is spliced into the SQL,
            // which is acceptable because IdentityOf takes it from fixed literals; the request's
            // values are bound.
            tx.Execute("INSERT INTO \"user\" (" + who.column + ", platform, role, created_at, updated_at) VALUES (?1, ?2, 'Member', ?3, ?3)",
                {who.subject, request.Param("platform").value_or(std::string()), now});
            // Read back by row id, so a new account takes the same path as an existing one. The
            // starter mail is sent only in this branch, thus once per account.
            user = LoadUser(tx, "id", tx.LastInsertRowId());
            if (user)
                SendStarterMail(tx, user->id, server.Now());
        }
        // A sign-in with a token moves the link to the current device: after device A and then
        // device B sign in with a token, only B can use the quick path.
        if (type == "Apple" || type == "Facebook") {
            tx.Execute("UPDATE \"user\" SET " + std::string(type == "Apple" ? "apple_device" : "fb_device") + " = ?1 WHERE id = ?2",
                {*udid, std::int64_t{user->id}});
        }
        // The User record holds a 32-bit version, so a value such as -1 or 2147483648 is dropped.
        // NULL is then bound and COALESCE keeps the stored version.
        std::optional<std::int64_t> version = request.Param("version") ? ParseInt(*request.Param("version")) : std::nullopt;
        if (version && (*version < 0 || *version > INT32_MAX))
            version.reset();
        // `user` was loaded before this update, so the answer carries the last_login and version
        // from before this sign-in.
        tx.Execute("UPDATE \"user\" SET last_login = ?1, version = COALESCE(?2, version) WHERE id = ?3",
            {now, version ? Database::Value(*version) : Database::Value(nullptr), std::int64_t{user->id}});
    });
    if (!user)
        return Refused();
    const SessionTicket ticket = server.IssueSession(user->id);
    user->session = ticket.Session;
    user->Token = ticket.Token;
    return AnswerUser(server, *user);
}

// Checks for the account first, so a session whose account is gone gets 404 and not a message
// about the name. A missing displayName is treated as an empty name.
Response SetName(DevServer& server, const Request& request)
{
    const std::string name = request.Param("displayName").value_or(std::string());
    Database& db = server.Db();
    if (!LoadUser(db, "id", request.UserId))
        return Response::Envelope(404, "No account for this session.");
    switch (ChangePlayerName(db, request.UserId, name, FormatIsoUtc(server.Now()))) {
    case NameChange::Stored:
        break;
    case NameChange::Invalid:
        return Response::Envelope(400, "The name must be 3 to " + std::to_string(kMaxName)
            + " letters or digits, must not start with a digit and must not be \"guest\".");
    case NameChange::Reserved:
        return Response::Envelope(400, "Names of the form \"Player\" and digits are kept for players without a name.");
    case NameChange::Taken:
        return Response::Envelope(400, "The name is already taken; choose another.");
    }
    // Loaded again because the name and possibly other columns have changed since the first read.
    const std::optional<User> user = LoadUser(db, "id", request.UserId);
    if (!user)
        return Response::Envelope(404, "No account for this session.");
    return AnswerUser(server, *user);
}

} // namespace

// Length is counted in code points, not bytes. The size test comes first, so front() is never
// called on an empty list.
bool IsValidUserName(const std::string& name)
{
    const std::vector<char32_t> chars = engine::ui::DecodeUtf8(name);
    if (chars.size() < 3 || chars.size() > kMaxName || engine::ui::IsDecimalDigit(chars.front()))
        return false;
    for (char32_t c : chars)
        if (!engine::ui::IsLetter(c) && !engine::ui::IsDecimalDigit(c))
            return false;
    // Lowering byte by byte is enough to compare with an ASCII word: "GuEsT" is refused. The
    // unsigned char parameter matters, since tolower is undefined for negative values, which bytes
    // of non-ASCII letters can be.
    std::string lowered = name;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered != "guest";
}

// guest_id is UNIQUE, so there is at most one row.
std::optional<std::int64_t> GuestAccountOf(DevServer& server, const std::string& udid)
{
    const auto rows = server.Db().Query("SELECT id FROM \"user\" WHERE guest_id = ?1", {udid});
    if (rows.empty())
        return std::nullopt;
    return AsInt(rows.front()[0]);
}

// The table is created before the routes that use it. Sign-in is Public because the caller has no
// session yet; the name path keeps the default options, as SetName relies on request.UserId.
void RegisterLoginRoutes(DevServer& server)
{
    server.Db().ExecuteScript(kLoginSchema);
    server.Route("POST", "login_platform", [&server](const Request& request) { return LoginPlatform(server, request); },
        RouteOptions{Access::Public, Compression::None});
    server.Route("POST", "v2/user/name", [&server](const Request& request) { return SetName(server, request); });
}

} // namespace devserver::routes
