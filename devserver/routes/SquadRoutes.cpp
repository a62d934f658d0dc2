/*
 * Keeps squads, their members, invitations and the search for company in SQL tables and serves the
 * paths that change them. The POST paths run through RunSquadAction, which parses the arguments,
 * opens one transaction and raises the caller's row version when the action took effect. The
 * actions and the search build on the same helpers to create a squad and to add or remove a
 * member, and those helpers keep the leader, the invitations and the search queue in step. The
 * helpers check nothing themselves, so callers must first verify membership and room. Reading a
 * squad joins its rows with player names, saved levels and reported missions.
 */
#include "devserver/routes/SquadRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/Params.h"
#include "devserver/routes/PlayerSummaries.h"
#include "devserver/routes/SocialRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "platform/engine/ui/Controls.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace devserver::routes {

namespace {

// With user_id as the primary key of squad_members a player is in one squad at most, and an insert
// for a player who is still a member fails. An invitation is keyed by squad and player, so a
// player can hold several from different squads. The since column of squad_search holds
// milliseconds and gives the order of the queue.
constexpr const char* kSquadSchema = R"sql(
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
CREATE TABLE IF NOT EXISTS squad_search (
    user_id INTEGER PRIMARY KEY,
    since INTEGER NOT NULL
);
)sql";

using Json = nlohmann::ordered_json;

Response Refuse(int code, const char* what)
{
    return Response::Envelope(code, what);
}

// Empty for a player without a squad. Callers compare two of these results directly, so they must
// rule out the case where both are empty.
std::optional<std::int64_t> SquadOf(Database& db, std::int64_t userId)
{
    const auto rows = db.Query("SELECT squad_id FROM squad_members WHERE user_id = ?1", {userId});
    return rows.empty() ? std::nullopt : std::optional<std::int64_t>(AsInt(rows[0][0]));
}

// COUNT gives one row even for an unknown squad, so the indexes are valid and the result is then
// 0.
std::int64_t MemberCount(Database& db, std::int64_t squadId)
{
    return AsInt(db.Query("SELECT COUNT(*) FROM squad_members WHERE squad_id = ?1", {squadId})[0][0]);
}

bool SquadExists(Database& db, std::int64_t squadId)
{
    return !db.Query("SELECT id FROM squads WHERE id = ?1", {squadId}).empty();
}

// An account the server issued, or one that holds a sign-in.
bool PlayerExists(Database& db, std::int64_t userId)
{
    return !db.Query("SELECT 1 FROM \"user\" WHERE id = ?1", {userId}).empty()
        || !db.Query("SELECT 1 FROM sessions WHERE user_id = ?1 LIMIT 1", {userId}).empty();
}

// A posted squad name follows the client's input popup for names: letters
// and digits only, here at most kMaxSquadNameLength of them.
bool ValidSquadName(const std::string& name)
{
    // Length is counted in characters, not bytes: "Ärmel" is 5 characters although it takes 6
    // bytes in UTF-8.
    const std::vector<char32_t> characters = engine::ui::DecodeUtf8(name);
    if (characters.empty() || characters.size() > static_cast<std::size_t>(kMaxSquadNameLength)) return false;
    for (const char32_t c : characters)
        if (!engine::ui::IsLetter(c) && !engine::ui::IsDecimalDigit(c)) return false;
    return true;
}

// The first of the newer argument name and the older one that is present.
std::optional<std::int64_t> IdArg(const Args& args, const char* name, const char* older)
{
    // Presence decides, not validity: when the newer name is there but holds no number, the older
    // one is not tried.
    if (args.contains(name))
        return IntArg(args, name);
    return IntArg(args, older);
}

// The leader must not be in a squad yet, because the second insert would break the primary key of
// squad_members. Callers run this inside their transaction, so the squad does not appear without
// its leader.
std::int64_t CreateSquad(Database& db, const std::string& name, std::int64_t leader, const std::string& now)
{
    db.Execute("INSERT INTO squads (name, leader, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)", {name, leader, now});
    // The id must be read before the next insert, which changes the last inserted row id.
    const std::int64_t id = db.LastInsertRowId();
    db.Execute("INSERT INTO squad_members (user_id, squad_id, version) VALUES (?1, ?2, 0)", {leader, id});
    return id;
}

