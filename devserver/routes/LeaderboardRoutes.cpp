/*
 * Keeps one table of scores, with a row for each kind of board and player, and turns it into
 * ranked JSON. Other code feeds it through the posting functions, which overwrite a player's row;
 * the request handlers only read. Places are never stored but worked out on each read, with higher
 * ratings first and lower user ids first among equals, and the queries on this table must agree on
 * that order. The squad board is the exception: it is computed from the squad tables and has no
 * rows here. Player names are copied into the rows, so a rename has to be carried over separately.
 */
#include "devserver/routes/LeaderboardRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/Params.h"
#include "devserver/routes/PlayerNames.h"
#include "devserver/routes/SocialRoutes.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "devserver/routes/UserDataRoutes.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace devserver::routes {

namespace {

// The primary key is the conflict target of the upserts below. The index has the same order as the
// ranking, so the best rows of a kind can be read from it without sorting.
constexpr const char* kLeaderboardSchema = R"sql(
CREATE TABLE IF NOT EXISTS leaderboard (
    kind TEXT NOT NULL,
    user_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    rating REAL NOT NULL,
    PRIMARY KEY (kind, user_id)
);
CREATE INDEX IF NOT EXISTS leaderboard_rank ON leaderboard (kind, rating DESC, user_id);
)sql";

// Rows shown on one board.
constexpr std::int64_t kTopEntries = 100;

// Rows of one kind, best first (ties by user id), with their places; the
// queries are joined at compile time.
#define VALDRENN_RANKED_ROWS \
    "SELECT rowid, user_id, name, rating, place FROM (" \
    " SELECT rowid, user_id, name, rating," \
    " ROW_NUMBER() OVER (ORDER BY rating DESC, user_id ASC) AS place" \
    " FROM leaderboard WHERE kind = ?1)"
// ROW_NUMBER gives each row its own place even when ratings are equal, so this returns at most
// three rows.
constexpr const char* kTopRows = VALDRENN_RANKED_ROWS " WHERE place <= 3 ORDER BY place";
// The user filter has to stay outside the ranked subquery. Inside it, the numbering would see only
// this player's row and the place would always be 1.
constexpr const char* kOwnRow = VALDRENN_RANKED_ROWS " WHERE user_id = ?2";
#undef VALDRENN_RANKED_ROWS

// The best rows of one kind straight from the index, and one row with its
// place: one more than the rows ranked before it, counted in the index.
constexpr const char* kBoardTop = "SELECT rowid, user_id, name, rating FROM leaderboard WHERE kind = ?1 "
                                  "ORDER BY rating DESC, user_id ASC LIMIT ?2";
// Two counts, each one range of the index: better ratings, then equal
// ratings of lower user ids.
constexpr const char* kOwnPlace =
    "SELECT a.rowid, a.user_id, a.name, a.rating, 1"
    " + (SELECT COUNT(*) FROM leaderboard b WHERE b.kind = a.kind AND b.rating > a.rating)"
    " + (SELECT COUNT(*) FROM leaderboard c WHERE c.kind = a.kind AND c.rating = a.rating AND c.user_id < a.user_id)"
    " FROM leaderboard a WHERE a.kind = ?1 AND a.user_id = ?2";
// Squads by their members' highest squad-mission progression.
constexpr const char* kSquadTop = "SELECT m.squad_id, MAX(p.progression) AS best FROM squad_members m "
                                  "JOIN squad_progression p ON p.user_id = m.user_id "
                                  "GROUP BY m.squad_id ORDER BY best DESC, m.squad_id ASC LIMIT ?1";

// Expects five cells in this order: rowid, user id, name, rating, place. Queries that select only
// the first four need the place appended first, as BoardTop does.
nlohmann::ordered_json Entry(const Database::Row& row)
{
    nlohmann::ordered_json entry;
    entry["id"] = std::get<std::int64_t>(row[0]);
    entry["user_id"] = std::get<std::int64_t>(row[1]);
    entry["name"] = std::get<std::string>(row[2]);
    entry["names"] = nlohmann::ordered_json::array({std::get<std::string>(row[2])});
    // The score travels as text.
    entry["data"] = nlohmann::ordered_json(std::get<double>(row[3])).dump();
    entry["place"] = std::get<std::int64_t>(row[4]);
    return entry;
}

