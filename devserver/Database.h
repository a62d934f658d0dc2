// The server's SQLite store. Statements take their values only through bound
// parameters ("?1", "?2" or "?"); SQL text must never be built from request
// input. All calls are serialised on one connection, so handlers on any
// server thread may use it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace devserver {

struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Database {
public:
    using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
    using Row = std::vector<Value>;

    // Opens (creating when missing) the database file. Throws DatabaseError.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement with bound values; returns the rows changed.
    // Throws DatabaseError naming the statement and SQLite's message.
    std::int64_t Execute(std::string_view sql, const std::vector<Value>& params = {});

    // Runs one statement with bound values and returns every row.
    std::vector<Row> Query(std::string_view sql, const std::vector<Value>& params = {});

    // Runs fixed SQL text holding several statements (schema set-up). Never
    // pass text that holds outside input.
    void ExecuteScript(const char* sql);

    std::int64_t LastInsertRowId();

    // Runs fn inside BEGIN IMMEDIATE ... COMMIT; an exception rolls back and
    // propagates. Other threads wait until it ends.
    void Transaction(const std::function<void(Database&)>& fn);

    const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    std::recursive_mutex _mutex;
};

// Typed reads of a row value; a null or a value of another type gives the
// fallback.
std::int64_t AsInt(const Database::Value& v, std::int64_t fallback = 0);
std::string AsText(const Database::Value& v, std::string fallback = {});

} // namespace devserver