// Takes the player out of their squad: the lowest remaining id leads when
// the leader went, and an emptied squad goes with its invitations.
void RemoveMember(Database& db, std::int64_t userId, std::int64_t squadId)
{
    // The member goes first, so that the query for the remaining ones no longer finds them.
    db.Execute("DELETE FROM squad_members WHERE user_id = ?1", {userId});
    const auto rest = db.Query("SELECT user_id FROM squad_members WHERE squad_id = ?1 ORDER BY user_id", {squadId});
    if (rest.empty()) {
        // The invitations go with the squad row, so that nobody is left holding one for a squad
        // that cannot be joined.
        db.Execute("DELETE FROM squads WHERE id = ?1", {squadId});
        db.Execute("DELETE FROM squad_invites WHERE squad_id = ?1", {squadId});
    } else {
        // The test on the old leader makes this a no-op when an ordinary member goes. With members
        // 3, 7 and 9 and leader 7, the departure of 7 makes 3 the leader, while that of 9 changes
        // nothing.
        db.Execute("UPDATE squads SET leader = ?1 WHERE id = ?2 AND leader = ?3", {AsInt(rest[0][0]), squadId, userId});
    }
}

// Room in the squad must have been checked by the caller, and the player must have left any
// earlier squad. The version starts at 0 for a new membership.
void AddMember(Database& db, std::int64_t userId, std::int64_t squadId)
{
    db.Execute("INSERT INTO squad_members (user_id, squad_id, version) VALUES (?1, ?2, 0)", {userId, squadId});
    db.Execute("DELETE FROM squad_search WHERE user_id = ?1", {userId});
    // This counts after the insert. Once the squad is full, all its members leave the search
    // queue, as StartSearch could not place anyone with them.
    if (MemberCount(db, squadId) >= kMaxSquadMembers)
        db.Execute("DELETE FROM squad_search WHERE user_id IN (SELECT user_id FROM squad_members WHERE squad_id = ?1)",
            {squadId});
}

// The squad's members with their names, in id order.
Json SquadMembersJson(DevServer& server, std::int64_t squadId)
{
    Json members = Json::array();
    for (const Database::Row& m : server.Db().Query(
             "SELECT user_id FROM squad_members WHERE squad_id = ?1 ORDER BY user_id", {squadId})) {
        Json member;
        member["user_id"] = AsInt(m[0]);
        member["player_name"] = PlayerNameOf(server, AsInt(m[0]));
        // The member's levels as their last save left them (none unsaved).
        const std::optional<PlayerSummary> summary = SummaryOf(server.Db(), AsInt(m[0]));
        // As in the friend list, a level that was not saved is left out instead of being sent as
        // 0.
        if (summary && summary->Level) member["lvl"] = *summary->Level;
        if (summary && summary->ParagonLevel) member["plvl"] = *summary->ParagonLevel;
        members.push_back(std::move(member));
    }
    return members;
}