// A row of the squad board: no player to show (user id 0), the members'
// names, the progression as the score.
nlohmann::ordered_json SquadEntry(DevServer& server, std::int64_t squadId, std::int64_t progression, std::int64_t place)
{
    nlohmann::ordered_json entry;
    entry["id"] = squadId;
    entry["user_id"] = 0;
    entry["name"] = "";
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const Database::Row& m :
         server.Db().Query("SELECT user_id FROM squad_members WHERE squad_id = ?1 ORDER BY user_id", {squadId}))
        names.push_back(PlayerNameOf(server, AsInt(m[0])));
    entry["names"] = std::move(names);
    entry["data"] = std::to_string(progression);
    entry["place"] = place;
    return entry;
}

// One board for the caller: its best kTopEntries rows and the caller's own
// row with its place (null without one). "squad" ranks squads, with the
// caller's squad ("squad_id") as the own row; any other kind ranks the
// players' ratings of that kind.
Response Standings(DevServer& server, const Request& request)
{
    const std::optional<std::string> type = request.Param("type");
    if (!type || type->empty() || type->size() > 64)
        return Response::Envelope(400, "type must name a leaderboard.");
    const std::optional<std::string> squadParam = request.Param("squad_id");
    // A missing squad_id counts as 0, meaning no squad, while one that is present but not a number
    // is refused.
    const std::optional<std::int64_t> squadId = squadParam ? ParseInt(*squadParam) : std::optional<std::int64_t>(0);
    if (!squadId || *squadId < 0)
        return Response::Envelope(400, "squad_id must be a non-negative integer.");
    nlohmann::ordered_json body;
    body["type"] = *type;
    body["ent"] = nlohmann::ordered_json::array();
    body["me"] = nullptr;
    Database& db = server.Db();
    if (*type == "squad") {
        std::int64_t place = 0;
        for (const Database::Row& row : db.Query(kSquadTop, {kTopEntries})) {
            nlohmann::ordered_json entry = SquadEntry(server, AsInt(row[0]), AsInt(row[1]), ++place);
            // The entry is copied into "me" before the next line moves it into the list; in the
            // other order "me" would receive an emptied value.
            if (*squadId != 0 && AsInt(row[0]) == *squadId) body["me"] = entry;
            body["ent"].push_back(std::move(entry));
        }
        return CompressAsAsked(Response::Json(body), request);
    }
    for (const Database::Row& row : BoardTop(server, *type, kTopEntries)) body["ent"].push_back(Entry(row));
    // Looked up separately from the list, so a caller ranked 250th still gets a row with that
    // place although the list ends at 100.
    if (const std::optional<Database::Row> mine = BoardPlace(server, *type, request.UserId)) body["me"] = Entry(*mine);
    return CompressAsAsked(Response::Json(body), request);
}

Response Top3(DevServer& server, const Request& request)
{
    nlohmann::ordered_json top = nlohmann::ordered_json::array();
    // Boards exist only through their rows, so a kind nobody has a score in does not appear at
    // all.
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
        // The explicit null keeps the "me" key present for a caller without a row on this board.
        board["me"] = me.empty() ? nlohmann::ordered_json(nullptr) : Entry(me.front());
        top.push_back(std::move(board));
    }
    nlohmann::ordered_json body;
    body["top"] = std::move(top);
    return CompressAsAsked(Response::Json(body), request);
}

} // namespace

// Returns the reason for refusing, or nothing when the entry is acceptable. Both limits are
// inclusive, so a level of 0 and a time of exactly kMaxBoardSeconds pass.
std::optional<std::string> BoardEntryRefusal(std::int64_t level, double seconds)
{
    if (level < 0 || level > kMaxBoardLevel)
        return "The level " + std::to_string(level) + " is outside 0 to " + std::to_string(kMaxBoardLevel) + ".";
    // Must come before the range test: every comparison with NaN is false, so NaN would pass as if
    // it were within the limits.
    if (!std::isfinite(seconds))
        return std::string("The time is not a finite number.");
    if (seconds < 0.0 || seconds > kMaxBoardSeconds)
        return "The time " + nlohmann::json(seconds).dump() + " is outside 0 to "
            + std::to_string(static_cast<std::int64_t>(kMaxBoardSeconds)) + " seconds.";
    return std::nullopt;
}

