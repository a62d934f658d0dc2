/*
 * Runs SQL on one shared SQLite connection and turns its C results into C++ values and exceptions.
 * Execute and Query take the lock, have Prepare compile and bind the statement, then step it to
 * its end; Query also converts each cell through Column. The lock is recursive because Transaction
 * keeps it while its callback calls the same methods again. The error text and change count belong
 * to the connection, so both methods read them before they let the lock go.
 */
#include "devserver/Database.h"

#include <fmt/format.h>
#include <sqlite3.h>

namespace devserver {
namespace {

struct StatementCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// The caller must hold the connection's lock, since a failure here reads the connection's error
// text. The length is passed along, so sql needs no terminating zero.
StatementPtr Prepare(sqlite3* db, std::string_view sql, const std::vector<Database::Value>& params)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw DatabaseError(fmt::format("cannot prepare \"{}\": {}", sql, sqlite3_errmsg(db)));
    // Owned from here on, so the throws below still finalise the statement.
    StatementPtr stmt(raw);
    // SQLite would read an unbound parameter as NULL, so a short list is refused. The count is the
    // highest parameter number: "?1" used twice takes one value.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(raw))
        throw DatabaseError(fmt::format("\"{}\" takes {} values, {} given", sql, sqlite3_bind_parameter_count(raw),
                                        params.size()));
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] binds to ?1.
        const int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        // Text is bound with SQLITE_TRANSIENT: SQLite copies it, and the statement keeps no
        // pointer into params.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>)
                    rc = sqlite3_bind_null(raw, index);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    rc = sqlite3_bind_int64(raw, index, v);
                else if constexpr (std::is_same_v<T, double>)
                    rc = sqlite3_bind_double(raw, index, v);
                else
                    rc = sqlite3_bind_text(raw, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            },
            params[i]);
        if (rc != SQLITE_OK)
            throw DatabaseError(fmt::format("cannot bind value {} of \"{}\": {}", index, sql, sqlite3_errmsg(db)));
    }
    return stmt;
}

Database::Value Column(sqlite3_stmt* s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: return sqlite3_column_double(s, i);
    case SQLITE_NULL: return nullptr;
    default: {
        // Text and blobs both end here. The explicit length keeps zero bytes inside the value, and
        // an empty blob comes as a null pointer.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(s, i));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
    }
    }
}

} // namespace

Database::Database(const std::filesystem::path& file) : _file(file)
{
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle that must be closed; its message is copied first,
        // because closing frees it.
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw DatabaseError(fmt::format("cannot open database {}: {}", file.string(), message));
    }
    sqlite3_busy_timeout(_db, 5000);
    // SQLite keeps foreign_keys per connection, not in the file, so it is set at every opening.
    ExecuteScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

Database::~Database()
{
    sqlite3_close_v2(_db);
}

std::int64_t Database::Execute(std::string_view sql, const std::vector<Value>& params)
{
    std::lock_guard lock(_mutex);
    auto stmt = Prepare(_db, sql, params);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw DatabaseError(fmt::format("\"{}\" failed: {}", sql, sqlite3_errmsg(_db)));
    // Counts the latest INSERT, UPDATE or DELETE, so the result has meaning only after one of
    // those.
    return sqlite3_changes64(_db);
}

std::vector<Database::Row> Database::Query(std::string_view sql, const std::vector<Value>& params)
{
    std::lock_guard lock(_mutex);
    auto stmt = Prepare(_db, sql, params);
    std::vector<Row> rows;
    int rc;
    const int columns = sqlite3_column_count(stmt.get());
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i)
            row.push_back(Column(stmt.get(), i));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throw DatabaseError(fmt::format("\"{}\" failed: {}", sql, sqlite3_errmsg(_db)));
    return rows;
}

void Database::ExecuteScript(const char* sql)
{
    std::lock_guard lock(_mutex);
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError(fmt::format("script failed: {}", message));
    }
}

// Another thread's insert may come between Execute and this call; do both inside Transaction to
// get the id of one's own row.
std::int64_t Database::LastInsertRowId()
{
    std::lock_guard lock(_mutex);
    return sqlite3_last_insert_rowid(_db);
}

void Database::Transaction(const std::function<void(Database&)>& fn)
{
    std::lock_guard lock(_mutex);
    // Outside the try block: if BEGIN fails there is nothing to roll back. SQLite refuses a nested
    // BEGIN, so fn must not call Transaction again.
    ExecuteScript("BEGIN IMMEDIATE");
    try {
        fn(*this);
    } catch (...) {
        ExecuteScript("ROLLBACK");
        throw;
    }
    ExecuteScript("COMMIT");
}

std::int64_t AsInt(const Database::Value& v, std::int64_t fallback)
{
    // No conversion takes place: a stored 3.0 is a double and gives the fallback.
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    return fallback;
}

std::string AsText(const Database::Value& v, std::string fallback)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    return fallback;
}

} // namespace devserver
