/*
 * Stores typed values as rows of one SQLite table and serves them through a process-wide instance
 * that is created on demand. Gets and Sets go through Impl::Read and Impl::Write, which take the
 * store's lock, prepare a statement, bind the key and hand the value column to a small callback. A
 * store that failed to open keeps a null connection, which the operations test before they touch
 * SQLite. Background saves run on a worker thread with a second connection and a separate mutex.
 * The static PlayerPrefs calls forward to the current store, whose pointer has its own mutex.
 */
#include "platform/engine/PlayerPrefs.h"

#include <sqlite3.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <system_error>

#include "platform/engine/Debug.h"

namespace engine {

namespace {
// These numbers are written to the kind column of existing files, so changing one would make
// values already stored under it read as absent.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;
constexpr const char* kFileName = "prefs.sqlite3";

// Owns one prepared statement for a single call. Callers declare it after their lock guard, so it
// is finalized while the lock is still held. A null connection or a failed prepare leaves it null,
// and it must be tested before anything is bound.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (db != nullptr && sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
            _stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return _stmt; }
    explicit operator bool() const { return _stmt != nullptr; }
    void BindText(int index, std::string_view text)
    {
        // The explicit length lets a view without a terminating zero be bound, and
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the view need not outlive this call.
        sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* _stmt = nullptr;
};
} // namespace

// The background sync of SaveInBackground: a thread with a connection of
// its own to the same file, so that its checkpoint never holds the store's
// lock or connection. A passive checkpoint lets writers go on meanwhile.
struct BackgroundSync {
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    bool wanted = false;
    bool stopping = false;
    std::string file;

    ~BackgroundSync()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) {
            thread.join(); // a requested sync still runs first
        }
    }

    // The thread is started by the first request, so a store that never saves in the background
    // has none. Since `wanted` is a flag and not a count, three requests made during one
    // checkpoint lead to a single further checkpoint.
    void Request(const std::string& path)
    {
        {
            std::lock_guard lock(mutex);
            file = path;
            wanted = true;
            if (!thread.joinable()) {
                thread = std::thread([this] { Run(); });
            }
        }
        wake.notify_all();
    }

    void Run()
    {
        sqlite3* db = nullptr;
        std::unique_lock lock(mutex);
        for (;;) {
            // The predicate is tested under the mutex before sleeping, so a request or stop
            // signalled before the thread gets here is not lost. Testing `wanted` first below lets
            // a pending request run even when stopping is already set.
            wake.wait(lock, [this] { return wanted || stopping; });
            if (!wanted) {
                break;
            }
            wanted = false;
            // The path is copied and the mutex released before any SQLite work, so Request does
            // not block on a running checkpoint.
            const std::string path = file;
            lock.unlock();
            // Nothing is logged from this thread: what the sync covers is
            // already committed, and a sync that cannot run (the file gone)
            // leaves them committed, as they were before the call.
            if (db == nullptr
                && sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
                // SQLite can hand back a connection even when opening fails, so it is closed here.
                // Resetting the pointer makes the next request try again, whereas a successful
                // connection is kept for later requests. Without SQLITE_OPEN_CREATE a missing file
                // is not recreated.
                sqlite3_close_v2(db);
                db = nullptr;
            }
            if (db != nullptr) {
                sqlite3_busy_timeout(db, 2000);
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            }
            lock.lock();
        }
        lock.unlock();
        sqlite3_close_v2(db);
    }
};

// Holds the connection and the lock that guards it. Fail and Exec do not lock: the public
// operations call them with the mutex already held, and as it is not recursive, locking again
// there would deadlock.
struct KeyValueStore::Impl {
    mutable std::mutex mutex;
    sqlite3* db = nullptr;
    std::string where; // for messages
    // Has its own connection; joined (after a requested sync) when the
    // store goes.
    BackgroundSync background;

    // The body closes the main connection first; the members go afterwards, and that is when the
    // background thread is joined. This order works because the thread uses only its own
    // connection and its own copy of the path.
    ~Impl()
    {
        if (db != nullptr) {
            sqlite3_close_v2(db);
        }
    }

    void Fail(std::string_view what) const
    {
        // sqlite3_errmsg describes the latest call on the connection, so Fail has to run before
        // any other SQLite call is made on it.
        Debug::LogError(fmt::format("[PlayerPrefs] {} failed on {}: {}", what, where, db != nullptr ? sqlite3_errmsg(db) : "store not open"));
    }

