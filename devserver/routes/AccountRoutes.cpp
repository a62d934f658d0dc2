/*
 * Answers the account-linking and news requests from two kinds of rows: provider ids kept in
 * columns of the "user" table, and one news text for each platform. A link request is first
 * reduced to a column and a subject, then checked and written inside one transaction, so the
 * ownership check and the update see the same state. Refused links share one answer shape with
 * successful ones, so the client reads "Succeed" and not the status. Registration must run first,
 * because it creates the news table that the other functions read and write.
 */
#include "devserver/routes/AccountRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/LoginRoutes.h"
#include "devserver/routes/Params.h"
#include "platform/services/DevProviderCredentials.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace devserver::routes {

namespace {

constexpr const char* kNewsSchema = R"sql(
CREATE TABLE IF NOT EXISTS news (
    platform TEXT PRIMARY KEY,
    text TEXT NOT NULL
);
)sql";

struct Link {
    // SQL parameters can stand for values but not for column names, so this is joined into the
    // statement text. It must stay one of the literals in VerifiedLink and must not come from the
    // request.
    const char* column;  // fixed column name
    std::string subject;
};

// The verified provider account of the form; none when it does not verify.
std::optional<Link> VerifiedLink(const Request& request)
{
    using engine::services::DevProviderTokenSubject;
    const std::string type = request.Param("login_type").value_or(std::string());
    const std::string data = request.Param("data").value_or(std::string());
    if (data.empty() || data.size() > kMaxToken)
        return std::nullopt;
    if (type == "Guest")
        return Link{"guest_id", data};
    if (type == "Google" || type == "GameCenter" || type == "Apple") {
        const char* provider = type == "Google" ? "google" : type == "Apple" ? "apple" : "gamecenter";
        const std::optional<std::string> subject = DevProviderTokenSubject(data, provider);
        if (!subject)
            return std::nullopt;
        return Link{type == "Google" ? "google_id" : type == "Apple" ? "apple_id" : "gc_id", *subject};
    }
    if (type == "Facebook") {
        // An optional without a value compares unequal to any string, so a token that yields no
        // subject is refused by the same test as one naming another user.
        if (DevProviderTokenSubject(request.Param("fb_token").value_or(std::string()), "facebook") != data)
            return std::nullopt;
        return Link{"fb_id", data};
    }
    return std::nullopt;
}

Response Answer(const std::string& accountId, bool succeed)
{
    nlohmann::ordered_json body;
    body["AccountId"] = accountId;
    body["Succeed"] = succeed;
    return Response::Json(body);
}

Response LinkAccount(DevServer& server, const Request& request)
{
    const std::optional<Link> link = VerifiedLink(request);
    if (!link)
        return Answer("", false);
    bool linked = false;
    server.Db().Transaction([&](Database& tx) {
        const std::string column(link->column);
        const auto owner = tx.Query("SELECT id FROM \"user\" WHERE " + column + " = ?1", {link->subject});
        if (!owner.empty()) {
            // Linking an id the caller already holds succeeds without a write, so a repeated
            // request gets the same answer as the first.
            linked = AsInt(owner.front()[0]) == request.UserId;
            return;
        }
        const auto mine = tx.Query("SELECT " + column + " FROM \"user\" WHERE id = ?1", {request.UserId});
        // For example, a caller whose google_id is "A" and who now sends "B" ends here: linked
        // stays false and "A" is kept.
        if (mine.empty() || !AsText(mine.front()[0]).empty())
            return;  // no account, or another id of this provider linked already
        tx.Execute("UPDATE \"user\" SET " + column + " = ?1, updated_at = ?2 WHERE id = ?3",
            {link->subject, FormatIsoUtc(server.Now()), request.UserId});
        linked = true;
    });
    return linked ? Answer(link->subject, true) : Answer("", false);
}

Response News(DevServer& server, const Request& request)
{
    const std::string platform = request.Param("platform").value_or(std::string());
    const auto rows = server.Db().Query("SELECT text FROM news WHERE platform = ?1", {platform});
    if (rows.empty())
        return Response::Envelope(404, "No news for this platform.");
    nlohmann::ordered_json body;
    body["data"] = AsText(rows.front()[0]);
    return Response::Json(body);
}

} // namespace

void RegisterAccountRoutes(DevServer& server)
{
    server.Db().ExecuteScript(kNewsSchema);
    // OR IGNORE keeps a text already stored for "android", so running this again on the same
    // database does not undo an earlier SetNews.
    server.Db().Execute("INSERT OR IGNORE INTO news (platform, text) VALUES (?1, ?2)", {std::string("android"), std::string(kBuiltInNews)});
    server.Route("POST", "v2/user/link_account", [&server](const Request& r) { return LinkAccount(server, r); });
    server.Route("GET", "v2/game/news", [&server](const Request& r) { return News(server, r); });
}

void SetNews(DevServer& server, const std::string& platform, const std::string& text)
{
    server.Db().Execute("INSERT INTO news (platform, text) VALUES (?1, ?2) "
                        "ON CONFLICT(platform) DO UPDATE SET text = excluded.text",
        {platform, text});
}

void ClearNews(DevServer& server, const std::string& platform)
{
    server.Db().Execute("DELETE FROM news WHERE platform = ?1", {platform});
}

} // namespace devserver::routes
