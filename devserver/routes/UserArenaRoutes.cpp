#include "devserver/routes/UserArenaRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/ArenaSnapshots.h"
#include "devserver/routes/UserDataRoutes.h"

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

// The attacker's current list marks `opponentId` as attacked.
void MarkAttacked(Database& db, std::int64_t userId, std::int64_t opponentId)
{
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
        MarkAttacked(db, request.UserId, opponentId);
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

Response Me(DevServer& server, const Request& request)
{
    // The signed-in caller always has a record: a new player's until rated.
    const auto snapshot = ArenaSnapshot(server.Db(), request.UserId, server.Now(), true, false);
    return CompressAsAsked(Response::Json(*snapshot), request);
}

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
    const auto rows = db.Query(
        "SELECT p.user_id FROM (SELECT id AS user_id FROM \"user\" UNION SELECT user_id FROM user_arena) p "
        "LEFT JOIN user_arena a ON a.user_id = p.user_id ORDER BY COALESCE(a.rating, ?1) DESC, p.user_id ASC LIMIT ?2",
        {static_cast<std::int64_t>(kArenaStartRating), static_cast<std::int64_t>(kArenaLeaderboardRows)});
    Json list = Json::array();
    for (const auto& row : rows) {
        if (auto snapshot = ArenaSnapshot(db, AsInt(row[0]), server.Now(), false)) list.push_back(std::move(*snapshot));
    }
    return Response::Json(list);
}

// The random source of one new opponent list: the test seed with the
// number of lists drawn so far, else the device's entropy.
std::mt19937_64 ListDraw(Database& db)
{
    const auto seed = db.Query("SELECT value FROM arena_settings WHERE key = 'seed'");
    if (seed.empty()) return std::mt19937_64(std::random_device{}());
    const auto draws = db.Query("SELECT value FROM arena_settings WHERE key = 'draws'");
    const std::int64_t drawn = draws.empty() ? 0 : AsInt(draws[0][0]);
    db.Execute("INSERT INTO arena_settings (key, value) VALUES ('draws', ?1) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        {drawn + 1});
    return std::mt19937_64(static_cast<std::uint64_t>(AsInt(seed[0][0])) * 1000003u + static_cast<std::uint64_t>(drawn));
}

// A new list for `userId`: up to kArenaOpponents other players with a
// defence build, drawn without repeats, none attacked yet.
void DrawOpponents(DevServer& server, Database& db, std::int64_t userId)
{
    std::vector<std::int64_t> candidates;
    for (const auto& row : db.Query("SELECT id FROM \"user\" WHERE id != ?1 UNION "
                                    "SELECT user_id FROM user_arena WHERE user_id != ?1 ORDER BY 1",
             {userId})) {
        const std::int64_t id = AsInt(row[0]);
        if (HasDefenceBuild(db, id)) candidates.push_back(id);
    }
    std::mt19937_64 draw = ListDraw(db);
    std::shuffle(candidates.begin(), candidates.end(), draw);
    if (candidates.size() > kArenaOpponents) candidates.resize(kArenaOpponents);
    const Json opponents = candidates;
    const Json attacks = std::vector<int>(candidates.size(), 0);
    db.Execute("INSERT INTO arena_opponents (user_id, opponents, attack_list, refresh_time) VALUES (?1, ?2, ?3, ?4) "
               "ON CONFLICT(user_id) DO UPDATE SET opponents = excluded.opponents, attack_list = excluded.attack_list, "
               "refresh_time = excluded.refresh_time",
        {userId, opponents.dump(), attacks.dump(),
         FormatIsoUtc(server.Now() + std::chrono::seconds(kArenaRefreshSeconds))});
}

Response Opponents(DevServer& server, const Request& request)
{
    Json answer;
    server.Db().Transaction([&](Database& db) {
        const bool refresh = request.Param("refresh").value_or("") == "1";
        if (refresh || db.Query("SELECT 1 FROM arena_opponents WHERE user_id = ?1", {request.UserId}).empty())
            DrawOpponents(server, db, request.UserId);
        const auto rows = db.Query("SELECT opponents, attack_list, refresh_time FROM arena_opponents WHERE user_id = ?1",
            {request.UserId});
        const Json ids = Json::parse(AsText(rows.at(0)[0]), nullptr, false);
        const Json attacks = Json::parse(AsText(rows.at(0)[1]), nullptr, false);
        Json data = Json::array();
        Json attackList = Json::array();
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

void RegisterArenaRoutes(DevServer& server)
{
    server.Route("GET", kArenaMePath, [&server](const Request& r) { return Me(server, r); });
    server.Route("GET", kArenaOpponentsPath, [&server](const Request& r) { return Opponents(server, r); });
    server.Route("GET", kArenaOpponentBuildPath, [&server](const Request& r) { return OpponentBuild(server, r); });
    server.Route("GET", kArenaLeaderboardsPath, [&server](const Request& r) { return Leaderboards(server, r); });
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

void SetArenaSeed(DevServer& server, std::int64_t seed)
{
    server.Db().Execute("INSERT INTO arena_settings (key, value) VALUES ('seed', ?1) "
                        "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        {seed});
    server.Db().Execute("DELETE FROM arena_settings WHERE key = 'draws'");
}

}  // namespace devserver::routes