    bool Exec(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            Debug::LogError(fmt::format("[PlayerPrefs] {} failed on {}: {}", sql, where, error != nullptr ? error : "unknown error"));
            // SQLite allocated the message, so it must be released with sqlite3_free, after it has
            // been logged.
            sqlite3_free(error);
            return false;
        }
        return true;
    }

    bool Open(const std::string& file)
    {
        where = file.empty() ? std::string("the in-memory store") : file;
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
        if (sqlite3_open_v2(file.empty() ? ":memory:" : file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            Fail("opening");
            sqlite3_close_v2(db);
            db = nullptr;
            return false;
        }
        // A statement that meets a lock held by another connection retries for up to 2000 ms
        // before it reports busy.
        sqlite3_busy_timeout(db, 2000);
        // A write that returned is in the write-ahead log: it survives the
        // process. Save() checkpoints with a sync for power loss.
        const bool ok = Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=NORMAL") &&
                        Exec("CREATE TABLE IF NOT EXISTS prefs ("
                             "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID");
        if (!ok) {
            // Leave the file as it is: it may hold the player's data.
            sqlite3_close_v2(db);
            db = nullptr;
        }
        return ok;
    }

    // Runs `read` on the row of `key` when it exists with `kind`.
    template <class F>
    bool Read(std::string_view key, int kind, F&& read) const
    {
        std::lock_guard lock(mutex);
        if (db == nullptr) {
            return false;
        }
        Statement stmt(db, "SELECT kind, value FROM prefs WHERE key = ?1");
        if (!stmt) {
            Fail("reading");
            return false;
        }
        stmt.BindText(1, key);
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW) {
            // A row of another kind counts as a miss and is not logged, so the caller keeps its
            // default. The callback runs under the lock and must use the column data before
            // returning, because the statement is finalized right after.
            if (sqlite3_column_int(stmt.get(), 0) != kind) {
                return false;
            }
            read(stmt.get());
            return true;
        }
        // SQLITE_DONE only means that the key does not exist; other codes are real failures and
        // are logged.
        if (rc != SQLITE_DONE) {
            Fail(fmt::format("reading key '{}'", key));
        }
        return false;
    }

    template <class Bind>
    bool Write(std::string_view key, int kind, Bind&& bind)
    {
        std::lock_guard lock(mutex);
        if (db == nullptr) {
            Fail(fmt::format("writing key '{}'", key));
            return false;
        }
        // The upsert replaces the kind along with the value, so SetInt on a key that held a text
        // turns it into an int key, and GetString then returns its default.
        Statement stmt(db, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        if (!stmt) {
            Fail(fmt::format("writing key '{}'", key));
            return false;
        }
        stmt.BindText(1, key);
        sqlite3_bind_int(stmt.get(), 2, kind);
        // The callback binds parameter 3 alone; the key and kind are already bound.
        bind(stmt);
        if (sqlite3_step(stmt.get()) != SQLITE_DONE) {
            Fail(fmt::format("writing key '{}'", key));
            return false;
        }
        return true;
    }
};

KeyValueStore::KeyValueStore() : _impl(std::make_unique<Impl>()) {}

