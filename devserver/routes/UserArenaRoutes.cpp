#include "devserver/routes/UserArenaRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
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
)sql";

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

}  // namespace

void RegisterArenaRoutes(DevServer& server)
{
    server.Db().ExecuteScript(kArenaSchema);
    server.Route("POST", kArenaEndPath, [&server](const Request& r) { return EndBattle(server, r); });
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
