/*
 * Serves the game-manager requests by checking the parameters, running a few statements on the
 * shared database and answering in the form each path uses: JSON, plain text, or an error envelope
 * with status 400. The handlers keep no state of their own, so what the set-up functions write to
 * the tables shows up in the next request. Registration creates the tables and must come before
 * any of those calls. Squad progression is the one path with a rule across requests: a player's
 * stored value only rises.
 */
#include "devserver/routes/GameRoutes.h"

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/routes/LeaderboardRoutes.h"
#include "devserver/routes/Params.h"
#include "platform/serializer/JsonParse.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

namespace devserver::routes {

namespace {

// IF NOT EXISTS lets the script run against a database that already has these tables and leaves
// their rows alone. The CHECK on poll_answer limits it to a single row, and the primary key of
// squad_progression is what the upsert below conflicts on.
constexpr const char* kGameSchema = R"sql(
CREATE TABLE IF NOT EXISTS mt_tests (
    group_id INTEGER NOT NULL,
    test_id INTEGER NOT NULL,
    min_value INTEGER NOT NULL,
    max_value INTEGER NOT NULL,
    add_pct REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS server_logs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER NOT NULL,
    unique_session TEXT NOT NULL,
    log TEXT NOT NULL,
    received_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS poll_answer (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    answer TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS squad_progression (
    user_id INTEGER PRIMARY KEY,
    progression INTEGER NOT NULL,
    clear_time REAL NOT NULL
);
)sql";

Response MultivariateGroup(DevServer& server, const Request& request)
{
    const std::optional<std::string> id = request.Param("test_group_id");
    const std::optional<std::int64_t> groupId = id ? ParseInt(*id) : std::nullopt;
    if (!groupId)
        return Response::Envelope(400, "test_group_id must be an integer.");
    nlohmann::ordered_json body;
    body["test_group_id"] = *groupId;
    body["tests"] = nlohmann::ordered_json::array();
    // Rowid order returns the tests in the order they were added. A group without rows is not an
    // error: it answers with an empty "tests" array.
    for (const Database::Row& row : server.Db().Query(
             "SELECT test_id, min_value, max_value, add_pct FROM mt_tests WHERE group_id = ?1 ORDER BY rowid", {*groupId})) {
        nlohmann::ordered_json test;
        // std::get throws when the cell holds another type, so these reads depend on the column
        // types of the schema. A REAL column stores whole numbers as floating point too, which
        // keeps the double read below valid.
        test["test_id"] = std::get<std::int64_t>(row[0]);
        test["min"] = std::get<std::int64_t>(row[1]);
        test["max"] = std::get<std::int64_t>(row[2]);
        test["add_pct"] = std::get<double>(row[3]);
        body["tests"].push_back(std::move(test));
    }
    return Response::Json(body);
}

Response SubmitLog(DevServer& server, const Request& request)
{
    const std::optional<std::string> log = request.Param("log");
    const std::optional<std::string> session = request.Param("unique_session");
    if (!log || !session)
        return Response::Envelope(400, "log and unique_session are required.");
    // Taken from the server's clock, not the system's, and stored as whole seconds since the
    // epoch.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(server.Now().time_since_epoch()).count();
    server.Db().Execute("INSERT INTO server_logs (user_id, unique_session, log, received_at) VALUES (?1, ?2, ?3, ?4)",
        {request.UserId, *session, *log, static_cast<std::int64_t>(now)});
    return Response::Text("Log received");
}

Response UpdateSquadProgression(DevServer& server, const Request& request)
{
    const std::optional<std::string> cparam = request.Param("cparam");
    nlohmann::json parsed;  // stays null when absent, malformed or nested past the serializer's limit
    try {
        if (cparam)
            parsed = engine::serializer::ParseJsonText<nlohmann::json>(*cparam);
    } catch (const engine::serializer::SerializerError&) {
    }
    // The order of the tests matters. The null left by a failed parse stops at is_object, and
    // contains runs before each [] because [] on a non-const object would insert a missing key.
    // Both values must be JSON strings: "12" is accepted, the number 12 is not.
    if (!parsed.is_object() || !parsed.contains("progression") || !parsed["progression"].is_string()
        || !parsed.contains("clear_time") || !parsed["clear_time"].is_string())
        return Response::Envelope(400, "cparam must hold progression and clear_time.");
    const std::optional<std::int64_t> progression = ParseInt(parsed["progression"].get<std::string>());
    // NaN and infinities are refused here: the store has no place for them.
    const std::optional<double> clearTime = ParseFiniteDouble(parsed["clear_time"].get<std::string>());
    if (!clearTime)
        return Response::Envelope(400, "clear_time must be a finite number.");
    // Also guarantees that progression holds a value before it is dereferenced in the next check.
    if (!progression || *progression < 0)
        return Response::Envelope(400, "progression must be a non-negative integer.");
    // Applies the same limits as the leaderboards, since the squad board ranks squads by the
    // values stored here.
    if (const std::optional<std::string> refusal = BoardEntryRefusal(*progression, *clearTime))
        return Response::Envelope(400, *refusal);
    const std::vector<Database::Row> rows =
        server.Db().Query("SELECT progression FROM squad_progression WHERE user_id = ?1", {request.UserId});
    const std::int64_t current = rows.empty() ? 0 : std::get<std::int64_t>(rows[0][0]);
    // With 10 stored, sending 10 answers 0 and leaves the stored clear time as it is, even if the
    // new time is shorter; sending 12 answers 1 and replaces both values. Without a row the
    // current value is 0, so a progression of 0 is never stored.
    if (*progression <= current)
        return Response::Json(0);
    server.Db().Execute(
        "INSERT INTO squad_progression (user_id, progression, clear_time) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(user_id) DO UPDATE SET progression = excluded.progression, clear_time = excluded.clear_time",
        {request.UserId, *progression, *clearTime});
    return Response::Json(1);
}

// The liveness poll: "1" unless a test set another answer. "rnd" (the
// client's local ticks, a cache breaker) must be a non-negative integer.
Response Poll(DevServer& server, const Request& request)
{
    const std::optional<std::string> rnd = request.Param("rnd");
    const std::optional<std::int64_t> ticks = rnd ? ParseInt(*rnd) : std::nullopt;
    // The number is only validated; it has no influence on the answer.
    if (!ticks || *ticks < 0)
        return Response::Envelope(400, "rnd must be a non-negative integer.");
    const std::vector<Database::Row> rows = server.Db().Query("SELECT answer FROM poll_answer WHERE id = 1", {});
    return Response::Text(rows.empty() ? std::string("1") : std::get<std::string>(rows[0][0]));
}

} // namespace

void RegisterGameManagerRoutes(DevServer& server)
{
    // The tables have to exist before a handler runs. The handlers hold a reference to the server,
    // so it must outlive its routes.
    server.Db().ExecuteScript(kGameSchema);
    server.Route("GET", "v2/mt", [&server](const Request& r) { return MultivariateGroup(server, r); });
    server.Route("POST", "api/v1/game/submit_log", [&server](const Request& r) { return SubmitLog(server, r); });
    server.Route("GET", "api/v1/game/poll", [&server](const Request& r) { return Poll(server, r); });
    server.Route("POST", "v2/user/squad/update_progression",
        [&server](const Request& r) { return UpdateSquadProgression(server, r); });
}

void AddMultivariateTest(DevServer& server, int groupId, int testId, int min, int max, double addPercentage)
{
    // The table has no unique key, so adding the same test twice makes it appear twice in the
    // answer.
    server.Db().Execute("INSERT INTO mt_tests (group_id, test_id, min_value, max_value, add_pct) VALUES (?1, ?2, ?3, ?4, ?5)",
        {static_cast<std::int64_t>(groupId), static_cast<std::int64_t>(testId), static_cast<std::int64_t>(min),
            static_cast<std::int64_t>(max), addPercentage});
}

void SetPollAnswer(DevServer& server, std::optional<std::string> answer)
{
    // The answer always lives in row 1, so a second call replaces the first. Deleting the row
    // brings back the default, because Poll falls back to "1" when it finds none.
    if (answer)
        server.Db().Execute("INSERT INTO poll_answer (id, answer) VALUES (1, ?1) "
                            "ON CONFLICT(id) DO UPDATE SET answer = excluded.answer", {*answer});
    else
        server.Db().Execute("DELETE FROM poll_answer", {});
}

} // namespace devserver::routes
