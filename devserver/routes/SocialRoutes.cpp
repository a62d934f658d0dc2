/*
 * Answers the friend, translation and game reset paths from SQL tables, and hands the squad paths
 * to their own registration. RegisterSocialRoutes creates the tables first and then binds the
 * paths to handlers that read their arguments, query or change rows and build the JSON answer. No
 * state is held between requests outside the database. A friendship is stored as two mirrored
 * rows, one for each player, and the handlers that add or delete one change both rows in a single
 * transaction. Player names in the answers come through one shared lookup.
 */
#include "devserver/routes/SocialRoutes.h"
#include "devserver/routes/PlayerNames.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/LeaderboardRoutes.h"
#include "devserver/routes/Params.h"
#include "devserver/routes/PlayerSummaries.h"
#include "devserver/routes/SquadRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "platform/serializer/JsonParse.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devserver::routes {

namespace {

// A friendship between 5 and 9 is the pair of rows (5, 9) and (9, 5), which carry the same
// accepted and asked_by values. The UNIQUE key of user_translate allows a player one suggestion
// for a text and language, and the primary key of user_translate_vote allows one vote for a
// suggestion and player. The upserts further down name these keys in their ON CONFLICT clauses, so
// the two must change together.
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
Response BadArgs(const char* what)
{
    return Response::Envelope(400, what);
}

std::string NameOf(DevServer& server, std::int64_t userId)
{
    return routes::PlayerName(server.Db(), userId);
}

// The time comes from the server's clock and not from SQL, so that stored times follow the same
// clock as v2/game/time.
std::string Now(DevServer& server)
{
    return FormatIsoUtc(server.Now());
}

// ------------------------------------------------------------- friends ---

// The player's rows. A received request is the sender's row (user_id the
// sender, friend_id the player); every other row has user_id the player and
// friend_id the other side, so the other player of any row is user_id for a
// received request and friend_id otherwise.
Response Friends(DevServer& server, const Request& request)
{
    Json list = Json::array();
    // The LEFT JOIN keeps a friend who has no row in the user table; last_login is then null and
    // the row's updated_at takes its place below.
    for (const Database::Row& row : server.Db().Query(
             "SELECT f.friend_id, f.accepted, f.asked_by, f.updated_at, u.last_login FROM user_friends f "
             "LEFT JOIN \"user\" u ON u.id = f.friend_id WHERE f.user_id = ?1 ORDER BY f.friend_id",
             {request.UserId})) {
        const std::int64_t friendId = AsInt(row[0]);
        const bool accepted = AsInt(row[1]) != 0;
        // For player 5 and an open row (5, 9) with asked_by 9 this is true, and the entry is
        // turned round to user_id 9 and friend_id 5. With asked_by 5 the request is the player's
        // own and the entry keeps the order of the row. An accepted row is never turned, whoever
        // asked.
        const bool received = !accepted && AsInt(row[2]) != request.UserId;
        Json entry;
        entry["id"] = friendId;
        entry["version"] = 0;
        entry["user_id"] = received ? friendId : request.UserId;
        entry["friend_id"] = received ? request.UserId : friendId;
        entry["friend_name"] = NameOf(server, friendId);
        entry["accepted"] = accepted;
        entry["friend_request"] = received;
        // The friend's levels as their last save left them (their summary;
        // none when not saved).
        const std::optional<PlayerSummary> summary = SummaryOf(server.Db(), friendId);
        // The key is left out, not set to 0, when the summary holds no level.
        if (summary && summary->Level) entry["friend_lvl"] = *summary->Level;
        if (summary && summary->ParagonLevel) entry["friend_plvl"] = *summary->ParagonLevel;
        // The inner SELECT counts the members of the squad found by the outer one. As user_id is
        // the primary key of squad_members, there is at most one row, and a friend without a squad
        // gets neither squad key.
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

// Resolves the other player by id or else by name, checks that this is a different and known
// player, and then either records a request or accepts the one the other side made. Success is
// answered with 1 in both cases, and also when the two are friends already.
Response AddFriend(DevServer& server, const Request& request)
{
    const std::optional<Args> args = ArgsOf(request, "cparam");
    if (!args)
        return BadArgs("cparam must be a JSON object of texts.");
    // The id wins when both arguments are present; the name is looked up only when IntArg finds no
    // id.
    std::optional<std::int64_t> friendId = IntArg(*args, "friend_id");
    if (!friendId) {
        const auto name = args->find("friend_name");
        if (name == args->end())
            return BadArgs("cparam must hold friend_name or friend_id.");
        // The name as other players see it: chosen, or the default one of a
        // player without a chosen name.
        friendId = PlayerByName(server.Db(), name->second);
        if (!friendId)
            return Response::Envelope(404, "No player is called \"" + name->second + "\".");
    }
    // This stands after the name lookup so that players who give their own name are refused as
    // well.
    if (*friendId == request.UserId || *friendId <= 0)
        return BadArgs("friend_id must name another player.");
    // An account the server issued, one that holds a sign-in or a name.
    if (server.Db().Query("SELECT 1 FROM \"user\" WHERE id = ?1", {*friendId}).empty()
        && server.Db().Query("SELECT 1 FROM sessions WHERE user_id = ?1 LIMIT 1", {*friendId}).empty()
        && server.Db().Query("SELECT 1 FROM player_names WHERE user_id = ?1", {*friendId}).empty())
        return Response::Envelope(404, "No such player.");
    // The read of the other side's row and both writes share one transaction, so the two mirrored
    // rows cannot end up with different accepted values.
    server.Db().Transaction([&](Database& db) {
        // This reads the row from the other player's side, which exists as soon as either of the
        // two has asked, because a request writes both rows.
        const auto theirs = db.Query(
            "SELECT asked_by, accepted FROM user_friends WHERE user_id = ?1 AND friend_id = ?2", {*friendId, request.UserId});
        // Friends already: a repeated request changes nothing.
        if (!theirs.empty() && AsInt(theirs[0][1]) != 0)
            return;
        // The other side asked first: this request accepts.
        const bool accept = !theirs.empty() && AsInt(theirs[0][0]) == *friendId;
        // One time is taken for both rows, so that the mirrored rows also agree in updated_at.
        const std::string now = Now(server);
        // On a conflict asked_by is left as it was, so the row keeps naming the player who asked
        // first.
        const char* upsert = "INSERT INTO user_friends (user_id, friend_id, accepted, asked_by, updated_at) "
                             "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(user_id, friend_id) DO UPDATE SET "
                             "accepted = excluded.accepted, updated_at = excluded.updated_at";
        // Player 5 asks 9: the rows (5, 9) and (9, 5) are written with accepted 0 and asked_by 5.
        // When 9 then asks 5, the row (5, 9) shows asked_by 5, which is the friendId of this call,
        // so both rows become accepted. If 5 asks again instead, asked_by is not 9 and only
        // updated_at changes.
        const std::int64_t askedBy = accept ? *friendId : request.UserId;
        db.Execute(upsert, {request.UserId, *friendId, std::int64_t(accept ? 1 : 0), askedBy, now});
        db.Execute(upsert, {*friendId, request.UserId, std::int64_t(accept ? 1 : 0), askedBy, now});
    });
    return Response::Json(1);
}

// Ends a friendship, and equally withdraws or declines an open request, since the accepted column
// is not looked at.
Response DeleteFriend(DevServer& server, const Request& request)
{
    const std::optional<Args> args = ArgsOf(request, "param");
    const std::optional<std::int64_t> friendId = args ? IntArg(*args, "friend_id") : std::nullopt;
    if (!friendId)
        return BadArgs("param must hold friend_id.");
    // Only the caller's own row is counted, and its count decides between 1 and 404. The variable
    // lives outside the lambda because the answer is built after the transaction.
    std::int64_t removed = 0;
    server.Db().Transaction([&](Database& db) {
        removed = db.Execute("DELETE FROM user_friends WHERE user_id = ?1 AND friend_id = ?2", {request.UserId, *friendId});
        db.Execute("DELETE FROM user_friends WHERE user_id = ?1 AND friend_id = ?2", {*friendId, request.UserId});
    });
    if (removed == 0)
        return Response::Envelope(404, "No such friend.");
    return Response::Json(1);
}

// ---------------------------------------------------------- translation ---

Json TranslateJson(DevServer& server, const Database::Row& row, std::int64_t viewer)
{
    // The indexes follow the column order of kTranslateColumns, so a column added or moved there
    // must be moved here too.
    Json entry;
    entry["id"] = AsInt(row[0]);
    entry["user_id"] = AsInt(row[1]);
    entry["localization_id"] = AsText(row[2]);
    entry["language_id"] = AsText(row[3]);
    entry["translate_text"] = AsText(row[4]);
    entry["updated_at"] = AsText(row[5]);
    // SUM over no votes is null, which COALESCE turns into 0, and an aggregate without GROUP BY
    // gives exactly one row, so votes[0] exists. Votes of 1, 1 and -1 add up to 1.
    const auto votes = server.Db().Query(
        "SELECT COALESCE(SUM(vote), 0) FROM user_translate_vote WHERE user_translate_id = ?1", {AsInt(row[0])});
    entry["votes"] = AsInt(votes[0][0]);
    const auto mine = server.Db().Query(
        "SELECT vote FROM user_translate_vote WHERE user_translate_id = ?1 AND user_id = ?2", {AsInt(row[0]), viewer});
    // Null tells the client that the viewer has not voted, apart from a vote of 1 or -1.
    if (mine.empty())
        entry["voted"] = nullptr;
    else
        entry["voted"] = AsInt(mine[0][0]);
    // The name is that of the suggestion's author, not of the viewer.
    entry["name"] = NameOf(server, AsInt(row[1]));
    return entry;
}

// The text ends in a blank because the callers append their WHERE clause directly to it.
constexpr const char* kTranslateColumns = "SELECT id, user_id, localization_id, language_id, translate_text, updated_at "
                                          "FROM user_translate ";

// Gives localization_id first and language_id second, or none when either is absent; the callers
// bind the two in that order.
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
        // The UNIQUE key over these three columns allows one row at most, so rows[0] is the whole
        // result.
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
        // Suggestions of all players for the text are listed in id order, oldest row first. The
        // caller's id is passed along only to fill in "voted".
        for (const Database::Row& row : server.Db().Query(
                 std::string(kTranslateColumns) + "WHERE localization_id = ?1 AND language_id = ?2 ORDER BY id",
                 {key->first, key->second}))
            list.push_back(TranslateJson(server, row, request.UserId));
        return CompressAsAsked(Response::Json(list), request);
    });
    server.Route("POST", "v2/user/translate", [&server](const Request& request) {
        const auto key = TextKey(request);
        const std::optional<Args> args = ArgsOf(request, "cparam");
        // An empty translation is refused, so this path can replace a suggestion but not clear it.
        if (!key || !args || !args->contains("translate_text") || args->at("translate_text").empty())
            return BadArgs("param must hold localization_id and language_id, cparam a translate_text.");
        // A second suggestion for the same text updates the row in place. The row keeps its id,
        // and with it the votes that point to that id.
        server.Db().Execute("INSERT INTO user_translate (user_id, localization_id, language_id, translate_text, updated_at) "
                            "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(user_id, localization_id, language_id) DO UPDATE "
                            "SET translate_text = excluded.translate_text, updated_at = excluded.updated_at",
            {request.UserId, key->first, key->second, args->at("translate_text"), Now(server)});
        // The id is read back by key because the last inserted row id would not name the row when
        // the upsert took the update branch.
        const auto rows = server.Db().Query(
            "SELECT id FROM user_translate WHERE user_id = ?1 AND localization_id = ?2 AND language_id = ?3",
            {request.UserId, key->first, key->second});
        return Response::Json(AsInt(rows[0][0]));
    });
    server.Route("POST", "v2/user/translate_vote", [&server](const Request& request) {
        // The suggestion comes as param {"user_translate_id"} (or, in the
        // older form, as cparam {"id"}); the vote as cparam {"vote"}.
        const std::optional<Args> key = ArgsOf(request, "param");
        // cparam serves two purposes here: it holds the vote, and it is the fallback source of the
        // id when param gives none.
        const std::optional<Args> args = ArgsOf(request, "cparam");
        std::optional<std::int64_t> id = key ? IntArg(*key, "user_translate_id") : std::nullopt;
        if (!id && args)
            id = IntArg(*args, "id");
        const std::optional<std::int64_t> vote = args ? IntArg(*args, "vote") : std::nullopt;
        // A vote of 0 is refused, so a vote can be turned round but not withdrawn.
        if (!id || !vote || (*vote != 1 && *vote != -1))
            return BadArgs("param must hold user_translate_id and cparam a vote (1 or -1).");
        // The vote table has no foreign key, so without this check a vote could be stored for an
        // id that names no suggestion.
        if (server.Db().Query("SELECT id FROM user_translate WHERE id = ?1", {*id}).empty())
            return Response::Envelope(404, "No such translation.");
        // A repeated vote replaces the earlier one: going from 1 to -1 lowers the suggestion's sum
        // by 2.
        server.Db().Execute("INSERT INTO user_translate_vote (user_translate_id, user_id, vote) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT(user_translate_id, user_id) DO UPDATE SET vote = excluded.vote",
            {*id, request.UserId, *vote});
        return Response::Json(1);
    });
}

} // namespace