// Builds the squad as its members see it, or null when the id has no squad row.
Json SquadJson(DevServer& server, std::int64_t squadId)
{
    Database& db = server.Db();
    const auto rows = db.Query("SELECT name, leader, created_at, updated_at FROM squads WHERE id = ?1", {squadId});
    if (rows.empty())
        return nullptr;
    Json squad;
    squad["id"] = squadId;
    squad["squad_leader"] = AsInt(rows[0][1]);
    squad["created_at"] = AsText(rows[0][2]);
    squad["updated_at"] = AsText(rows[0][3]);
    // MAX over no rows still gives one row, holding null, so the result being non-empty does not
    // prove that a win was reported; the value itself is tested for null below.
    const auto progression = db.Query("SELECT MAX(p.progression) FROM squad_progression p "
                                      "JOIN squad_members m ON m.user_id = p.user_id WHERE m.squad_id = ?1",
        {squadId});
    // The mission the squad plays next: the one after the highest its
    // members won (each win reports the won mission's level), the first
    // before any win.
    const bool reported = !progression.empty() && !std::holds_alternative<std::nullptr_t>(progression[0][0]);
    // If the members' highest wins are 4 and 6, the next mission is 7. Without a win it is 1, and
    // a negative stored value is raised to 0 first and so also gives 1.
    const std::int64_t next = reported ? std::max<std::int64_t>(0, AsInt(progression[0][0])) + 1 : 1;
    squad["squad_data"] = Json{{"pr", next}, {"emb", 0}};
    // The client gets the names as a list; here it holds the one squad name.
    squad["names"] = Json::array({AsText(rows[0][0])});
    squad["squad_member"] = SquadMembersJson(server, squadId);
    return squad;
}

// An invitation as the invitee's squad screen shows it: the squad to join
// or decline, its leader and its members' names.
Json InvitationJson(DevServer& server, std::int64_t squadId)
{
    // Unlike SquadJson this leaves out the squad's name, times and mission, since the reader is
    // not a member yet.
    Database& db = server.Db();
    const auto rows = db.Query("SELECT leader FROM squads WHERE id = ?1", {squadId});
    if (rows.empty())
        return nullptr;
    Json squad;
    squad["id"] = squadId;
    squad["squad_leader"] = AsInt(rows[0][0]);
    squad["squad_member"] = SquadMembersJson(server, squadId);
    return squad;
}

// Answers for players without a squad too: they get version 0, no "squad_id" or "squad_info", and
// still their search state and invitations.
Response GetSquad(DevServer& server, const Request& request)
{
    Database& db = server.Db();
    Json row;
    const auto member = db.Query("SELECT squad_id, version FROM squad_members WHERE user_id = ?1", {request.UserId});
    row["id"] = request.UserId;
    row["version"] = member.empty() ? 0 : AsInt(member[0][1]);
    if (!member.empty()) {
        // Both keys are present together or absent together.
        row["squad_id"] = AsInt(member[0][0]);
        row["squad_info"] = SquadJson(server, AsInt(member[0][0]));
    }
    // A row in squad_search is the whole search state: 1 when there is one, 0 otherwise.
    row["auto_find"] = db.Query("SELECT user_id FROM squad_search WHERE user_id = ?1", {request.UserId}).empty() ? 0 : 1;
    Json invites = Json::array();
    for (const Database::Row& i :
         db.Query("SELECT squad_id FROM squad_invites WHERE user_id = ?1 ORDER BY squad_id", {request.UserId}))
        invites.push_back(InvitationJson(server, AsInt(i[0])));
    // The key is set even without invitations, as an empty list.
    row["invite_list"] = std::move(invites);
    return CompressAsAsked(Response::Json(row), request);
}

// Runs one squad action inside a transaction; the action returns its
// refusal, or none when it took effect (the caller's row version then rises).
using SquadAction = std::function<std::optional<Response>(Database&, const Args&, std::int64_t userId)>;

// The success answer is built by the caller beforehand and returned unchanged unless the action
// refuses.
Response RunSquadAction(DevServer& server, const Request& request, const SquadAction& action, Response success)
{
    const std::optional<Args> args = ArgsOf(request, "cparam");
    if (!args)
        return Refuse(400, "cparam must be a JSON object of texts.");
    // The refusal is kept outside the lambda so that it outlives the transaction. It is an
    // ordinary return value and not an exception, so nothing here undoes earlier writes: an action
    // must make its checks before its first change.
    std::optional<Response> refusal;
    server.Db().Transaction([&](Database& db) {
        refusal = action(db, *args, request.UserId);
        // A player who has just created or joined a squad goes from version 0 to 1. After leaving
        // there is no row left, and the update matches nothing.
        if (!refusal)
            db.Execute("UPDATE squad_members SET version = version + 1 WHERE user_id = ?1", {request.UserId});
    });
    return refusal ? *refusal : success;
}

