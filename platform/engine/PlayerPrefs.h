// The device key-value store: ints, floats and texts under text keys, kept
// in an SQLite file ("prefs.sqlite3") in the user data folder
// ($XDG_DATA_HOME/valdrenn, else ~/.local/share/valdrenn) or a given folder.
//
// Durability: every Set/Delete is committed before it returns (write-ahead
// log), so it survives a killed process; Save() also pushes the log into the
// database file and syncs it, so saved values survive a power loss as well
// (SaveInBackground does the same without making the caller wait).
//
// A key holds one kind of value; a Get of another kind returns the default
// (GetInt of a float key returns the default). Keys and texts are passed as
// statement parameters, never spliced into SQL. A failing database (no
// folder, corrupt file, full disk) logs an error through Debug::LogError;
// Gets then return their default and Sets return false — the file is never
// deleted or overwritten. Thread-safe (one lock per store).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    // Opens (creating when missing) "prefs.sqlite3" in `folder`, creating the
    // folder. On failure the store is closed: see isOpen().
    explicit KeyValueStore(const std::filesystem::path& folder);
    // A store that lives in memory only (nothing survives it).
    static std::unique_ptr<KeyValueStore> InMemory();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool isOpen() const;
    // The database file (empty for an in-memory store).
    const std::filesystem::path& path() const { return _path; }

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    bool Save();
    // Save() without waiting: the sync runs on a thread of the store's own
    // (with its own connection, so reads and writes go on meanwhile); calls
    // made while one runs are folded into one more. What was set before the
    // call survives a killed process at once, as always, and a power loss
    // once that sync is done. The store's destruction waits for it.
    void SaveInBackground();

    // The default folder: $XDG_DATA_HOME/valdrenn, else $HOME/.local/share/valdrenn
    // (empty when neither variable is set).
    static std::filesystem::path DefaultFolder();

private:
    struct Impl;
    KeyValueStore();
    std::unique_ptr<Impl> _impl;
    std::filesystem::path _path;
};

// The process-wide store, opened on first use in the default folder unless
// Open was called first. Same contract as KeyValueStore.
class PlayerPrefs {
public:
    // Replaces the store by one in `folder` (closing the previous store).
    static bool Open(const std::filesystem::path& folder);
    // Replaces the store by `store` (tests; null closes it).
    static void SetStore(std::unique_ptr<KeyValueStore> store);
    static KeyValueStore& store();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    static bool Save();
    static void SaveInBackground();
};

} // namespace engine
