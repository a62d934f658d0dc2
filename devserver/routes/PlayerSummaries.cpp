/*
 * Keeps one row per player with the few values of their saved tables that others need.
 * SummarizeSavedTable writes the half belonging to the table just saved, together with that save's
 * digest. At start, PreparePlayerSummaries compares those digests with the saved tables and runs
 * the same function for the rows that differ, so both ways give the same result. SummaryOf only
 * reads the columns and never parses a save.
 */
#include "devserver/routes/PlayerSummaries.h"

#include "devserver/Database.h"
#include "devserver/routes/ArenaSnapshots.h"
#include "devserver/routes/LeaderboardRoutes.h"
#include "platform/serializer/JsonParse.h"

#include <string>
#include <vector>

namespace devserver::routes {

namespace {

// The two digest columns stay NULL until their half is written. loadout_count has a default
// because a row may come from user_data alone; it then reads as 0.
constexpr const char* kSummarySchema = R"sql(
CREATE TABLE IF NOT EXISTS player_summary (
    user_id INTEGER PRIMARY KEY,
    data_hash TEXT,
    lvl INTEGER,
    plvl INTEGER,
    arena_tickets INTEGER,
    inventory_hash TEXT,
    loadout_count INTEGER NOT NULL DEFAULT 0,
    defence_build TEXT
);
)sql";

using SummaryJson = nlohmann::ordered_json;

Database::Value IntegerMember(const SummaryJson& content, const char* key)
{
    const auto it = content.find(key);
    // A fraction, even 12.0, is no integer in the JSON library and is stored as NULL, as is a
    // missing member.
    if (it == content.end() || !it->is_number_integer()) return nullptr;
    return it->get<std::int64_t>();
}

void EnsureSummaryRow(Database& db, std::int64_t userId)
{
    // Makes sure the UPDATE that follows finds a row. Ignoring an existing one, rather than
    // replacing it, preserves the other table's half.
    db.Execute("INSERT OR IGNORE INTO player_summary (user_id) VALUES (?1)", {userId});
}

}  // namespace

void SummarizeSavedTable(Database& db, std::int64_t userId, const std::string& table, const SummaryJson& content,
    const std::string& digest)
{
    static const SummaryJson kEmpty = SummaryJson::object();
    const SummaryJson& object = content.is_object() ? content : kEmpty;
    if (table == "user_data") {
        EnsureSummaryRow(db, userId);
        db.Execute("UPDATE player_summary SET data_hash = ?2, lvl = ?3, plvl = ?4, arena_tickets = ?5 WHERE user_id = ?1",
            {userId, digest, IntegerMember(object, "lvl"), IntegerMember(object, "plvl"),
             IntegerMember(object, "ArenaTicket")});
        PostSavedScores(db, userId, object);
    } else if (table == "user_inventory") {
        EnsureSummaryRow(db, userId);
        const SummaryJson build = DefenceBuildOf(object);
        db.Execute("UPDATE player_summary SET inventory_hash = ?2, loadout_count = ?3, defence_build = ?4 "
                   "WHERE user_id = ?1",
            {userId, digest, LoadoutCountOf(object),
             build.is_null() ? Database::Value(nullptr) : Database::Value(build.dump())});
    }
}

void PreparePlayerSummaries(Database& db)
{
    db.ExecuteScript(kSummarySchema);
    // Comes before the refill, which reaches the boards through PostSavedScores.
    PrepareBoards(db);
    // Rows saved before the summary existed, or changed without it.
    const auto stale = db.Query(
        "SELECT t.user_id, t.table_name, t.data, t.hash FROM player_tables t "
        "LEFT JOIN player_summary s ON s.user_id = t.user_id "
        "WHERE (t.table_name = 'user_data' AND s.data_hash IS NOT t.hash) "
        "OR (t.table_name = 'user_inventory' AND s.inventory_hash IS NOT t.hash)");
    if (stale.empty()) return;
    db.Transaction([&](Database& inner) {
        for (const Database::Row& row : stale) {
            SummaryJson content = SummaryJson::object();
            // A save that can't be parsed is summarized as an empty object under its own digest,
            // so it neither stops the start nor is selected again next time.
            try {
                content = engine::serializer::ParseJsonText<SummaryJson>(AsText(row[2], "{}"));
            } catch (const engine::serializer::SerializerError&) {
            }
            SummarizeSavedTable(inner, AsInt(row[0]), AsText(row[1]), content, AsText(row[3]));
        }
    });
}

std::optional<PlayerSummary> SummaryOf(Database& db, std::int64_t userId)
{
    const auto rows = db.Query(
        "SELECT lvl, plvl, arena_tickets, loadout_count, defence_build FROM player_summary WHERE user_id = ?1", {userId});
    if (rows.empty()) return std::nullopt;
    const Database::Row& row = rows[0];
    const auto optionalInt = [](const Database::Value& v) -> std::optional<std::int64_t> {
        // A NULL column holds no integer and becomes an empty optional, which keeps "not saved"
        // apart from a saved 0.
        if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
        return std::nullopt;
    };
    PlayerSummary summary;
    summary.Level = optionalInt(row[0]);
    summary.ParagonLevel = optionalInt(row[1]);
    summary.ArenaTickets = optionalInt(row[2]);
    summary.LoadoutCount = AsInt(row[3]);
    if (const auto* text = std::get_if<std::string>(&row[4])) summary.DefenceBuild = *text;
    return summary;
}

void ForgetSummary(Database& db, std::int64_t userId)
{
    db.Execute("DELETE FROM player_summary WHERE user_id = ?1", {userId});
    ForgetSavedScores(db, userId);
}

}  // namespace devserver::routes
