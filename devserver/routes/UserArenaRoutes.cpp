/*
 * Serves the arena over HTTP paths: a player's ranking record, a drawn list of opponents, ranked
 * fights, battle history and a leaderboard, all kept in SQLite. A fight runs in two requests:
 * StartBattle checks the kept list and the tickets and stores a session, then EndBattle redeems
 * that session once, moving both ratings and writing the history row. The kept list is a set of
 * JSON arrays matched by index, so code that writes one must keep the others in step. Handlers
 * that write do so inside one transaction and carry a refusal out of it. RegisterArenaRoutes
 * creates the tables that the handlers and the set-up functions at the end rely on.
 */
#include "devserver/routes/UserArenaRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/ArenaSnapshots.h"
#include "devserver/routes/LeaderboardRoutes.h"
#include "devserver/routes/PlayerSummaries.h"
#include "devserver/routes/UserDataRoutes.h"
#include "platform/serializer/JsonParse.h"

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include <algorithm>
#include <random>
#include <vector>
#include <stdexcept>
#include <optional>
#include <string>

namespace devserver::routes {

namespace {

// A user_arena row exists only once a rating was stored; until then RatingOf supplies the start
// rating. In arena_opponents, opponents and attack_list hold JSON arrays as text, where entry i of
// one belongs to entry i of the other. IF NOT EXISTS lets the script run at every start without
// touching stored rows.
constexpr const char* kArenaSchema = R"sql(
CREATE TABLE IF NOT EXISTS user_arena (
    user_id INTEGER PRIMARY KEY,
    rating INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS arena_battle (
    battle_session TEXT PRIMARY KEY,
    my_id INTEGER NOT NULL,
    opponent_id INTEGER NOT NULL,
    ended INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS arena_opponents (
    user_id INTEGER PRIMARY KEY,
    opponents TEXT NOT NULL,
    attack_list TEXT NOT NULL,
    refresh_time TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS arena_settings (
    key TEXT PRIMARY KEY,
    value INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS battle_arena_result (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    attacker_id INTEGER NOT NULL,
    defender_id INTEGER NOT NULL,
    victory INTEGER NOT NULL,
    attacker_rating_delta INTEGER NOT NULL,
    defender_rating_delta INTEGER NOT NULL,
    created_at TEXT NOT NULL
);
)sql";

// Caps one history answer; older rows stay in the table.
constexpr std::size_t kHistoryRows = 50;

// Columns later versions added to the tables above; a data folder written
// before them gets them in place (old rows read as none).
struct ArenaColumn {
    // Table and column are pasted into the SQL text, since SQLite cannot bind identifiers as
    // parameters. They must therefore stay constants from this table and never come from a
    // request.
    const char* table;
    const char* column;
    // SQLite refuses to add a NOT NULL column without a non-null default, so a new entry must
    // either allow NULL, as these do, or declare a default.
    const char* declaration;
};
constexpr ArenaColumn kArenaColumns[] = {
    // Per entry of the kept list: 1 once a fight against it started.
    {"arena_opponents", "started", "TEXT"},
    // The version of the attacker's user_data when the fight started.
    {"arena_battle", "ticket_version", "INTEGER"},
};

void AddArenaColumns(Database& db)
{
    for (const ArenaColumn& c : kArenaColumns) {
        bool present = false;
        // Field 1 of a table_info row is the column's name; field 0 is its position.
        for (const auto& row : db.Query(std::string("PRAGMA table_info(") + c.table + ")"))
            present = present || AsText(row[1]) == c.column;
        if (!present)
            db.Execute(std::string("ALTER TABLE ") + c.table + " ADD COLUMN " + c.column + " " + c.declaration);
    }
}

using Json = nlohmann::ordered_json;

// Reading does not create a row, so an unrated player follows kArenaStartRating until a first
// StoreRating.
std::int32_t RatingOf(Database& db, std::int64_t userId)
{
    const auto rows = db.Query("SELECT rating FROM user_arena WHERE user_id = ?1", {userId});
    return rows.empty() ? kArenaStartRating : static_cast<std::int32_t>(AsInt(rows[0][0], kArenaStartRating));
}

// Writes the rating and the arena board's score together, so the two agree. Change ratings through
// here rather than by writing user_arena directly. It opens no transaction itself; EndBattle calls
// it inside its own.
void StoreRating(Database& db, std::int64_t userId, std::int32_t rating)
{
    db.Execute("INSERT INTO user_arena (user_id, rating) VALUES (?1, ?2) "
               "ON CONFLICT(user_id) DO UPDATE SET rating = excluded.rating",
        {userId, static_cast<std::int64_t>(rating)});
    PostBoardScore(db, kArenaBoard, userId, static_cast<double>(rating));
}

// The integer member `key` of `data`, when it is one that fits 32 bits.
std::optional<std::int64_t> IntMember(const Json& data, const char* key)
{
    const auto it = data.find(key);
    if (it == data.end() || !it->is_number_integer()) return std::nullopt;
    // Unsigned JSON numbers count as integers too; one above the signed 64-bit range turns
    // negative in this conversion and is refused by the range check below.
    const std::int64_t value = it->get<std::int64_t>();
    // Negative numbers are refused as well, so the accepted range is 0 to 2147483647.
    if (value < 0 || value > INT32_MAX) return std::nullopt;
    return value;
}

// The attacker's current list marks `opponentId` as attacked.
void MarkAttacked(Database& db, std::int64_t userId, std::int64_t opponentId)
{
    // Works by index: with opponents [7,9,12] and attack_list [0,0,0], a fight against 9 stores
    // [0,1,0]. If the list was redrawn after the fight began, the new list is the one searched,
    // and an opponent not on it leaves the marks as they were.
    const auto rows = db.Query("SELECT opponents, attack_list FROM arena_opponents WHERE user_id = ?1", {userId});
    if (rows.empty()) return;
    const Json opponents = Json::parse(AsText(rows[0][0]), nullptr, false);
    Json attacks = Json::parse(AsText(rows[0][1]), nullptr, false);
    if (!opponents.is_array() || !attacks.is_array()) return;
    for (std::size_t i = 0; i < opponents.size() && i < attacks.size(); ++i) {
        if (opponents[i].is_number_integer() && opponents[i].get<std::int64_t>() == opponentId) attacks[i] = 1;
    }
    db.Execute("UPDATE arena_opponents SET attack_list = ?2 WHERE user_id = ?1", {userId, attacks.dump()});
}

// Checks run from cheap to costly: size, JSON shape, then ownership, all before the database is
// touched. Inside the transaction the session must exist for this pair and still be open.
Response EndBattle(DevServer& server, const Request& request)
{
    const std::string prefix = "v2/user/arena/end/";
    const std::int64_t opponentId = std::stoll(request.Path.substr(prefix.size()));
    const std::optional<std::string> text = request.Param("battle_data");
    // Tested before parsing, so an oversized text is never handed to the reader.
    if (text && text->size() > kMaxBattleDataBytes)
        return Response::Envelope(400, "battle_data is longer than " + std::to_string(kMaxBattleDataBytes) + " bytes.");
    Json data;
    try {
        // The checked reader: nesting past its limit is refused as it is read.
        data = text ? engine::serializer::ParseJsonText<Json>(*text) : Json();
    } catch (const engine::serializer::SerializerError&) {
        // A text that fails to parse ends up as null, just like a missing parameter, and both get
        // the 400 below.
        data = Json();
    }
    // Both iterators point into data and are used again inside the transaction, so data must not
    // be changed after this. For a non-object they are end(), and the is_object test comes first
    // in the condition below.
    const auto session = data.is_object() ? data.find("battle_session") : data.end();
    const auto victory = data.is_object() ? data.find("victory") : data.end();
    if (!data.is_object() || session == data.end() || !session->is_string() || victory == data.end() ||
        !victory->is_boolean() || !IntMember(data, "my_id") || !IntMember(data, "opponent_id")) {
        return Response::Envelope(400, "battle_data must be a JSON arena battle record.");
    }
    // The record names both players itself; they must agree with the signed-in caller and with the
    // id in the path.
    if (*IntMember(data, "my_id") != request.UserId || *IntMember(data, "opponent_id") != opponentId) {
        return Response::Envelope(403, "The battle does not belong to this player and opponent.");
    }
    // The lambda cannot return a Response, so it leaves its refusal here. Each refusal returns
    // before the first write, so a refused request changes nothing.
    std::optional<Response> refusal;
    Json answer;
    server.Db().Transaction([&](Database& db) {
        const auto rows = db.Query("SELECT my_id, opponent_id, ended FROM arena_battle WHERE battle_session = ?1",
            {session->get<std::string>()});
        // Another pair's session gets the same 404 as an unknown one, so the answer does not
        // reveal that it exists.
        if (rows.empty() || AsInt(rows[0][0]) != request.UserId || AsInt(rows[0][1]) != opponentId) {
            refusal = Response::Envelope(404, "Unknown arena battle session.");
            return;
        }
        // Keeps a repeated end request from moving the ratings a second time; the flag is set
        // further down in the same transaction.
        if (AsInt(rows[0][2]) != 0) {
            refusal = Response::Envelope(409, "The arena battle has already ended.");
            return;
        }
        const bool won = victory->get<bool>();
        // Both old ratings are read before either is stored, as the deltas and the answer need
        // them.
        const std::int32_t myOld = RatingOf(db, request.UserId);
        const std::int32_t opponentOld = RatingOf(db, opponentId);
        // Ratings stop at 0. Were the step 20, a loser at 12 would land on 0 and not on -8.
        const std::int32_t myNew = std::max(0, myOld + (won ? kArenaRatingStep : -kArenaRatingStep));
        const std::int32_t opponentNew = std::max(0, opponentOld + (won ? -kArenaRatingStep : kArenaRatingStep));
        StoreRating(db, request.UserId, myNew);
        StoreRating(db, opponentId, opponentNew);
        db.Execute("UPDATE arena_battle SET ended = 1 WHERE battle_session = ?1", {session->get<std::string>()});
        MarkAttacked(db, request.UserId, opponentId);
        // The deltas are new minus old, after the floor at 0, so they are what really changed. In
        // the case of a loser at 12 with a step of 20, the loser's row shows -12 while the
        // winner's shows 20.
        db.Execute("INSERT INTO battle_arena_result (attacker_id, defender_id, victory, attacker_rating_delta, "
                   "defender_rating_delta, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
            {request.UserId, opponentId, static_cast<std::int64_t>(won ? 1 : 0),
             static_cast<std::int64_t>(myNew - myOld), static_cast<std::int64_t>(opponentNew - opponentOld),
             FormatIsoUtc(server.Now())});
        answer["battle_session"] = session->get<std::string>();
        answer["my_id"] = request.UserId;
        answer["opponent_id"] = opponentId;
        answer["victory"] = won;
        answer["my_new_rating"] = myNew;
        answer["opponent_new_rating"] = opponentNew;
        answer["my_old_rating"] = myOld;
        answer["opponent_old_rating"] = opponentOld;
    });
    if (refusal) return *refusal;
    return Response::Json(answer);
}

// Takes the number after the last slash, so a path ending in "/17" gives 17. It suits only paths
// whose id is the final segment.
std::int64_t PathId(const Request& request)
{
    const auto slash = request.Path.rfind('/');
    return std::stoll(request.Path.substr(slash + 1));
}

// Turns 16 random bytes into 32 lowercase hex characters. If the generator fails it throws, as the
// bytes would then not be random and the token could be predictable.
std::string NewSessionToken()
{
    unsigned char raw[16];
    if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("the random generator failed; no session issued");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : raw) {
        // High half first: the byte 0xA7 becomes "a7".
        token += kHex[byte >> 4];
        token += kHex[byte & 0xF];
    }
    return token;
}

// A player the arena knows: signed up, or holding an arena row.
bool KnownPlayer(Database& db, std::int64_t userId)
{
    return !db.Query("SELECT 1 FROM \"user\" WHERE id = ?1", {userId}).empty()
        || !db.Query("SELECT 1 FROM user_arena WHERE user_id = ?1", {userId}).empty();
}

// A JSON array of integers kept in a row, or none.
std::optional<std::vector<std::int64_t>> IntList(const Database::Value& value)
{
    // NULL lands here, which is how the started column reads after a fresh draw.
    if (!std::holds_alternative<std::string>(value)) return std::nullopt;
    const Json list = Json::parse(AsText(value), nullptr, false);
    if (!list.is_array()) return std::nullopt;
    std::vector<std::int64_t> ints;
    // A non-integer entry becomes 0 instead of being dropped, so the later entries keep their
    // index: [1,"x",1] reads as 1, 0, 1.
    for (const Json& v : list) ints.push_back(v.is_number_integer() ? v.get<std::int64_t>() : 0);
    return ints;
}

// The ticket rule: each ranked start spends one of the tickets the player's
// last user_data save holds (a player who never saved holds a new account's).
// Starts since that save are counted against it; the client spends its
// ticket and saves after each start, which begins a new count.
std::optional<Response> TicketRefusal(Database& db, std::int64_t userId, std::int64_t& version)
{
    // Sets version even when it refuses; the caller stores it in the new battle row, which is what
    // the next count finds. With 3 tickets held at version 5, three rows marked 5 refuse a fourth
    // start; once the save has version 6, the count is 0 again.
    const auto row = db.Query(
        "SELECT version FROM player_tables WHERE user_id = ?1 AND table_name = 'user_data'", {userId});
    version = row.empty() ? 0 : AsInt(row[0][0]);
    const std::optional<PlayerSummary> summary = SummaryOf(db, userId);
    // A summary without a ticket count is treated like no summary: the new account's number
    // applies.
    const std::int64_t held = summary && summary->ArenaTickets ? *summary->ArenaTickets : kArenaNewAccountTickets;
    // Rows with a NULL ticket_version, such as those from AddArenaBattle, never match and so cost
    // no ticket. COUNT returns one row even when nothing matches, so the indexing holds.
    const std::int64_t spent = AsInt(db.Query(
        "SELECT COUNT(*) FROM arena_battle WHERE my_id = ?1 AND ticket_version = ?2", {userId, version})[0][0]);
    if (spent >= held) return Response::Envelope(403, "Not enough Arena Ticket to start a battle.");
    return std::nullopt;
}

// A start is one fight against one entry of the caller's kept list: the
// opponent must be on it, neither attacked nor started since the list was
// drawn, and it takes a ticket.
Response StartBattle(DevServer& server, const Request& request)
{
    const std::int64_t opponentId = PathId(request);
    if (opponentId == request.UserId) return Response::Envelope(403, "A player cannot fight their own defence.");
    Json answer;
    std::optional<Response> refusal;
    // The checks and both writes share one transaction, so the started mark and the battle row
    // belong together.
    server.Db().Transaction([&](Database& db) {
        if (!KnownPlayer(db, opponentId)) {
            refusal = Response::Envelope(404, "Unknown arena opponent.");
            return;
        }
        const auto kept = db.Query("SELECT opponents, attack_list, started FROM arena_opponents WHERE user_id = ?1",
            {request.UserId});
        // A caller without a kept list, or with one that is not a JSON array, gets the same 403 as
        // for an opponent who is not on it.
        const auto ids = kept.empty() ? std::nullopt : IntList(kept[0][0]);
        // Ends at the opponent's index, or at the list's size when absent: for [7,9,12], opponent
        // 9 gives 1 and opponent 8 gives 3.
        std::size_t entry = 0;
        while (ids && entry < ids->size() && (*ids)[entry] != opponentId) ++entry;
        if (!ids || entry == ids->size()) {
            refusal = Response::Envelope(403, "The opponent is not in the player's arena list.");
            return;
        }
        const auto attacks = IntList(kept[0][1]).value_or(std::vector<std::int64_t>{});
        std::vector<std::int64_t> started = IntList(kept[0][2]).value_or(std::vector<std::int64_t>{});
        // After a draw started is NULL and reads as empty; padding it with zeros to the list's
        // length makes started[entry] a valid index.
        started.resize(ids->size(), 0);
        // A started entry is blocked even if its fight never ended, so one entry cannot yield
        // several sessions. The attack list is not padded, hence its own bounds test.
        if ((entry < attacks.size() && attacks[entry] != 0) || started[entry] != 0) {
            refusal = Response::Envelope(409, "This opponent of the arena list has been fought already.");
            return;
        }
        std::int64_t version = 0;
        // The assignment is intended: a refusal is kept and ends the lambda. It comes last, so the
        // opponent checks answer before the ticket check does.
        if ((refusal = TicketRefusal(db, request.UserId, version))) return;
        started[entry] = 1;
        db.Execute("UPDATE arena_opponents SET started = ?2 WHERE user_id = ?1", {request.UserId, Json(started).dump()});
        const std::string session = NewSessionToken();
        // The ended column is left to its default of 0, which is what EndBattle requires of an
        // open session.
        db.Execute("INSERT INTO arena_battle (battle_session, my_id, opponent_id, ticket_version) VALUES (?1, ?2, ?3, ?4)",
            {session, request.UserId, opponentId, version});
        answer["battle_session"] = session;
        answer["my_id"] = request.UserId;
        answer["opponent_id"] = opponentId;
    });
    if (refusal) return *refusal;
    return Response::Json(answer);
}

// The player's own history rows, newest first; `column` is the side the
// player was on. Another player's history answers 403.
Response History(DevServer& server, const Request& request, bool defense)
{
    const std::int64_t userId = PathId(request);
    if (userId != request.UserId) return Response::Envelope(403, "Only the player's own arena history can be read.");
    // Only these two fixed names are joined into the SQL text; the player's id and the row limit
    // are bound as parameters.
    const std::string mine = defense ? "defender_id" : "attacker_id";
    const std::string other = defense ? "attacker_id" : "defender_id";
    // The name is that of the other side. The LEFT JOIN keeps battles whose other player has no
    // player_names row, and the ascending row id gives newest first when sorted downwards.
    const auto rows = server.Db().Query(
        "SELECT r.id, r.attacker_id, r.defender_id, r.victory, r.attacker_rating_delta, r.defender_rating_delta, "
        "r.created_at, n.name FROM battle_arena_result r LEFT JOIN player_names n ON n.user_id = r." + other +
            " WHERE r." + mine + " = ?1 ORDER BY r.id DESC LIMIT ?2",
        {userId, static_cast<std::int64_t>(kHistoryRows)});
    Json list = Json::array();
    for (const auto& row : rows) {
        Json entry;
        entry["id"] = AsInt(row[0]);
        entry["attacker_id"] = AsInt(row[1]);
        entry["defender_id"] = AsInt(row[2]);
        entry["victory"] = AsInt(row[3]) != 0;
        entry["attacker_rating_delta"] = AsInt(row[4]);
        entry["defender_rating_delta"] = AsInt(row[5]);
        entry["created_at"] = AsText(row[6]);
        entry["name"] = AsText(row[7]);
        list.push_back(std::move(entry));
    }
    return Response::Json(list);
}

// The one handler here that passes its answer through CompressAsAsked.
Response Me(DevServer& server, const Request& request)
{
    // The signed-in caller always has a record: a new player's until rated.
    const auto snapshot = ArenaSnapshot(server.Db(), request.UserId, server.Now(), true, false);
    return CompressAsAsked(Response::Json(*snapshot), request);
}

// Works for a player who has a snapshot, whether or not they are on the caller's kept list.
Response OpponentBuild(DevServer& server, const Request& request)
{
    const auto snapshot = ArenaSnapshot(server.Db(), PathId(request), server.Now(), true);
    if (!snapshot) return Response::Envelope(404, "Unknown arena opponent.");
    return Response::Json(*snapshot);
}

Response Leaderboards(DevServer& server, const Request& request)
{
    (void)request;
    Database& db = server.Db();
    // UNION drops duplicates, so a player found in both tables is ranked once. Unrated players
    // compete with the start rating, and equal ratings go to the lower id first, which keeps the
    // order stable between requests.
    const auto rows = db.Query(
        "SELECT p.user_id FROM (SELECT id AS user_id FROM \"user\" UNION SELECT user_id FROM user_arena) p "
        "LEFT JOIN user_arena a ON a.user_id = p.user_id ORDER BY COALESCE(a.rating, ?1) DESC, p.user_id ASC LIMIT ?2",
        {static_cast<std::int64_t>(kArenaStartRating), static_cast<std::int64_t>(kArenaLeaderboardRows)});
    Json list = Json::array();
    for (const auto& row : rows) {
        // A player without a snapshot is skipped and not replaced, so the answer can hold fewer
        // rows than the limit.
        if (auto snapshot = ArenaSnapshot(db, AsInt(row[0]), server.Now(), false)) list.push_back(std::move(*snapshot));
    }
    return Response::Json(list);
}

// The random source of one new opponent list: the test seed with the
// number of lists drawn so far, else the device's entropy.
std::mt19937_64 ListDraw(Database& db)
{
    // Without a stored seed nothing is counted and each list is drawn unpredictably.
    const auto seed = db.Query("SELECT value FROM arena_settings WHERE key = 'seed'");
    if (seed.empty()) return std::mt19937_64(std::random_device{}());
    const auto draws = db.Query("SELECT value FROM arena_settings WHERE key = 'draws'");
    const std::int64_t drawn = draws.empty() ? 0 : AsInt(draws[0][0]);
    // One counter serves all players, so with a seed the lists depend on the order in which
    // players ask for them.
    db.Execute("INSERT INTO arena_settings (key, value) VALUES ('draws', ?1) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        {drawn + 1});
    // Each list gets its own seed: 5 as the test seed and two lists already drawn give 5 * 1000003
    // + 2 = 5000017. The unsigned arithmetic wraps on overflow instead of being undefined.
    return std::mt19937_64(static_cast<std::uint64_t>(AsInt(seed[0][0])) * 1000003u + static_cast<std::uint64_t>(drawn));
}

// A new list for `userId`: up to kArenaOpponents other players with a
// defence build, drawn without repeats, none attacked yet.
void DrawOpponents(DevServer& server, Database& db, std::int64_t userId)
{
    std::vector<std::int64_t> candidates;
    // The sorted result matters: the shuffle repeats for a given seed only if the candidates enter
    // it in the same order. UNION also prevents drawing a player twice.
    for (const auto& row : db.Query("SELECT p.id FROM (SELECT id FROM \"user\" WHERE id != ?1 UNION "
                                    "SELECT user_id FROM user_arena WHERE user_id != ?1) p "
                                    "JOIN player_summary s ON s.user_id = p.id WHERE s.defence_build IS NOT NULL "
                                    "ORDER BY 1",
             {userId}))
        candidates.push_back(AsInt(row[0]));
    std::mt19937_64 draw = ListDraw(db);
    std::shuffle(candidates.begin(), candidates.end(), draw);
    // Cutting after the shuffle makes the first entries a random pick. With fewer candidates the
    // list is simply shorter, possibly empty.
    if (candidates.size() > kArenaOpponents) candidates.resize(kArenaOpponents);
    const Json opponents = candidates;
    // One zero per opponent, so both arrays have the same length.
    const Json attacks = std::vector<int>(candidates.size(), 0);
    // Replaces the caller's whole row. The started marks must be cleared with it, since they are
    // matched by index and would otherwise block opponents of the new list.
    db.Execute("INSERT INTO arena_opponents (user_id, opponents, attack_list, refresh_time, started) "
               "VALUES (?1, ?2, ?3, ?4, NULL) "
               "ON CONFLICT(user_id) DO UPDATE SET opponents = excluded.opponents, attack_list = excluded.attack_list, "
               "refresh_time = excluded.refresh_time, started = NULL",
        {userId, opponents.dump(), attacks.dump(),
         FormatIsoUtc(server.Now() + std::chrono::seconds(kArenaRefreshSeconds))});
}

// Draws only on refresh=1 or when the caller has no list yet; otherwise the kept list is returned.
// The stored refresh_time is passed on to the client and not compared with the clock here.
Response Opponents(DevServer& server, const Request& request)
{
    Json answer;
    server.Db().Transaction([&](Database& db) {
        const bool refresh = request.Param("refresh").value_or("") == "1";
        if (refresh || db.Query("SELECT 1 FROM arena_opponents WHERE user_id = ?1", {request.UserId}).empty())
            DrawOpponents(server, db, request.UserId);
        // Read back after a possible draw, so a new and a kept list take the same path and a row
        // is there for at(0).
        const auto rows = db.Query("SELECT opponents, attack_list, refresh_time FROM arena_opponents WHERE user_id = ?1",
            {request.UserId});
        const Json ids = Json::parse(AsText(rows.at(0)[0]), nullptr, false);
        const Json attacks = Json::parse(AsText(rows.at(0)[1]), nullptr, false);
        Json data = Json::array();
        Json attackList = Json::array();
        // The index follows the kept list, not the answer: for [7,9,12] marked [0,1,0], if 7 has
        // no snapshot the answer holds 9 and 12 with [1,0].
        for (std::size_t i = 0; ids.is_array() && i < ids.size(); ++i) {
            auto snapshot = ArenaSnapshot(db, ids[i].get<std::int64_t>(), server.Now(), true);
            if (!snapshot) continue;  // a player gone since the draw: the row and its mark leave together
            data.push_back(std::move(*snapshot));
            attackList.push_back(attacks.is_array() && i < attacks.size() ? attacks[i] : Json(0));
        }
        answer["data"] = std::move(data);
        answer["refresh_time"] = AsText(rows.at(0)[2]);
        answer["attack_list"] = std::move(attackList);
    });
    return Response::Json(answer);
}

}  // namespace

// The handlers hold the server by reference, so it must outlive its routes.
void RegisterArenaRoutes(DevServer& server)
{
    server.Route("GET", kArenaMePath, [&server](const Request& r) { return Me(server, r); });
    server.Route("GET", kArenaOpponentsPath, [&server](const Request& r) { return Opponents(server, r); });
    server.Route("GET", kArenaOpponentBuildPath, [&server](const Request& r) { return OpponentBuild(server, r); });
    server.Route("GET", kArenaLeaderboardsPath, [&server](const Request& r) { return Leaderboards(server, r); });
    // The script goes before AddArenaColumns, which alters the tables created here.
    server.Db().ExecuteScript(kArenaSchema);
    AddArenaColumns(server.Db());
    server.Route("POST", kArenaEndPath, [&server](const Request& r) { return EndBattle(server, r); });
    server.Route("POST", kArenaStartPath, [&server](const Request& r) { return StartBattle(server, r); });
    server.Route("GET", kArenaDefenseHistoryPath, [&server](const Request& r) { return History(server, r, true); });
    server.Route("GET", kArenaAttackHistoryPath, [&server](const Request& r) { return History(server, r, false); });
}

// Opens a session without the list and ticket checks of StartBattle. The session text must be new,
// as it is the primary key.
void AddArenaBattle(DevServer& server, const std::string& session, std::int64_t myId, std::int64_t opponentId)
{
    server.Db().Execute("INSERT INTO arena_battle (battle_session, my_id, opponent_id) VALUES (?1, ?2, ?3)",
        {session, myId, opponentId});
}

// Stores the given ids in the given order, with fresh marks as after a draw. It does not check
// that the players exist or have a defence build, does not cap the count, and leaves the draw
// counter alone.
void SetArenaOpponents(DevServer& server, std::int64_t userId, const std::vector<std::int64_t>& opponents)
{
    const Json ids = opponents;
    const Json attacks = std::vector<int>(opponents.size(), 0);
    server.Db().Execute("INSERT INTO arena_opponents (user_id, opponents, attack_list, refresh_time, started) "
                        "VALUES (?1, ?2, ?3, ?4, NULL) ON CONFLICT(user_id) DO UPDATE SET opponents = excluded.opponents, "
                        "attack_list = excluded.attack_list, refresh_time = excluded.refresh_time, started = NULL",
        {userId, ids.dump(), attacks.dump(), FormatIsoUtc(server.Now() + std::chrono::seconds(kArenaRefreshSeconds))});
}

// Stores the value as given, without the floor at 0 that EndBattle applies, and updates the board
// too.
void SetArenaRating(DevServer& server, std::int64_t userId, std::int32_t rating)
{
    StoreRating(server.Db(), userId, rating);
}

std::int32_t ArenaRating(DevServer& server, std::int64_t userId) { return RatingOf(server.Db(), userId); }

// Fixes the draws that follow. Dropping the counter restarts the sequence, so setting the same
// seed again repeats the same lists, provided the candidates and the order of requests are the
// same.
void SetArenaSeed(DevServer& server, std::int64_t seed)
{
    server.Db().Execute("INSERT INTO arena_settings (key, value) VALUES ('seed', ?1) "
                        "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        {seed});
    server.Db().Execute("DELETE FROM arena_settings WHERE key = 'draws'");
}

}  // namespace devserver::routes