KeyValueStore::KeyValueStore(const std::filesystem::path& folder) : _impl(std::make_unique<Impl>())
{
    std::error_code error;
    if (folder.empty()) {
        Debug::LogError("[PlayerPrefs] no folder for the key-value store (set XDG_DATA_HOME or HOME).");
        return;
    }
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is not an error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        Debug::LogError(fmt::format("[PlayerPrefs] cannot create the folder {}: {}", folder.string(), error.message()));
        return;
    }
    // The path is set before opening and stays set if that fails, so a non-empty path does not
    // prove the store is open.
    _path = folder / kFileName;
    _impl->Open(_path.string());
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory()
{
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    store->_impl->Open("");
    return store;
}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::isOpen() const
{
    std::lock_guard lock(_impl->mutex);
    return _impl->db != nullptr;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const
{
    int value = defaultValue;
    _impl->Read(key, kKindInt, [&](sqlite3_stmt* stmt) { value = sqlite3_column_int(stmt, 1); });
    return value;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const
{
    float value = defaultValue;
    _impl->Read(key, kKindFloat, [&](sqlite3_stmt* stmt) { value = static_cast<float>(sqlite3_column_double(stmt, 1)); });
    return value;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    std::string value(defaultValue);
    _impl->Read(key, kKindString, [&](sqlite3_stmt* stmt) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
        const int size = sqlite3_column_bytes(stmt, 1);
        // SQLite returns a null pointer for a zero-length blob, so an empty text is assigned from
        // a literal with size 0. The byte count, not a terminator, sets the length, which keeps
        // embedded zeros.
        value.assign(text == nullptr ? "" : text, static_cast<std::size_t>(size));
    });
    return value;
}

bool KeyValueStore::SetInt(std::string_view key, int value)
{
    return _impl->Write(key, kKindInt, [&](Statement& stmt) { sqlite3_bind_int(stmt.get(), 3, value); });
}

bool KeyValueStore::SetFloat(std::string_view key, float value)
{
    return _impl->Write(key, kKindFloat, [&](Statement& stmt) { sqlite3_bind_double(stmt.get(), 3, static_cast<double>(value)); });
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value)
{
    // Stored as a blob: texts with any bytes read back exactly.
    return _impl->Write(key, kKindString, [&](Statement& stmt) {
        sqlite3_bind_blob(stmt.get(), 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

// Ignores the kind: a key can exist here and still give the default from a Get of another kind.
bool KeyValueStore::HasKey(std::string_view key) const
{
    std::lock_guard lock(_impl->mutex);
    if (_impl->db == nullptr) {
        return false;
    }
    Statement stmt(_impl->db, "SELECT 1 FROM prefs WHERE key = ?1");
    if (!stmt) {
        _impl->Fail("reading");
        return false;
    }
    stmt.BindText(1, key);
    return sqlite3_step(stmt.get()) == SQLITE_ROW;
}

bool KeyValueStore::DeleteKey(std::string_view key)
{
    std::lock_guard lock(_impl->mutex);
    if (_impl->db == nullptr) {
        _impl->Fail("deleting");
        return false;
    }
    Statement stmt(_impl->db, "DELETE FROM prefs WHERE key = ?1");
    if (!stmt) {
        _impl->Fail("deleting");
        return false;
    }
    stmt.BindText(1, key);
    // Deleting a key that does not exist also ends in SQLITE_DONE, so the result is true.
    if (sqlite3_step(stmt.get()) != SQLITE_DONE) {
        _impl->Fail(fmt::format("deleting key '{}'", key));
        return false;
    }
    return true;
}

bool KeyValueStore::DeleteAll()
{
    std::lock_guard lock(_impl->mutex);
    if (_impl->db == nullptr) {
        _impl->Fail("deleting");
        return false;
    }
    return _impl->Exec("DELETE FROM prefs");
}

bool KeyValueStore::Save()
{
    std::lock_guard lock(_impl->mutex);
    if (_impl->db == nullptr) {
        _impl->Fail("saving");
        return false;
    }
    // An in-memory store has no file to sync, so saving succeeds trivially.
    if (_path.empty()) {
        return true;
    }
    int logFrames = 0;
    int checkpointed = 0;
    // A full checkpoint waits for other connections within the busy timeout and holds the store's
    // lock meanwhile, so other threads' reads and writes wait too. If it fails, committed values
    // stay in the log.
    if (sqlite3_wal_checkpoint_v2(_impl->db, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &checkpointed) != SQLITE_OK) {
        _impl->Fail("saving");
        return false;
    }
    return true;
}

void KeyValueStore::SaveInBackground()
{
    // isOpen takes the store's mutex itself, so this method must not hold it.
    if (_path.empty() || !isOpen()) {
        return;
    }
    _impl->background.Request(_path.string());
}

std::filesystem::path KeyValueStore::DefaultFolder()
{
    // A relative XDG_DATA_HOME is ignored: with "data" there and HOME=/home/u, the folder lies
    // under /home/u/.local/share.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / "valdrenn";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "valdrenn";
    }
    return {};
}

// ---- PlayerPrefs ----

namespace {
std::mutex g_prefsMutex;
std::unique_ptr<KeyValueStore> g_prefs;
} // namespace

bool PlayerPrefs::Open(const std::filesystem::path& folder)
{
    auto store = std::make_unique<KeyValueStore>(folder);
    const bool ok = store->isOpen();
    std::lock_guard lock(g_prefsMutex);
    // The new store is installed even when it failed to open, so later calls fail on it instead of
    // falling back to the default folder. The old store is destroyed under this lock, which
    // includes waiting for its pending background sync.
    g_prefs = std::move(store);
    return ok;
}

void PlayerPrefs::SetStore(std::unique_ptr<KeyValueStore> store)
{
    std::lock_guard lock(g_prefsMutex);
    g_prefs = std::move(store);
}

KeyValueStore& PlayerPrefs::store()
{
    std::lock_guard lock(g_prefsMutex);
    // After SetStore(null) this condition holds again, so the next access opens the default
    // folder.
    if (!g_prefs) {
        g_prefs = std::make_unique<KeyValueStore>(KeyValueStore::DefaultFolder());
    }
    return *g_prefs;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return store().GetInt(key, defaultValue); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return store().GetFloat(key, defaultValue); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue)
{
    return store().GetString(key, defaultValue);
}
bool PlayerPrefs::SetInt(std::string_view key, int value) { return store().SetInt(key, value); }
bool PlayerPrefs::SetFloat(std::string_view key, float value) { return store().SetFloat(key, value); }
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) { return store().SetString(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return store().HasKey(key); }
bool PlayerPrefs::DeleteKey(std::string_view key) { return store().DeleteKey(key); }
bool PlayerPrefs::DeleteAll() { return store().DeleteAll(); }
bool PlayerPrefs::Save() { return store().Save(); }
void PlayerPrefs::SaveInBackground() { store().SaveInBackground(); }

} // namespace engine
