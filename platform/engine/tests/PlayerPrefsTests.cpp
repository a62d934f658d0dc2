/*
 * Checks the key-value store and the PlayerPrefs facade over it, against real files. Each fixture
 * test gets its own temporary folder, because gtest builds a new fixture object per test.
 * Persistence is shown by writing through one KeyValueStore, ending its life, then reading through
 * a second one on the same folder. Other tests feed the store awkward input, such as a junk file,
 * a key full of SQL or a read of the wrong kind.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"

using namespace engine;

namespace {
class PlayerPrefsTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
};
} // namespace

TEST_F(PlayerPrefsTest, ValuesSurviveReopening)
{
    {
        // The inner scope destroys this store before the second one opens, so the later reads have
        // to come from the file.
        KeyValueStore store(folder.path());
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(store.SetInt("Level", 42));
        EXPECT_TRUE(store.SetFloat("Volume", 0.1f));
        EXPECT_TRUE(store.SetString("Settings", "{\"a\":1}"));
        // The length is passed because a plain C string would end at the zero byte and store just
        // "a".
        EXPECT_TRUE(store.SetString("Binary", std::string("a\0b", 3)));
        EXPECT_TRUE(store.SetInt("Level", 43)); // replaces
        EXPECT_TRUE(store.Save());
    }
    KeyValueStore store(folder.path());
    EXPECT_EQ(store.path(), folder.path() / "prefs.sqlite3");
    EXPECT_EQ(store.GetInt("Level"), 43);
    // Exact equality is meant: 0.1f has no exact binary form, so a round trip through short
    // decimal text could fail here, while widening to double and back loses nothing.
    EXPECT_EQ(store.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(store.GetString("Settings"), "{\"a\":1}");
    EXPECT_EQ(store.GetString("Binary"), std::string("a\0b", 3));
}

TEST_F(PlayerPrefsTest, BackgroundSyncLetsWritesGoOnAndKeepsEveryValue)
{
    {
        KeyValueStore store(folder.path());
        ASSERT_TRUE(store.isOpen());
        const std::string big(64 * 1024, 'x');
        for (int round = 0; round < 20; ++round) {
            EXPECT_TRUE(store.SetString("Journal", big + std::to_string(round)));
            store.SaveInBackground();
            // Reads and writes are not held up by a sync that is running.
            EXPECT_TRUE(store.SetInt("Round", round));
            EXPECT_EQ(store.GetInt("Round"), round);
        }
        store.SaveInBackground();
    }  // waits for the last sync
    KeyValueStore store(folder.path());
    EXPECT_EQ(store.GetString("Journal"), std::string(64 * 1024, 'x') + "19");
    EXPECT_EQ(store.GetInt("Round"), 19);

    // A store in memory has nothing to sync.
    auto memory = KeyValueStore::InMemory();
    EXPECT_TRUE(memory->SetInt("A", 1));
    memory->SaveInBackground();
    EXPECT_EQ(memory->GetInt("A"), 1);
}

TEST_F(PlayerPrefsTest, MissesAndOtherKindsGiveTheDefault)
{
    KeyValueStore store(folder.path());
    store.SetFloat("F", 2.5f);
    store.SetString("S", "text");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Each row reads one key as all three kinds. "F" holds 2.5f, so GetFloat gives 2.5 but GetInt
    // gives -1: a stored float is not truncated to 2.
    const Case cases[] = {
        {"missing", -1, -1.0f, "dflt"},
        {"F", -1, 2.5f, "dflt"},
        {"S", -1, -1.0f, "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "dflt"), c.asString);
    }
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");
}

TEST_F(PlayerPrefsTest, HasDeleteAndDeleteAll)
{
    KeyValueStore store(folder.path());
    store.SetInt("A", 1);
    store.SetInt("B", 2);
    EXPECT_TRUE(store.HasKey("A"));
    EXPECT_TRUE(store.DeleteKey("A"));
    EXPECT_FALSE(store.HasKey("A"));
    EXPECT_TRUE(store.DeleteKey("A")) << "deleting a missing key is not a failure";
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("B"));
}

TEST_F(PlayerPrefsTest, KeysAreDataNotSql)
{
    KeyValueStore store(folder.path());
    // Pasted into a statement, the quote would end the literal and the rest would run as SQL.
    // Reading "other" back afterwards shows that the table is still there.
    const std::string key = "x'); DROP TABLE prefs; --";
    EXPECT_TRUE(store.SetString(key, "v"));
    store.SetInt("other", 5);
    EXPECT_EQ(store.GetString(key), "v");
    EXPECT_EQ(store.GetInt("other"), 5);
}

TEST_F(PlayerPrefsTest, SavedValueSurvivesAKilledProcess)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opened after the fork, inside the child, because an SQLite connection must not be
        // carried across fork().
        KeyValueStore store(folder.path());
        store.SetString("RCL2_7", "pending");
        store.SetInt("Unsaved", 3); // committed on return as well
        store.Save();
        ::kill(::getpid(), SIGKILL);
        // Reached just if the kill fails; the child then exits normally and WIFSIGNALED fails the
        // test in the parent.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    KeyValueStore store(folder.path());
    EXPECT_EQ(store.GetString("RCL2_7"), "pending");
    EXPECT_EQ(store.GetInt("Unsaved"), 3);
}

TEST_F(PlayerPrefsTest, CorruptFileIsReportedAndLeftAlone)
{
    const auto file = folder.path() / "prefs.sqlite3";
    const std::string junk(4096, 'x');
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the store opens it.
    std::ofstream(file, std::ios::binary) << junk;
    LogCapture log;
    KeyValueStore store(folder.path());
    EXPECT_FALSE(store.isOpen());
    EXPECT_GE(log.errorCount(), 1);
    EXPECT_EQ(store.GetInt("A", 7), 7);
    EXPECT_FALSE(store.SetInt("A", 1));
    EXPECT_EQ(std::filesystem::file_size(file), junk.size()) << "the file is not overwritten";
}

TEST_F(PlayerPrefsTest, FacadeUsesTheStoreItWasPointedAt)
{
    ScopedEngine engine;
    EXPECT_TRUE(PlayerPrefs::SetInt("CurrentLanguage", 2));
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLanguage"), 2);
    EXPECT_TRUE(PlayerPrefs::store().path().string().find(engine.dataFolder().string()) == 0);
    // Repoints the facade from the engine's data folder to the fixture's empty one, so the key
    // written above is no longer found.
    EXPECT_TRUE(PlayerPrefs::Open(folder.path()));
    EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLanguage"));
}

TEST(KeyValueStoreTest, DefaultFolderFollowsXdgDataHome)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards oldXdg
    // serves just as a null test, to tell an unset variable from an empty one.
    const std::string saved = oldXdg != nullptr ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(KeyValueStore::DefaultFolder(), std::filesystem::path("/tmp/xdg-test/valdrenn"));
    ::setenv("XDG_DATA_HOME", "", 1);
    ::setenv("HOME", std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/root", 1);
    // An empty XDG_DATA_HOME counts as unset, so the folder falls back to the one under HOME.
    EXPECT_EQ(KeyValueStore::DefaultFolder(), std::filesystem::path(std::getenv("HOME")) / ".local/share/valdrenn");
    if (oldXdg != nullptr) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}
