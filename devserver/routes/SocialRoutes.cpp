#include "devserver/routes/SocialRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/Params.h"
#include "devserver/routes/UserDataRoutes.h"
#include "platform/serializer/JsonParse.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devserver::routes {

namespace {

constexpr const char* kSocialSchema = R"sql(
CREATE TABLE IF NOT EXISTS player_names (
    user_id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS user_friends (
    user_id INTEGER NOT NULL,
    friend_id INTEGER NOT NULL,
    accepted INTEGER NOT NULL,
    asked_by INTEGER NOT NULL,
    updated_at TEXT NOT NULL,
    PRIMARY KEY (user_id, friend_id)
);
CREATE TABLE IF NOT EXISTS squads (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    leader INTEGER NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS squad_members (
    user_id INTEGER PRIMARY KEY,
    squad_id INTEGER NOT NULL,
    version INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS squad_invites (
    squad_id INTEGER NOT NULL,
    user_id INTEGER NOT NULL,
    PRIMARY KEY (squad_id, user_id)
);
CREATE TABLE IF NOT EXISTS user_translate (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER NOT NULL,
    localization_id TEXT NOT NULL,
    language_id TEXT NOT NULL,
    translate_text TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    UNIQUE (user_id, localization_id, language_id)
);
CREATE TABLE IF NOT EXISTS user_translate_vote (
    user_translate_id INTEGER NOT NULL,
    user_id INTEGER NOT NULL,
    vote INTEGER NOT NULL,
    PRIMARY KEY (user_translate_id, user_id)
);
)sql";

using Json = nlohmann::ordered_json;
using Args = std::map<std::string, std::string>;

// "param" or "cparam" as its key and text pairs; none when present but not
// an object of texts (absent: empty).
std::optional<Args> ArgsOf(const Request& request, const char* field)
{
    const std::optional<std::string> text = request.Param(field);
    Args args;
    if (!text)
        return args;
    Json parsed;
    try {
        parsed = engine::serializer::ParseJsonText<Json>(*text);
    } catch (const engine::serializer::SerializerError&) {
        return std::nullopt;
    }
    if (!parsed.is_object())
        return std::nullopt;
    for (const auto& [key, value] : parsed.items()) {
        if (!value.is_string())
            return std::nullopt;
        args[key] = value.get<std::string>();
    }
    return args;
}

std::optional<std::int64_t> IntArg(const Args& args, const std::string& key)
{
    const auto it = args.find(key);
    return it == args.end() ? std::nullopt : ParseInt(it->second);
}

Response BadArgs(const char* what)
{
    return Response::Envelope(400, what);
}

std::string NameOf(DevServer& server, std::int64_t userId)
{
    const auto rows = server.Db().Query("SELECT name FROM player_names WHERE user_id = ?1", {userId});
    return rows.empty() ? "Player" + std::to_string(userId) : AsText(rows[0][0]);
}

std::string Now(DevServer& server)
{
    return FormatIsoUtc(server.Now());
}

// ------------------------------------------------------------- friends ---

// The friend's level and paragon level from their saved player data; none
// when not saved or not readable.
std::optional<std::int64_t> SavedNumber(DevServer& server, std::int64_t userId, const char* key)
{
    const auto table = GetPlayerTable(server, userId, "user_data");
    if (!table || !table->Data) return std::nullopt;
    try {
        const Json data = engine::serializer::ParseJsonText<Json>(*table->Data);
        const auto found = data.find(key);
        if (found != data.end() && found->is_number_integer()) return found->get<std::int64_t>();
    } catch (const engine::serializer::SerializerError&) {
    }
    return std::nullopt;
}

// The player's rows. A received request is the sender's row (user_id the
// sender, friend_id the player); every other row has user_id the player and
// friend_id the other side, so the other player of any row is user_id for a
// received request and friend_id otherwise.
Response Friends(DevServer& server, const Request& request)
{
    Json list = Json::array();
    for (const Database::Row& row : server.Db().Query(
             "SELECT f.friend_id, f.accepted, f.asked_by, f.updated_at, u.last_login FROM user_friends f "
             "LEFT JOIN \"user\" u ON u.id = f.friend_id WHERE f.user_id = ?1 ORDER BY f.friend_id",
             {request.UserId})) {
        const std::int64_t friendId = AsInt(row[0]);
        const bool accepted = AsInt(row[1]) != 0;
        const bool received = !accepted && AsInt(row[2]) != request.UserId;
        Json entry;
        entry["id"] = friendId;
        entry["version"] = 0;
        entry["user_id"] = received ? friendId : request.UserId;
        entry["friend_id"] = received ? request.UserId : friendId;
        entry["friend_name"] = NameOf(server, friendId);
        entry["accepted"] = accepted;
        entry["friend_request"] = received;
        if (const auto level = SavedNumber(server, friendId, "lvl")) entry["friend_lvl"] = *level;
        if (const auto paragon = SavedNumber(server, friendId, "plvl")) entry["friend_plvl"] = *paragon;
        const auto squad = server.Db().Query(
            "SELECT squad_id, (SELECT COUNT(*) FROM squad_members m WHERE m.squad_id = s.squad_id) "
            "FROM squad_members s WHERE s.user_id = ?1", {friendId});
        if (!squad.empty()) {
            entry["squad_id"] = AsInt(squad[0][0]);
            entry["squad_size"] = AsInt(squad[0][1]);
        }
        // The friend's last sign-in; the row's last change without one.
        entry["last_online_time"] = AsText(row[4], AsText(row[3]));
        list.push_back(std::move(entry));
    }
    return CompressAsAsked(Response::Json(list), request);
}

Response AddFriend(DevServer& server, const Request& request)
{
    const std::optional<Args> args = ArgsOf(request, "cparam");
    if (!args)
        return BadArgs("cparam must be a JSON object of texts.");
    std::optional<std::int64_t> friendId = IntArg(*args, "friend_id");
    if (!friendId) {
        const auto name = args->find("friend_name");
        if (name == args->end())
            return BadArgs("cparam must hold friend_name or friend_id.");
        const auto rows = server.Db().Query("SELECT user_id FROM player_names WHERE name = ?1", {name->second});
        if (rows.empty())
            return Response::Envelope(404, "No player is called \"" + name->second + "\".");
        friendId = AsInt(rows[0][0]);
    }
    if (*friendId == request.UserId || *friendId <= 0)
        return BadArgs("friend_id must name another player.");
    server.Db().Transaction([&](Database& db) {
        const auto theirs = db.Query(
            "SELECT asked_by FROM user_friends WHERE user_id = ?1 AND friend_id = ?2", {*friendId, request.UserId});
        // The other side asked first: this request accepts.
        const bool accept = !theirs.empty() && AsInt(theirs[0][0]) == *friendId;
        const std::string now = Now(server);
        const char* upsert = "INSERT INTO user_friends (user_id, friend_id, accepted, asked_by, updated_at) "
                             "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(user_id, friend_id) DO UPDATE SET "
                             "accepted = excluded.accepted, updated_at = excluded.updated_at";
        const std::int64_t askedBy = accept ? *friendId : request.UserId;
        db.Execute(upsert, {request.UserId, *friendId, std::int64_t(accept ? 1 : 0), askedBy, now});
        db.Execute(upsert, {*friendId, request.UserId, std::int64_t(accept ? 1 : 0), askedBy, now});
    });
    return Response::Json(1);
}

Response DeleteFriend(DevServer& server, const Request& request)
{
    const std::optional<Args> args = ArgsOf(request, "param");
    const std::optional<std::int64_t> friendId = args ? IntArg(*args, "friend_id") : std::nullopt;
    if (!friendId)
        return BadArgs("param must hold friend_id.");
    std::int64_t removed = 0;
    server.Db().Transaction([&](Database& db) {
        removed = db.Execute("DELETE FROM user_friends WHERE user_id = ?1 AND friend_id = ?2", {request.UserId, *friendId});
        db.Execute("DELETE FROM user_friends WHERE user_id = ?1 AND friend_id = ?2", {*friendId, request.UserId});
    });
    if (removed == 0)
        return Response::Envelope(404, "No such friend.");
    return Response::Json(1);
}

// --------------------------------------------------------------- squad ---

std::optional<std::int64_t> SquadOf(Database& db, std::int64_t userId)
{
    const auto rows = db.Query("SELECT squad_id FROM squad_members WHERE user_id = ?1", {userId});
    return rows.empty() ? std::nullopt : std::optional<std::int64_t>(AsInt(rows[0][0]));
}

Json SquadJson(DevServer& server, std::int64_t squadId)
{
    const auto rows = server.Db().Query("SELECT name, leader, created_at, updated_at FROM squads WHERE id = ?1", {squadId});
    if (rows.empty())
        return nullptr;
    Json squad;
    squad["id"] = squadId;
    squad["squad_leader"] = AsInt(rows[0][1]);
    squad["created_at"] = AsText(rows[0][2]);
    squad["updated_at"] = AsText(rows[0][3]);
    squad["names"] = Json::array({AsText(rows[0][0])});
    Json members = Json::array();
    for (const Database::Row& m :
         server.Db().Query("SELECT user_id FROM squad_members WHERE squad_id = ?1 ORDER BY user_id", {squadId})) {
        Json member;
        member["user_id"] = AsInt(m[0]);
        member["player_name"] = NameOf(server, AsInt(m[0]));
        members.push_back(std::move(member));
    }
    squad["squad_member"] = std::move(members);
    return squad;
}

Response GetSquad(DevServer& server, const Request& request)
{
    Json row;
    const auto member = server.Db().Query("SELECT squad_id, version FROM squad_members WHERE user_id = ?1", {request.UserId});
    row["id"] = request.UserId;
    row["version"] = member.empty() ? 0 : AsInt(member[0][1]);
    if (!member.empty()) {
        row["squad_id"] = AsInt(member[0][0]);
        row["squad_info"] = SquadJson(server, AsInt(member[0][0]));
    }
    Json invites = Json::array();
    for (const Database::Row& i :
         server.Db().Query("SELECT squad_id FROM squad_invites WHERE user_id = ?1 ORDER BY squad_id", {request.UserId}))
        invites.push_back(SquadJson(server, AsInt(i[0])));
    row["invite_list"] = std::move(invites);
    return CompressAsAsked(Response::Json(row), request);
}

// Runs one squad action inside a transaction; the action returns its
// refusal, or none when it took effect.
using SquadAction = std::function<std::optional<Response>(Database&, const Args&, std::int64_t userId)>;

Response RunSquadAction(DevServer& server, const Request& request, const SquadAction& action, Response success)
{
    const std::optional<Args> args = ArgsOf(request, "cparam");
    if (!args)
        return BadArgs("cparam must be a JSON object of texts.");
    std::optional<Response> refusal;
    server.Db().Transaction([&](Database& db) {
        refusal = action(db, *args, request.UserId);
        if (!refusal)
            db.Execute("UPDATE squad_members SET version = version + 1 WHERE user_id = ?1", {request.UserId});
    });
    return refusal ? *refusal : success;
}

void RegisterSquad(DevServer& server)
{
    server.Route("GET", "v2/user/squad", [&server](const Request& r) { return GetSquad(server, r); });
    server.Route("POST", "v2/user/squad/new", [&server](const Request& request) {
        std::int64_t id = 0;
        Response answer = RunSquadAction(server, request, [&](Database& db, const Args& args, std::int64_t user) -> std::optional<Response> {
            const auto name = args.find("name");
            if (name == args.end() || name->second.empty())
                return BadArgs("cparam must hold a name.");
            if (SquadOf(db, user))
                return Response::Envelope(409, "The player is in a squad already.");
            const std::string now = Now(server);
            db.Execute("INSERT INTO squads (name, leader, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)",
                {name->second, user, now});
            id = db.LastInsertRowId();
            db.Execute("INSERT INTO squad_members (user_id, squad_id, version) VALUES (?1, ?2, 0)", {user, id});
            return std::nullopt;
        }, Response::Json(0));
        return answer.Status == 200 ? Response::Json(id) : answer;
    });
    auto leaderOnly = [](Database& db, std::int64_t user) -> std::optional<std::int64_t> {
        const std::optional<std::int64_t> squad = SquadOf(db, user);
        if (!squad)
            return std::nullopt;
        const auto rows = db.Query("SELECT leader FROM squads WHERE id = ?1", {*squad});
        return !rows.empty() && AsInt(rows[0][0]) == user ? squad : std::nullopt;
    };
    server.Route("POST", "v2/user/squad/invite", [&server, leaderOnly](const Request& request) {
        return RunSquadAction(server, request, [&](Database& db, const Args& args, std::int64_t user) -> std::optional<Response> {
            const std::optional<std::int64_t> squad = leaderOnly(db, user);
            const std::optional<std::int64_t> friendId = IntArg(args, "friend_id");
            if (!squad)
                return Response::Envelope(403, "Only a squad's leader invites.");
            if (!friendId || *friendId <= 0 || *friendId == user)
                return BadArgs("cparam must hold the friend_id of another player.");
            db.Execute("INSERT OR IGNORE INTO squad_invites (squad_id, user_id) VALUES (?1, ?2)", {*squad, *friendId});
            return std::nullopt;
        }, Response::Json(1));
    });
    server.Route("POST", "v2/user/squad/kick", [&server, leaderOnly](const Request& request) {
        return RunSquadAction(server, request, [&](Database& db, const Args& args, std::int64_t user) -> std::optional<Response> {
            const std::optional<std::int64_t> squad = leaderOnly(db, user);
            const std::optional<std::int64_t> kicked = IntArg(args, "user_id");
            if (!squad)
                return Response::Envelope(403, "Only a squad's leader kicks.");
            if (!kicked || *kicked == user)
                return BadArgs("cparam must hold the user_id of another member.");
            if (db.Execute("DELETE FROM squad_members WHERE user_id = ?1 AND squad_id = ?2", {*kicked, *squad}) == 0)
                return Response::Envelope(404, "No such member.");
            return std::nullopt;
        }, Response::Json(1));
    });
    server.Route("POST", "v2/user/squad/decline_invite", [&server](const Request& request) {
        return RunSquadAction(server, request, [&](Database& db, const Args& args, std::int64_t user) -> std::optional<Response> {
            const std::optional<std::int64_t> squad = IntArg(args, "squad_id");
            if (!squad)
                return BadArgs("cparam must hold squad_id.");
            if (db.Execute("DELETE FROM squad_invites WHERE squad_id = ?1 AND user_id = ?2", {*squad, user}) == 0)
                return Response::Envelope(404, "No such invitation.");
            return std::nullopt;
        }, Response::Json(1));
    });
    server.Route("POST", "v2/user/squad/join", [&server](const Request& request) {
        return RunSquadAction(server, request, [&](Database& db, const Args& args, std::int64_t user) -> std::optional<Response> {
            const std::optional<std::int64_t> squad = IntArg(args, "squad_id");
            if (!squad)
                return BadArgs("cparam must hold squad_id.");
            if (SquadOf(db, user))
                return Response::Envelope(409, "The player is in a squad already.");
            if (db.Execute("DELETE FROM squad_invites WHERE squad_id = ?1 AND user_id = ?2", {*squad, user}) == 0)
                return Response::Envelope(403, "The player was not invited.");
            db.Execute("INSERT INTO squad_members (user_id, squad_id, version) VALUES (?1, ?2, 0)", {user, *squad});
            return std::nullopt;
        }, Response::Json(1));
    });
    server.Route("POST", "v2/user/squad/leave", [&server](const Request& request) {
        return RunSquadAction(server, request, [&](Database& db, const Args&, std::int64_t user) -> std::optional<Response> {
            const std::optional<std::int64_t> squad = SquadOf(db, user);
            if (!squad)
                return Response::Envelope(404, "The player is in no squad.");
            db.Execute("DELETE FROM squad_members WHERE user_id = ?1", {user});
            // The first remaining member leads; an empty squad goes.
            const auto rest = db.Query("SELECT user_id FROM squad_members WHERE squad_id = ?1 ORDER BY user_id", {*squad});
            if (rest.empty())
                db.Execute("DELETE FROM squads WHERE id = ?1", {*squad});
            else
                db.Execute("UPDATE squads SET leader = ?1 WHERE id = ?2 AND leader = ?3", {AsInt(rest[0][0]), *squad, user});
            return std::nullopt;
        }, Response::Json(1));
    });
    server.Route("GET", "v2/user/squad/find", [&server](const Request& request) {
        const std::optional<Args> args = ArgsOf(request, "param");
        const auto find = args ? args->find("find") : Args::const_iterator{};
        if (!args || find == args->end())
            return BadArgs("param must hold find.");
        Json squads = Json::array();
        // instr() keeps the search text a bound value: no LIKE pattern characters.
        for (const Database::Row& row :
             server.Db().Query("SELECT id FROM squads WHERE instr(lower(name), lower(?1)) > 0 ORDER BY id LIMIT 50",
                 {find->second}))
            squads.push_back(SquadJson(server, AsInt(row[0])));
        Json body;
        body["squads"] = std::move(squads);
        return CompressAsAsked(Response::Json(body), request);
    });
}

// ---------------------------------------------------------- translation ---

Json TranslateJson(DevServer& server, const Database::Row& row, std::int64_t viewer)
{
    Json entry;
    entry["id"] = AsInt(row[0]);
    entry["user_id"] = AsInt(row[1]);
    entry["localization_id"] = AsText(row[2]);
    entry["language_id"] = AsText(row[3]);
    entry["translate_text"] = AsText(row[4]);
    entry["updated_at"] = AsText(row[5]);
    const auto votes = server.Db().Query(
        "SELECT COALESCE(SUM(vote), 0) FROM user_translate_vote WHERE user_translate_id = ?1", {AsInt(row[0])});
    entry["votes"] = AsInt(votes[0][0]);
    const auto mine = server.Db().Query(
        "SELECT vote FROM user_translate_vote WHERE user_translate_id = ?1 AND user_id = ?2", {AsInt(row[0]), viewer});
    if (mine.empty())
        entry["voted"] = nullptr;
    else
        entry["voted"] = AsInt(mine[0][0]);
    entry["name"] = NameOf(server, AsInt(row[1]));
    return entry;
}

constexpr const char* kTranslateColumns = "SELECT id, user_id, localization_id, language_id, translate_text, updated_at "
                                          "FROM user_translate ";

std::optional<std::pair<std::string, std::string>> TextKey(const Request& request)
{
    const std::optional<Args> args = ArgsOf(request, "param");
    if (!args || !args->contains("localization_id") || !args->contains("language_id"))
        return std::nullopt;
    return std::make_pair(args->at("localization_id"), args->at("language_id"));
}

void RegisterTranslation(DevServer& server)
{
    server.Route("GET", "v2/user/translate", [&server](const Request& request) {
        const auto key = TextKey(request);
        if (!key)
            return BadArgs("param must hold localization_id and language_id.");
        const auto rows = server.Db().Query(std::string(kTranslateColumns)
                + "WHERE user_id = ?1 AND localization_id = ?2 AND language_id = ?3",
            {request.UserId, key->first, key->second});
        return CompressAsAsked(
            Response::Json(rows.empty() ? Json::object() : TranslateJson(server, rows[0], request.UserId)), request);
    });
    server.Route("GET", "v2/translate", [&server](const Request& request) {
        const auto key = TextKey(request);
        if (!key)
            return BadArgs("param must hold localization_id and language_id.");
        Json list = Json::array();
        for (const Database::Row& row : server.Db().Query(
                 std::string(kTranslateColumns) + "WHERE localization_id = ?1 AND language_id = ?2 ORDER BY id",
                 {key->first, key->second}))
            list.push_back(TranslateJson(server, row, request.UserId));
        return CompressAsAsked(Response::Json(list), request);
    });
    server.Route("POST", "v2/user/translate", [&server](const Request& request) {
        const auto key = TextKey(request);
        const std::optional<Args> args = ArgsOf(request, "cparam");
        if (!key || !args || !args->contains("translate_text") || args->at("translate_text").empty())
            return BadArgs("param must hold localization_id and language_id, cparam a translate_text.");
        server.Db().Execute("INSERT INTO user_translate (user_id, localization_id, language_id, translate_text, updated_at) "
                            "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(user_id, localization_id, language_id) DO UPDATE "
                            "SET translate_text = excluded.translate_text, updated_at = excluded.updated_at",
            {request.UserId, key->first, key->second, args->at("translate_text"), Now(server)});
        const auto rows = server.Db().Query(
            "SELECT id FROM user_translate WHERE user_id = ?1 AND localization_id = ?2 AND language_id = ?3",
            {request.UserId, key->first, key->second});
        return Response::Json(AsInt(rows[0][0]));
    });
    server.Route("POST", "v2/user/translate_vote", [&server](const Request& request) {
        // The suggestion comes as param {"user_translate_id"} (or, in the
        // older form, as cparam {"id"}); the vote as cparam {"vote"}.
        const std::optional<Args> key = ArgsOf(request, "param");
        const std::optional<Args> args = ArgsOf(request, "cparam");
        std::optional<std::int64_t> id = key ? IntArg(*key, "user_translate_id") : std::nullopt;
        if (!id && args)
            id = IntArg(*args, "id");
        const std::optional<std::int64_t> vote = args ? IntArg(*args, "vote") : std::nullopt;
        if (!id || !vote || (*vote != 1 && *vote != -1))
            return BadArgs("param must hold user_translate_id and cparam a vote (1 or -1).");
        if (server.Db().Query("SELECT id FROM user_translate WHERE id = ?1", {*id}).empty())
            return Response::Envelope(404, "No such translation.");
        server.Db().Execute("INSERT INTO user_translate_vote (user_translate_id, user_id, vote) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT(user_translate_id, user_id) DO UPDATE SET vote = excluded.vote",
            {*id, request.UserId, *vote});
        return Response::Json(1);
    });
}

} // namespace

void RegisterSocialRoutes(DevServer& server)
{
    server.Db().ExecuteScript(kSocialSchema);
    server.Route("GET", "v2/user/friends", [&server](const Request& r) { return Friends(server, r); });
    server.Route("POST", "v2/user/friends", [&server](const Request& r) { return AddFriend(server, r); });
    server.Route("DELETE", "v2/user/friends", [&server](const Request& r) { return DeleteFriend(server, r); });
    RegisterSquad(server);
    RegisterTranslation(server);
    server.Route("POST", "v2/user/reset_game", [&server](const Request& request) {
        server.Db().Execute("DELETE FROM player_tables WHERE user_id = ?1", {request.UserId});
        return Response::Json(1);
    });
}

void SetPlayerName(DevServer& server, std::int64_t userId, const std::string& name)
{
    server.Db().Execute("INSERT INTO player_names (user_id, name) VALUES (?1, ?2) "
                        "ON CONFLICT(user_id) DO UPDATE SET name = excluded.name",
        {userId, name});
}

} // namespace devserver::routes