// The search switched on: another searcher's squad with room takes the
// caller, or the longest-waiting searcher without a squad forms one with
// the caller. Answers the players to notify; none met: the caller waits.
Json StartSearch(DevServer& server, Database& db, std::int64_t user)
{
    // Collects the members who were in the squad before the caller came; it stays empty when the
    // caller has to wait.
    Json notify = Json::array();
    // The longest wait comes first, and the lower id decides between equal times. The caller's own
    // row is left out, so that a repeated search cannot match players with themselves.
    const auto waiting = db.Query("SELECT user_id FROM squad_search WHERE user_id != ?1 ORDER BY since, user_id", {user});
    for (const Database::Row& row : waiting) {
        const std::int64_t other = AsInt(row[0]);
        const std::optional<std::int64_t> squad = SquadOf(db, other);
        // A searcher whose squad is full is passed over, and the next one in the queue is tried.
        if (squad && MemberCount(db, *squad) >= kMaxSquadMembers)
            continue;
        // A searcher without a squad becomes the leader of a new one, and the caller then joins it
        // as the second member.
        const std::int64_t joined
            = squad ? *squad : CreateSquad(db, PlayerNameOf(server, other) + "'s squad", other, FormatIsoUtc(server.Now()));
        // This list is read before AddMember, so the caller is not among the players to notify.
        for (const Database::Row& m : db.Query("SELECT user_id FROM squad_members WHERE squad_id = ?1 ORDER BY user_id",
                 {joined}))
            notify.push_back(AsInt(m[0]));
        AddMember(db, user, joined);
        // The searcher for whom a squad was just made has found company and leaves the queue. One
        // who already had a squad keeps waiting unless AddMember filled it.
        if (!squad)
            db.Execute("DELETE FROM squad_search WHERE user_id = ?1", {other});
        return notify;
    }
    // Reached only when nobody in the queue could take the caller.
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(server.Now().time_since_epoch()).count();
    // OR REPLACE overwrites an existing row, so searching again restarts the waiting time and puts
    // the caller behind those who came in between.
    db.Execute("INSERT OR REPLACE INTO squad_search (user_id, since) VALUES (?1, ?2)",
        {user, static_cast<std::int64_t>(since)});
    return notify;
}

// Switches the search on or off. Although it is registered as a GET path, it changes the queue and
// may create or fill a squad.
Response Find(DevServer& server, const Request& request)
{
    const std::optional<Args> args = ArgsOf(request, "param");
    // Without arguments this is only a default iterator; the next line tests args first, so it is
    // neither compared nor followed.
    const auto find = args ? args->find("find") : Args::const_iterator{};
    if (!args || find == args->end() || (find->second != "True" && find->second != "False"))
        return Refuse(400, "param must hold find as \"True\" or \"False\".");
    Json notify = Json::array();
    std::optional<Response> refusal;
    server.Db().Transaction([&](Database& db) {
        // Switching off also succeeds when the player was not searching, and answers with an empty
        // list.
        if (find->second == "False") {
            db.Execute("DELETE FROM squad_search WHERE user_id = ?1", {request.UserId});
            return;
        }
        // The membership test runs in the same transaction as the join, so the player cannot enter
        // a squad between the two.
        if (SquadOf(db, request.UserId)) {
            refusal = Refuse(409, "The player is in a squad already.");
            return;
        }
        notify = StartSearch(server, db, request.UserId);
    });
    if (refusal)
        return *refusal;
    return CompressAsAsked(Response::Json(Json{{"user_ids", std::move(notify)}}), request);
}