// The script uses CREATE TABLE IF NOT EXISTS, so running it against a saved database keeps the
// rows there.
void RegisterSocialRoutes(DevServer& server)
{
    server.Db().ExecuteScript(kSocialSchema);
    server.Route("GET", "v2/user/friends", [&server](const Request& r) { return Friends(server, r); });
    server.Route("POST", "v2/user/friends", [&server](const Request& r) { return AddFriend(server, r); });
    server.Route("DELETE", "v2/user/friends", [&server](const Request& r) { return DeleteFriend(server, r); });
    RegisterSquadRoutes(server);
    RegisterTranslation(server);
    server.Route("POST", "v2/user/reset_game", [&server](const Request& request) {
        // The summary is derived from the saved tables, so both go in one transaction; otherwise
        // friends and squad members could still be shown levels of a save that is gone.
        server.Db().Transaction([&](Database& db) {
            db.Execute("DELETE FROM player_tables WHERE user_id = ?1", {request.UserId});
            ForgetSummary(db, request.UserId);
        });
        return Response::Json(1);
    });
}

// The upsert settles a conflict on user_id only. The name column is UNIQUE as well, so the name
// must not belong to another player already. The boards are renamed afterwards with the same name.
void SetPlayerName(DevServer& server, std::int64_t userId, const std::string& name)
{
    server.Db().Execute("INSERT INTO player_names (user_id, name) VALUES (?1, ?2) "
                        "ON CONFLICT(user_id) DO UPDATE SET name = excluded.name",
        {userId, name});
    RenameOnBoards(server.Db(), userId, name);
}

// Makes the file-local lookup available to other route files; the squad paths use it for member
// names and for default squad names.
std::string PlayerNameOf(DevServer& server, std::int64_t userId)
{
    return NameOf(server, userId);
}

} // namespace devserver::routes
