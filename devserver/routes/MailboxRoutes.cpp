/*
 * Stores mails per player, lists the undelivered ones and hands each out once by flipping its
 * `delivered` flag, and builds the starter mail for new accounts. Rows are kept after a claim, so
 * the flag alone decides what ListMails and ClaimMails see. SendStarterMail writes inside its
 * caller's transaction, while ClaimMails and AddRemoteMail open their own.
 */
#include "devserver/routes/MailboxRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/UserDataRoutes.h"
#include "platform/serializer/JsonParse.h"

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace devserver::routes {

namespace {

// The index covers the list's filter on user_id and delivered, so claimed mails that pile up do
// not slow it.
constexpr const char* kMailboxSchema = R"sql(
CREATE TABLE IF NOT EXISTS user_remote_mail (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER NOT NULL,
    data TEXT NOT NULL,
    delivered INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS user_remote_mail_user ON user_remote_mail (user_id, delivered);
)sql";

using Json = nlohmann::ordered_json;

// The data stays a JSON string holding the entry's text; it is not parsed into the answer.
Json MailJson(std::int64_t id, const std::string& data)
{
    Json mail;
    mail["id"] = id;
    mail["data"] = data;
    return mail;
}

Response ListMails(DevServer& server, const Request& request)
{
    Json list = Json::array();
    for (const Database::Row& row : server.Db().Query(
             "SELECT id, data FROM user_remote_mail WHERE user_id = ?1 AND delivered = 0 ORDER BY id",
             {request.UserId})) {
        list.push_back(MailJson(AsInt(row[0]), AsText(row[1])));
    }
    return CompressAsAsked(Response::Json(list), request);
}

// The posted ids, or none when "data" is no JSON array of integers within
// the limit.
std::optional<std::vector<std::int64_t>> PostedIds(const Request& request)
{
    const std::optional<std::string> text = request.Param("data");
    if (!text) {
        return std::nullopt;
    }
    Json parsed;
    try {
        parsed = engine::serializer::ParseJsonText<Json>(*text);
    } catch (const engine::serializer::SerializerError&) {
        return std::nullopt;
    }
    if (!parsed.is_array() || parsed.size() > MaxClaimIds) {
        return std::nullopt;
    }
    std::vector<std::int64_t> ids;
    for (const Json& id : parsed) {
        if (!id.is_number_integer()) {
            return std::nullopt;
        }
        ids.push_back(id.get<std::int64_t>());
    }
    return ids;
}

// The select sees the updates made earlier in the same transaction, so for [7, 7] the second 7
// finds no undelivered row and is skipped. Ids that are unknown, claimed before or another
// player's are skipped the same way, without an error.
Response ClaimMails(DevServer& server, const Request& request)
{
    const std::optional<std::vector<std::int64_t>> ids = PostedIds(request);
    if (!ids) {
        return Response::Envelope(400, "data must be a JSON array of at most 1000 mail ids.");
    }
    Json claimed = Json::array();
    server.Db().Transaction([&](Database& db) {
        for (const std::int64_t id : *ids) {
            // Only the caller's own mails, each once.
            const auto rows = db.Query(
                "SELECT data FROM user_remote_mail WHERE id = ?1 AND user_id = ?2 AND delivered = 0", {id, request.UserId});
            if (rows.empty()) {
                continue;
            }
            db.Execute("UPDATE user_remote_mail SET delivered = 1 WHERE id = ?1 AND user_id = ?2", {id, request.UserId});
            claimed.push_back(MailJson(id, AsText(rows[0][0])));
        }
    });
    return Response::Json(claimed);
}

// A random item instance id, as the client draws them: 0 to 2^31 - 1.
std::int64_t NewItemInstanceId()
{
    // RAND_bytes returns 1 only on success. On failure the exception leaves SendStarterMail before
    // its INSERT, so no mail with a predictable id is stored.
    std::uint32_t raw = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&raw), sizeof raw) != 1)
        throw std::runtime_error("the random generator failed; no starter mail made");
    // Clearing the top bit keeps the id within a signed 32-bit integer: 0xFFFFFFFF becomes
    // 2147483647.
    return static_cast<std::int64_t>(raw & 0x7FFFFFFFu);
}

// One content of a mailbox entry: its kind and the reward's JSON text.
Json Content(int kind, const Json& reward)
{
    Json content;
    content["ct"] = kind;
    content["da"] = reward.dump();
    return content;
}

Json StarterItem(std::int64_t level, std::int64_t rarity)
{
    Json item;
    item["uid"] = NewItemInstanceId();
    item["item_id"] = kStarterMailItemId;
    item["ilvl"] = level;
    item["rarity"] = rarity;
    return item;
}

} // namespace

// Each call draws new instance ids, so two calls with the same time give different texts.
std::string StarterMail(std::chrono::system_clock::time_point now)
{
    // The client's content kinds: 3 an item, 4 a currency.
    Json gold;
    gold["val"] = kStarterMailGold;
    gold["type"] = 0;
    gold["coin"] = "Gold";
    Json entry;
    entry["name"] = kStarterMailName;
    entry["subName"] = "A gift from the wardens of the ferry";
    entry["re"] = false;
    entry["c"] = Json::array({Content(3, StarterItem(2, 1)), Content(3, StarterItem(3, 2)), Content(4, gold)});
    // The expiry counts from `now`: 24 * 7 = 168 hours later, as UTC text.
    entry["et"] = FormatIsoUtc(now + std::chrono::hours(24 * kStarterMailDays));
    entry["rt"] = 0;
    entry["seed"] = 0;
    return entry.dump();
}

// Opens no transaction, so that sign-in can store the account and its mail together.
std::int64_t SendStarterMail(Database& db, std::int64_t userId, std::chrono::system_clock::time_point now)
{
    db.Execute("INSERT INTO user_remote_mail (user_id, data, delivered, created_at) VALUES (?1, ?2, 0, ?3)",
        {userId, StarterMail(now), FormatIsoUtc(now)});
    return db.LastInsertRowId();
}

void RegisterMailboxRoutes(DevServer& server)
{
    server.Db().ExecuteScript(kMailboxSchema);
    server.Route("GET", kRemoteMailPath, [&server](const Request& r) { return ListMails(server, r); });
    server.Route("POST", kRemoteMailPath, [&server](const Request& r) { return ClaimMails(server, r); });
}

// The id is read within the inserting transaction, so it belongs to this row.
std::int64_t AddRemoteMail(DevServer& server, std::int64_t userId, const std::string& data)
{
    std::int64_t id = 0;
    server.Db().Transaction([&](Database& db) {
        db.Execute("INSERT INTO user_remote_mail (user_id, data, delivered, created_at) VALUES (?1, ?2, 0, ?3)",
            {userId, data, FormatIsoUtc(server.Now())});
        id = db.LastInsertRowId();
    });
    return id;
}

// Looks the mail up by id alone, whoever owns it.
bool RemoteMailDelivered(DevServer& server, std::int64_t mailId)
{
    const auto rows = server.Db().Query("SELECT delivered FROM user_remote_mail WHERE id = ?1", {mailId});
    return !rows.empty() && AsInt(rows[0][0]) != 0;
}

} // namespace devserver::routes