void RegisterActions(DevServer& server)
{
    server.Route("POST", "v2/user/squad/new", [&server](const Request& request) {
        // The new squad's id has to get out of the action, which can only return a refusal, so it
        // is passed through this captured variable.
        std::int64_t id = 0;
        Response answer = RunSquadAction(server, request, [&](Database& db, const Args& args, std::int64_t user) -> std::optional<Response> {
            const auto name = args.find("name");
            // The rule applies to a posted name only; a missing name is allowed and replaced by a
            // default further down.
            if (name != args.end() && !ValidSquadName(name->second))
                return Refuse(400, kSquadNameRule);
            if (SquadOf(db, user))
                return Refuse(409, "The player is in a squad already.");
            // The default, such as "Player7's squad", has a blank and an apostrophe and would not
            // pass ValidSquadName, which is why it is not put through it.
            const std::string squadName = name != args.end() ? name->second : PlayerNameOf(server, user) + "'s squad";
            id = CreateSquad(db, squadName, user, FormatIsoUtc(server.Now()));
            // Someone with a squad of their own no longer waits for one, and Find refuses squad
            // members anyway.
            db.Execute("DELETE FROM squad_search WHERE user_id = ?1", {user});
            return std::nullopt;
        }, Response::Json(0));
        // The 0 passed in above is only a placeholder: a status of 200 means that the action ran
        // and set the id, which then becomes the answer.
        return answer.Status == 200 ? Response::Json(id) : answer;
    });
    server.Route("POST", "v2/user/squad/invite", [&server](const Request& request) {
        // Any member may invite, not only the leader. Room in the squad is not tested here but
        // when the invited player joins.
        return RunSquadAction(server, request, [&](Database& db, const Args& args, std::int64_t user) -> std::optional<Response> {
            const std::optional<std::int64_t> squad = SquadOf(db, user);
            const std::optional<std::int64_t> invited = IdArg(args, "invite_id", "friend_id");
            if (!invited || *invited <= 0 || *invited == user)
                return Refuse(400, "cparam must hold the invite_id of another player.");
            if (!squad)
                return Refuse(403, "Only a squad's members invite.");
            if (!PlayerExists(db, *invited))
                return Refuse(404, "No such player.");
            // Both sides are known to be comparable here, because a caller without a squad was
            // refused above. A player in a different squad may be invited and changes squads by
            // joining.
            if (SquadOf(db, *invited) == squad)
                return Refuse(409, "The player is in this squad already.");
            // A repeated invitation counts as a success and adds no row. It is tested before the
            // limit below, so repeating one still works when the player's list is full.
            const bool invitedAlready = !db.Query("SELECT 1 FROM squad_invites WHERE squad_id = ?1 AND user_id = ?2",
                {*squad, *invited}).empty();
            if (invitedAlready)
                return std::nullopt;
            // The limit counts the invitations the player holds from all squads together.
            if (AsInt(db.Query("SELECT COUNT(*) FROM squad_invites WHERE user_id = ?1", {*invited})[0][0])
                >= kMaxHeldSquadInvites)
                return Refuse(409, "The player holds as many squad invitations as they can.");
            db.Execute("INSERT INTO squad_invites (squad_id, user_id) VALUES (?1, ?2)", {*squad, *invited});
            return std::nullopt;
        }, Response::Json(1));
    });
    server.Route("POST", "v2/user/squad/kick", [&server](const Request& request) {
        return RunSquadAction(server, request, [&](Database& db, const Args& args, std::int64_t user) -> std::optional<Response> {
            const std::optional<std::int64_t> squad = SquadOf(db, user);
            const std::optional<std::int64_t> kicked = IdArg(args, "kick_id", "user_id");
            // Leaders cannot kick themselves; leaving is the path for that, and it passes the lead
            // on.
            if (!kicked || *kicked == user)
                return Refuse(400, "cparam must hold the kick_id of another member.");
            // The squad is tested first, so the query runs only with a valid id. at() throws if
            // the squad row is missing, instead of reading past the end.
            const bool leads = squad
                && AsInt(db.Query("SELECT leader FROM squads WHERE id = ?1", {*squad}).at(0).at(0)) == user;
            if (!leads)
                return Refuse(403, "Only a squad's leader kicks.");
            // A player in no squad has an empty result, which differs from the leader's squad and
            // so also ends in 404.
            if (SquadOf(db, *kicked) != squad)
                return Refuse(404, "No such member.");
            RemoveMember(db, *kicked, *squad);
            return std::nullopt;
        }, Response::Json(1));
    });
    server.Route("POST", "v2/user/squad/decline_invite", [&server](const Request& request) {
        return RunSquadAction(server, request, [&](Database& db, const Args& args, std::int64_t user) -> std::optional<Response> {
            const std::optional<std::int64_t> squad = IdArg(args, "decline_id", "squad_id");
            if (!squad)
                return Refuse(400, "cparam must hold decline_id.");
            // The delete serves as the check too: a count of 0 means that there was no such
            // invitation. The caller's id in the condition keeps players from declining for
            // others.
            if (db.Execute("DELETE FROM squad_invites WHERE squad_id = ?1 AND user_id = ?2", {*squad, user}) == 0)
                return Refuse(404, "No such invitation.");
            return std::nullopt;
        }, Response::Json(1));
    });
    server.Route("POST", "v2/user/squad/join", [&server](const Request& request) {
        return RunSquadAction(server, request, [&](Database& db, const Args& args, std::int64_t user) -> std::optional<Response> {
            const std::optional<std::int64_t> squad = IdArg(args, "join_id", "squad_id");
            if (!squad)
                return Refuse(400, "cparam must hold join_id.");
            // An invitation is the only way in through this path, and the squad must still exist,
            // since the member row alone would not prevent joining a missing one.
            if (db.Query("SELECT user_id FROM squad_invites WHERE squad_id = ?1 AND user_id = ?2", {*squad, user}).empty()
                || !SquadExists(db, *squad))
                return Refuse(403, "The player was not invited.");
            const std::optional<std::int64_t> current = SquadOf(db, user);
            if (current == squad)
                return Refuse(409, "The player is in this squad already.");
            // Room is tested before anything changes, so a refused player keeps both the old squad
            // and the invitation.
            if (MemberCount(db, *squad) >= kMaxSquadMembers)
                return Refuse(409, "The squad is full.");
            // The invitation is used up by joining; coming back after leaving takes a new one.
            db.Execute("DELETE FROM squad_invites WHERE squad_id = ?1 AND user_id = ?2", {*squad, user});
            // Joining another squad moves the player: the client asked first.
            if (current)
                RemoveMember(db, user, *current);
            // This must follow the removal, because a player can have only one member row. If the
            // player was alone in the old squad, that squad is gone by now.
            AddMember(db, user, *squad);
            return std::nullopt;
        }, Response::Json(1));
    });
    server.Route("POST", "v2/user/squad/leave", [&server](const Request& request) {
        // The action ignores its arguments, but RunSquadAction still asks for a cparam that
        // parses.
        return RunSquadAction(server, request, [&](Database& db, const Args&, std::int64_t user) -> std::optional<Response> {
            const std::optional<std::int64_t> squad = SquadOf(db, user);
            if (!squad)
                return Refuse(404, "The player is in no squad.");
            // The lead passes on, or the squad disappears, inside RemoveMember, so a leader may
            // leave without naming a successor.
            RemoveMember(db, user, *squad);
            return std::nullopt;
        }, Response::Json(1));
    });
}

} // namespace

// Creates the squad tables before any path can query them. It is called from RegisterSocialRoutes,
// which has created the player_names table by then.
void RegisterSquadRoutes(DevServer& server)
{
    server.Db().ExecuteScript(kSquadSchema);
    server.Route("GET", "v2/user/squad", [&server](const Request& r) { return GetSquad(server, r); });
    server.Route("GET", "v2/user/squad/find", [&server](const Request& r) { return Find(server, r); });
    RegisterActions(server);
    RegisterSquadMateRoutes(server);
}

// Gives 0 for a player without a squad, which cannot be mistaken for a real one, as the
// AUTOINCREMENT ids start at 1.
std::int64_t SquadOfPlayer(DevServer& server, std::int64_t userId)
{
    return SquadOf(server.Db(), userId).value_or(0);
}

} // namespace devserver::routes
