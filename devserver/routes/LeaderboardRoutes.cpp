#include "devserver/routes/LeaderboardRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/Params.h"
#include "devserver/routes/UserDataRoutes.h"

#include <nlohmann/json.hpp>

#include <string>

namespace devserver::routes {

namespace {

constexpr const char* kLeaderboardSchema = R"sql(
CREATE TABLE IF NOT EXISTS leaderboard (
    kind TEXT NOT NULL,
    user_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    rating REAL NOT NULL,
    PRIMARY KEY (kind, user_id)
);
)sql";

// Rows of one kind, best first (ties by user id), with their places; the
// queries are joined at compile time.
#define VALDRENN_RANKED_ROWS \
    "SELECT rowid, user_id, name, rating, place FROM (" \
    " SELECT rowid, user_id, name, rating," \
    " ROW_NUMBER() OVER (ORDER BY rating DESC, user_id ASC) AS place" \
    " FROM leaderboard WHERE kind = ?1)"
constexpr const char* kTopRows = VALDRENN_RANKED_ROWS " WHERE place <= 3 ORDER BY place";
constexpr const char* kOwnRow = VALDRENN_RANKED_ROWS " WHERE user_id = ?2";
#undef VALDRENN_RANKED_ROWS

nlohmann::ordered_json Entry(const Database::Row& row)
{
    nlohmann::ordered_json entry;
    entry["id"] = std::get<std::int64_t>(row[0]);
    entry["user_id"] = std::get<std::int64_t>(row[1]);
    entry["name"] = std::get<std::string>(row[2]);
    entry["names"] = nlohmann::ordered_json::array({std::get<std::string>(row[2])});
    entry["data"] = std::get<double>(row[3]);
    entry["place"] = std::get<std::int64_t>(row[4]);
    return entry;
}

Response Top3(DevServer& server, const Request& request)
{
    nlohmann::ordered_json top = nlohmann::ordered_json::array();
    for (const Database::Row& kindRow : server.Db().Query("SELECT DISTINCT kind FROM leaderboard ORDER BY kind", {})) {
        const std::string kind = std::get<std::string>(kindRow[0]);
        nlohmann::ordered_json board;
        board["type"] = kind;
        board["ent"] = nlohmann::ordered_json::array();
        for (const Database::Row& row :
            server.Db().Query(kTopRows, {kind})) {
            board["ent"].push_back(Entry(row));
        }
        const std::vector<Database::Row> me =
            server.Db().Query(kOwnRow, {kind, request.UserId});
        board["me"] = me.empty() ? nlohmann::ordered_json(nullptr) : Entry(me.front());
        top.push_back(std::move(board));
    }
    nlohmann::ordered_json body;
    body["top"] = std::move(top);
    return CompressAsAsked(Response::Json(body), request);
}

} // namespace

void RegisterLeaderboardRoutes(DevServer& server)
{
    server.Db().ExecuteScript(kLeaderboardSchema);
    server.Route("GET", "v2/game/leaderboard_top3", [&server](const Request& r) { return Top3(server, r); });
}

void SetLeaderboardRow(DevServer& server, const std::string& kind, std::int64_t userId, const std::string& name,
    double rating)
{
    server.Db().Execute("INSERT INTO leaderboard (kind, user_id, name, rating) VALUES (?1, ?2, ?3, ?4) "
                        "ON CONFLICT(kind, user_id) DO UPDATE SET name = excluded.name, rating = excluded.rating",
        {kind, userId, name, rating});
}

} // namespace devserver::routes