// Needs only the database, so the table can be prepared without a server or its routes. Repeating
// it changes nothing.
void PrepareBoards(Database& db) { db.ExecuteScript(kLeaderboardSchema); }

void RegisterLeaderboardRoutes(DevServer& server)
{
    PrepareBoards(server.Db());
    server.Route("GET", "v2/game/leaderboard_top3", [&server](const Request& r) { return Top3(server, r); });
    server.Route("GET", "v2/game/leaderboard2", [&server](const Request& r) { return Standings(server, r); });
}

std::vector<Database::Row> BoardTop(DevServer& server, const std::string& kind, std::int64_t count)
{
    std::vector<Database::Row> rows = server.Db().Query(kBoardTop, {kind, count});
    std::int64_t place = 0;
    // The rows arrive best first, so counting them from 1 gives the same places as the ranking
    // queries. The place becomes the fifth cell, which Entry reads.
    for (Database::Row& row : rows) row.emplace_back(++place);
    return rows;
}

// Gives the place without ranking the whole board. With user 5 at 1040 and users 3 and 8 at 1010,
// user 8 gets 1 + 1 better rating + 1 equal rating with a lower id = 3.
std::optional<Database::Row> BoardPlace(DevServer& server, const std::string& kind, std::int64_t userId)
{
    std::vector<Database::Row> rows = server.Db().Query(kOwnPlace, {kind, userId});
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

// Brings the boards in line with a saved user table. A value that is missing, not an integer or
// out of range is skipped without an error, and the row posted earlier stays. A table that is not
// an object changes nothing, not even the arena board.
void PostSavedScores(Database& db, std::int64_t userId, const nlohmann::ordered_json& userData)
{
    if (!userData.is_object()) return;
    for (const auto& [kind, key] : {std::pair{kStageBoard, "CurrentStageLevel"}, std::pair{kLevelBoard, "lvl"}}) {
        const auto member = userData.find(key);
        if (member == userData.end() || !member->is_number_integer()) continue;
        const std::int64_t score = member->get<std::int64_t>();
        if (score < 0 || score > kMaxBoardLevel) continue;
        PostBoardScore(db, kind, userId, static_cast<double>(score));
    }
    // Puts the player on the arena board at the start rating. OR IGNORE matters here: a plain
    // upsert would reset an earned rating on every save.
    db.Execute("INSERT OR IGNORE INTO leaderboard (kind, user_id, name, rating) VALUES (?1, ?2, ?3, ?4)",
        {std::string(kArenaBoard), userId, PlayerName(db, userId), static_cast<double>(kArenaStartRating)});
}

void ForgetSavedScores(Database& db, std::int64_t userId)
{
    // Removes just the two boards that are derived from the saved user table. The arena row
    // remains.
    db.Execute("DELETE FROM leaderboard WHERE user_id = ?1 AND kind IN (?2, ?3)",
        {userId, std::string(kStageBoard), std::string(kLevelBoard)});
}

// The new rating replaces the old one even when it is lower; a caller that wants to keep the best
// score has to compare first. The name is refreshed at the same time.
void PostBoardScore(Database& db, const std::string& kind, std::int64_t userId, double rating)
{
    db.Execute("INSERT INTO leaderboard (kind, user_id, name, rating) VALUES (?1, ?2, ?3, ?4) "
               "ON CONFLICT(kind, user_id) DO UPDATE SET name = excluded.name, rating = excluded.rating",
        {kind, userId, PlayerName(db, userId), rating});
}

void RenameOnBoards(Database& db, std::int64_t userId, const std::string& name)
{
    // Updates the player's rows on every board at once. Ratings are untouched, so no place
    // changes.
    db.Execute("UPDATE leaderboard SET name = ?1 WHERE user_id = ?2", {name, userId});
}

// Stores the name exactly as given instead of looking it up, and applies no limits to the rating.
// A later PostBoardScore for the same kind and user overwrites both.
void SetLeaderboardRow(DevServer& server, const std::string& kind, std::int64_t userId, const std::string& name,
    double rating)
{
    server.Db().Execute("INSERT INTO leaderboard (kind, user_id, name, rating) VALUES (?1, ?2, ?3, ?4) "
                        "ON CONFLICT(kind, user_id) DO UPDATE SET name = excluded.name, rating = excluded.rating",
        {kind, userId, name, rating});
}

} // namespace devserver::routes
