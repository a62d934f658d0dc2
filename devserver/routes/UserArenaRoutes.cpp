#include "devserver/routes/UserArenaRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>
#include <optional>
#include <string>

namespace devserver::routes {

namespace {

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

constexpr std::size_t kHistoryRows = 50;

using Json = nlohmann::ordered_json;

std::int32_t RatingOf(Database& db, std::int64_t userId)
{
    const auto rows = db.Query("SELECT rating FROM user_arena WHERE user_id = ?1", {userId});
    return rows.empty() ? kArenaStartRating : static_cast<std::int32_t>(AsInt(rows[0][0], kArenaStartRating));
}

void StoreRating(Database& db, std::int64_t userId, std::int32_t rating)
{
    db.Execute("INSERT INTO user_arena (user_id, rating) VALUES (?1, ?2) "
               "ON CONFLICT(user_id) DO UPDATE SET rating = excluded.rating",
        {userId, static_cast<std::int64_t>(rating)});
}

// The integer member `key` of `data`, when it is one that fits 32 bits.
std::optional<std::int64_t> IntMember(const Json& data, const char* key)
{
    const auto it = data.find(key);
    if (it == data.end() || !it->is_number_integer()) return std::nullopt;
    const std::int64_t value = it->get<std::int64_t>();
    if (value < 0 || value > INT32_MAX) return std::nullopt;
    return value;
}

Response EndBattle(DevServer& server, const Request& request)
{
    const std::string prefix = "v2/user/arena/end/";
    const std::int64_t opponentId = std::stoll(request.Path.substr(prefix.size()));
    const std::optional<std::string> text = request.Param("battle_data");
    Json data;
    try {
        data = text ? Json::parse(*text) : Json();
    } catch (const Json::exception&) {
        data = Json();
    }
    const auto session = data.is_object() ? data.find("battle_session") : data.end();
    const auto victory = data.is_object() ? data.find("victory") : data.end();
    if (!data.is_object() || session == data.end() || !session->is_string() || victory == data.end() ||
        !victory->is_boolean() || !IntMember(data, "my_id") || !IntMember(data, "opponent_id")) {
        return Response::Envelope(400, "battle_data must be a JSON arena battle record.");
    }
    if (*IntMember(data, "my_id") != request.UserId || *IntMember(data, "opponent_id") != opponentId) {
        return Response::Envelope(403, "The battle does not belong to this player and opponent.");
    }
    std::optional<Response> refusal;
    Json answer;
    server.Db().Transaction([&](Database& db) {
        const auto rows = db.Query("SELECT my_id, opponent_id, ended FROM arena_battle WHERE battle_session = ?1",
            {session->get<std::string>()});
        if (rows.empty() || AsInt(rows[0][0]) != request.UserId || AsInt(rows[0][1]) != opponentId) {
            refusal = Response::Envelope(404, "Unknown arena battle session.");
            return;
        }
        if (AsInt(rows[0][2]) != 0) {
            refusal = Response::Envelope(409, "The arena battle has already ended.");
            return;
        }
        const bool won = victory->get<bool>();
        const std::int32_t myOld = RatingOf(db, request.UserId);
        const std::int32_t opponentOld = RatingOf(db, opponentId);
        const std::int32_t myNew = std::max(0, myOld + (won ? kArenaRatingStep : -kArenaRatingStep));
        const std::int32_t opponentNew = std::max(0, opponentOld + (won ? -kArenaRatingStep : kArenaRatingStep));
        StoreRating(db, request.UserId, myNew);
        StoreRating(db, opponentId, opponentNew);
        db.Execute("UPDATE arena_battle SET ended = 1 WHERE battle_session = ?1", {session->get<std::string>()});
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

std::int64_t PathId(const Request& request)
{
    const auto slash = request.Path.rfind('/');
    return std::stoll(request.Path.substr(slash + 1));
}

std::string NewSessionToken()
{
    unsigned char raw[16];
    if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("the random generator failed; no session issued");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : raw) {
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

Response StartBattle(DevServer& server, const Request& request)
{
    const std::int64_t opponentId = PathId(request);
    if (opponentId == request.UserId) return Response::Envelope(403, "A player cannot fight their own defence.");
    Json answer;
    std::optional<Response> refusal;
    server.Db().Transaction([&](Database& db) {
        if (!KnownPlayer(db, opponentId)) {
            refusal = Response::Envelope(404, "Unknown arena opponent.");
            return;
        }
        const std::string session = NewSessionToken();
        db.Execute("INSERT INTO arena_battle (battle_session, my_id, opponent_id) VALUES (?1, ?2, ?3)",
            {session, request.UserId, opponentId});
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
    const std::string mine = defense ? "defender_id" : "attacker_id";
    const std::string other = defense ? "attacker_id" : "defender_id";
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

}  // namespace

void RegisterArenaRoutes(DevServer& server)
{
    server.Db().ExecuteScript(kArenaSchema);
    server.Route("POST", kArenaEndPath, [&server](const Request& r) { return EndBattle(server, r); });
    server.Route("POST", kArenaStartPath, [&server](const Request& r) { return StartBattle(server, r); });
    server.Route("GET", kArenaDefenseHistoryPath, [&server](const Request& r) { return History(server, r, true); });
    server.Route("GET", kArenaAttackHistoryPath, [&server](const Request& r) { return History(server, r, false); });
}

void AddArenaBattle(DevServer& server, const std::string& session, std::int64_t myId, std::int64_t opponentId)
{
    server.Db().Execute("INSERT INTO arena_battle (battle_session, my_id, opponent_id) VALUES (?1, ?2, ?3)",
        {session, myId, opponentId});
}

void SetArenaRating(DevServer& server, std::int64_t userId, std::int32_t rating)
{
    StoreRating(server.Db(), userId, rating);
}

std::int32_t ArenaRating(DevServer& server, std::int64_t userId) { return RatingOf(server.Db(), userId); }

}  // namespace devserver::routes
