// The pending-change journal: its stored form, replacement and removal
// rules, and its road through saves and the next sign-in's load.

#include "playerdata/tests/PlayerDataFixture.h"

#include "framework/VelkoTime.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/RequestHelper.h"
#include "playerdata/UserDataDB.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;
using engine::PlayerPrefs;

RequestChangelog Entry(std::string typeName, std::int32_t version, engine::DateTime saveTime)
{
    RequestChangelog entry;
    entry.TypeName = std::move(typeName);
    entry.Version = version;
    entry.DirtyJsonData = R"({"Gold":1})";
    entry.SaveTime = saveTime;
    entry.PostPath = kUserDataPath;
    entry.PostParameters = std::vector<RequestChangelogParameter>{{"data", R"({"Gold":1})"}, {"partial", "1"}};
    return entry;
}

std::string Stored()
{
    return PlayerPrefs::GetString(RequestChangelog::StoreKey(static_cast<std::int32_t>(kUserId)), "<none>");
}

class RequestChangelogTest : public PlayerDataFixture {};

TEST_F(RequestChangelogTest, JournalKeepsOneEntryPerTableNewestFirst)
{
    const engine::DateTime t0(2026, 1, 1, engine::DateTimeKind::Utc);
    std::vector<RequestChangelog>& list = RequestChangelog::LoadAll();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(&RequestChangelog::LoadAll(), &list) << "the same list for the rest of the process";
    EXPECT_EQ(Stored(), "<none>");

    EXPECT_TRUE(RequestChangelog::Save(Entry("UserDataDB", 1, t0)));
    Json stored = Json::parse(Stored());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["t"], "UserDataDB");
    EXPECT_EQ(stored[0]["v"], 1);
    EXPECT_EQ(stored[0]["pa"], kUserDataPath);
    EXPECT_EQ(stored[0]["pp"][1], Json({{"Key", "partial"}, {"Value", "1"}}));
    EXPECT_TRUE(stored[0]["st"].is_string());

    EXPECT_GT(stored[0]["sq"].get<std::int64_t>(), 0) << "the journal numbers its entries";

    RequestChangelog second = Entry("UserDataDB", 2, t0);
    EXPECT_TRUE(RequestChangelog::Save(second)) << "a later save replaces";
    RequestChangelog older = Entry("UserDataDB", 3, t0);
    older.Sequence = second.Sequence - 1;
    EXPECT_FALSE(RequestChangelog::Save(older)) << "an entry numbered before the stored one is refused";
    RequestChangelog inventory = Entry("InventoryDB", 1, t0);
    EXPECT_TRUE(RequestChangelog::Save(inventory));
    stored = Json::parse(Stored());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["v"], 2);

    // A new process reads the stored journal back.
    RequestChangelog::CachedChangelogs().clear();
    const std::vector<RequestChangelog>& reread = RequestChangelog::LoadAll();
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_EQ(reread[0].SaveTime.Ticks(), t0.Ticks());
    EXPECT_EQ(reread[0].PostParameters, Entry("UserDataDB", 2, t0).PostParameters);

    // Only the entry itself goes: removing an earlier save of the table
    // leaves the entry that replaced it.
    RequestChangelog first = Entry("UserDataDB", 1, t0);
    first.Sequence = second.Sequence - 1;
    RequestChangelog::Remove(first);
    EXPECT_EQ(Json::parse(Stored()).size(), 2u);
    RequestChangelog::Remove(second);
    RequestChangelog::Remove(inventory);
    EXPECT_EQ(Stored(), "[]");
}

TEST_F(RequestChangelogTest, JournalNeedsTheSignedInUser)
{
    restHost.fetchUserId = [] { return 0; };
    EXPECT_THROW(RequestChangelog::LoadAll(), RequestChangelogError);
    VelkoCore::testing::ScopedRecording log;
    RequestChangelog::InternalSave({Entry("UserDataDB", 1, engine::DateTime(2026, 1, 1))});
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Error, "CustomFetchUserId not set"), 1);
    EXPECT_EQ(Stored(), "<none>");

    // The sign-in load cannot go on without it.
    EXPECT_FALSE(Load());
    EXPECT_FALSE(Save().DataLoaded());
}

TEST_F(RequestChangelogTest, UnreadableJournalIsKeptAsideAndTheServerCopyLoads)
{
    using namespace std::string_literals;
    const std::string good = R"({"t":"InventoryDB","v":2,"sq":4,"pa":"v2/user/inventoryV2"})";
    struct Case {
        const char* name;
        std::string stored;
        std::size_t kept;  // entries that go on
    };
    const Case cases[] = {
        {"not a journal", "{not a journal", 0},
        {"not an array", R"({"t":"UserDataDB"})", 0},
        {"text after a NUL byte", "[]\0[" + good + "]", 0},
        {"an entry that does not decode", R"([{"t":"UserDataDB","v":"x"},)" + good + "]", 1},
        {"a number at the largest", R"([{"t":"UserDataDB","v":1,"sq":9223372036854775807},)" + good + "]", 1},
        {"a negative number", R"([{"t":"UserDataDB","v":1,"sq":-1},)" + good + "]", 1},
        {"the lowest version", R"([{"t":"UserDataDB","v":-2147483648,"sq":1},)" + good + "]", 1},
        {"the largest version", R"([{"t":"UserDataDB","v":2147483647,"sq":1},)" + good + "]", 1},
    };
    const std::int32_t user = static_cast<std::int32_t>(kUserId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestChangelog::CachedChangelogs().clear();
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString(RequestChangelog::StoreKey(user), c.stored);
        VelkoCore::testing::ScopedRecording log;
        const std::vector<RequestChangelog>* list = nullptr;
        ASSERT_NO_THROW(list = &RequestChangelog::LoadAll());
        ASSERT_EQ(list->size(), c.kept);
        if (c.kept > 0) {
            EXPECT_EQ((*list)[0].TypeName, "InventoryDB");
        }
        EXPECT_EQ(PlayerPrefs::GetString(RequestChangelog::StoreKey(user) + "_unreadable", "<none>"), c.stored)
            << "the text is kept whole";
        EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Error, "_unreadable"), 1);
        EXPECT_EQ(Json::parse(Stored()).size(), c.kept) << "the journal goes on with what could be read";

        // The next process reads the written journal without a new quarantine.
        RequestChangelog::CachedChangelogs().clear();
        EXPECT_EQ(RequestChangelog::LoadAll().size(), c.kept);
        EXPECT_FALSE(PlayerPrefs::HasKey(RequestChangelog::StoreKey(user) + "_unreadable_2"));
    }

    // A second unreadable journal does not overwrite the first one kept.
    RequestChangelog::CachedChangelogs().clear();
    PlayerPrefs::SetString(RequestChangelog::StoreKey(user), "{again");
    RequestChangelog::LoadAll();
    EXPECT_EQ(PlayerPrefs::GetString(RequestChangelog::StoreKey(user) + "_unreadable_2", "<none>"), "{again");

    // Sign-in goes on with the server's copy, and saves are journaled again.
    RequestChangelog::CachedChangelogs().clear();
    PlayerPrefs::SetString(RequestChangelog::StoreKey(user), "{not a journal");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Server().RequestCount(kUserDataPath), 1);
    RequestChangelog entry = Entry("UserDataDB", 1, engine::DateTime(2026, 1, 1));
    EXPECT_TRUE(RequestChangelog::Save(entry));
    EXPECT_GT(entry.Sequence, 0);
    // The counter is process-wide (earlier tests of this program used some
    // numbers); what matters is that it did not go on from the dropped ones.
    EXPECT_LT(entry.Sequence, 1'000'000) << "numbers go on from the plausible ones";
}

TEST_F(RequestChangelogTest, NumbersAndVersionsStayInTheirBounds)
{
    // An entry from outside the bounds is not journaled.
    RequestChangelog low = Entry("UserDataDB", std::numeric_limits<std::int32_t>::min(), engine::DateTime(2026, 1, 1));
    EXPECT_FALSE(RequestChangelog::Save(low));
    RequestChangelog numbered = Entry("UserDataDB", 1, engine::DateTime(2026, 1, 1));
    numbered.Sequence = std::numeric_limits<std::int64_t>::max();
    EXPECT_FALSE(RequestChangelog::Save(numbered));
    EXPECT_TRUE(RequestChangelog::LoadAll().empty());

    // Version arithmetic.
    using request_helper_detail::NextVersion;
    EXPECT_EQ(NextVersion(0), 1);
    EXPECT_EQ(NextVersion(2147483646), 2147483647);
    EXPECT_FALSE(NextVersion(2147483647));
    EXPECT_FALSE(NextVersion(-1));
}

TEST_F(RequestChangelogTest, ARowAtTheLargestVersionIsRefusedAsCorrupt)
{
    for (const std::int64_t version : {std::int64_t{2147483647}, std::int64_t{-1}}) {
        SCOPED_TRACE(version);
        Save().Reset();
        PlayerSaveData::DestroyInstance();
        Server().ClearRequests();
        devserver::routes::SetPlayerTable(Server(), kUserId, "user_data", std::string(R"({"Gold":3})"), version);
        VelkoCore::testing::ScopedRecording log;
        EXPECT_FALSE(Load()) << "no table is used that no save could follow";
        EXPECT_GE(log->Count(VelkoCore::Logger::VerboseTypes::Error, "refused as corrupt"), 1);
        EXPECT_TRUE(Posts().empty());
    }
}

TEST_F(RequestChangelogTest, SavesAreJournaledUntilTheServerTakesThem)
{
    ASSERT_TRUE(Load());
    Server().InjectFault(kUserDataPath, devserver::Fault::Envelope(500, "down").Only(1));
    SaveAndWait();
    Json stored = Json::parse(Stored());
    ASSERT_EQ(stored.size(), 1u) << "a failed post stays in the journal";
    EXPECT_EQ(stored[0]["t"], "UserDataDB");
    EXPECT_EQ(stored[0]["v"], 1);

    engine->Step(1.1);  // the retry
    WaitForSaves();
    ASSERT_TRUE(StepUntil([&] { return !Save().UserData_()->GetDirty(); }));
    EXPECT_EQ(Stored(), "[]");
}

TEST_F(RequestChangelogTest, NextSignInPostsASaveThatNeverArrived)
{
    ASSERT_TRUE(Load());
    const auto record = Record();
    record->Gold = 25;
    Save().UserData_()->SaveData(record);
    Server().InjectFault(kUserDataPath, devserver::Fault::Envelope(500, "down").Only(1));
    Save().SetAllowSaveData(true);
    Save().SaveDirtyData();
    WaitForSaves();
    ASSERT_FALSE(devserver::routes::GetPlayerTable(Server(), kUserId, "user_data"));

    // The app closes before the retry (logout ends it); a new process with
    // the same device store signs in.
    Save().Reset();
    engine->Step(1.1);
    ASSERT_FALSE(Save().RetrySaveCoroutine().running());
    PlayerSaveData::DestroyInstance();
    RequestChangelog::CachedChangelogs().clear();
    Server().ClearRequests();
    ASSERT_TRUE(Load());
    EXPECT_EQ(Posts().size(), 1u) << "the journaled save was posted again";
    const auto row = devserver::routes::GetPlayerTable(Server(), kUserId, "user_data");
    ASSERT_TRUE(row);
    EXPECT_EQ(Json::parse(*row->Data).value("Gold", 0), 25);
    EXPECT_EQ(Record()->Gold, 25) << "the table was loaded again after the replay";
    EXPECT_EQ(Save().UserData_()->Version, 1);
    EXPECT_EQ(Stored(), "[]");
}

TEST_F(RequestChangelogTest, EntriesTheServerAlreadyCoversAreDropped)
{
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    struct Case {
        const char* name;
        engine::DateTime saveTime;
        std::int32_t version;
        const char* logged;
    };
    const Case cases[] = {
        {"server copy written after the save", now.AddSeconds(-3600), 2, "already up-to-date"},
        {"server copy older but at the entry's version", now.AddSeconds(3600), 3, "might be outdated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Save().Reset();
        Server().ClearRequests();
        devserver::routes::SetPlayerTable(Server(), kUserId, "user_data", std::string(R"({"lvl":2})"), 3);
        RequestChangelog::Save(Entry("UserDataDB", c.version, c.saveTime));
        engine::LogCapture capture;
        ASSERT_TRUE(Load());
        EXPECT_TRUE(Posts().empty());
        EXPECT_EQ(Stored(), "[]");
        EXPECT_EQ(capture.Count(engine::LogType::Log, c.logged), 1);
        EXPECT_EQ(Record()->Level, 2);
    }
}

TEST_F(RequestChangelogTest, PendingSaveIsDroppedOnlyWhenTheServerRowIsThatSave)
{
    using request_helper_detail::ContentDigest;
    struct Case {
        const char* name;
        std::int64_t serverVersion;
        const char* serverContent;
        std::int32_t entryVersion;
        std::string contentHash;
        const char* postedVersion;  // nullptr: no post
        std::int64_t finalVersion;
    };
    const std::string both = ContentDigest(std::string(R"({"lvl":5,"Gold":3})"));
    const Case cases[] = {
        {"the server holds its base", 1, R"({"Gold":3})", 2, both, "2", 2},
        {"the server holds that save (members in another order)", 2, R"({"Gold":3,"lvl":5})", 2, both, nullptr, 2},
        {"the server holds another save of that version", 2, R"({"Gold":3})", 2, both, "3", 3},
        {"the server is past it with other content", 4, R"({"Gold":3})", 2, both, "5", 5},
        {"an entry stored without a digest at the server's version", 2, R"({"Gold":3})", 2, "", nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Save().Reset();
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        PlayerPrefs::DeleteAll();
        Server().ClearRequests();
        devserver::routes::SetPlayerTable(Server(), kUserId, "user_data", std::string(c.serverContent), c.serverVersion);
        const std::string data = R"({"lvl":5})";
        RequestChangelog entry = Entry("UserDataDB", c.entryVersion, ::VelkoTime::CurrentServerTime());
        entry.DirtyJsonData = data;
        entry.ContentHash = c.contentHash;
        entry.PostParameters = std::vector<RequestChangelogParameter>{{"data", data},
            {"hash", devserver::routes::TableDigest(data)}, {"version", std::to_string(c.entryVersion)}, {"partial", "1"}};
        ASSERT_TRUE(RequestChangelog::Save(entry));
        ASSERT_TRUE(Load());
        const auto posts = Posts();
        if (c.postedVersion == nullptr) {
            EXPECT_TRUE(posts.empty());
        } else {
            ASSERT_EQ(posts.size(), 1u);
            EXPECT_EQ(Field(posts[0], "version"), c.postedVersion);
            EXPECT_EQ(Field(posts[0], "data"), data) << "the change itself as journaled";
            EXPECT_EQ(Record()->Level, 5) << "the table was loaded again after the post";
            EXPECT_EQ(Record()->Gold, 3);
        }
        EXPECT_EQ(Stored(), "[]");
        const auto row = devserver::routes::GetPlayerTable(Server(), kUserId, "user_data");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Version, c.finalVersion);
    }
}

TEST_F(RequestChangelogTest, SavesJournalTheDigestOfTheContentTheyStore)
{
    ASSERT_TRUE(Load());
    const auto record = Record();
    record->Gold = 25;
    Save().UserData_()->SaveData(record);
    Server().InjectFault(kUserDataPath, devserver::Fault::Envelope(500, "down").Only(1));
    SaveAndWait();
    ASSERT_EQ(RequestChangelog::LoadAll().size(), 1u);
    const RequestChangelog& entry = RequestChangelog::LoadAll()[0];
    EXPECT_FALSE(entry.ContentHash.empty());
    EXPECT_EQ(entry.ContentHash, request_helper_detail::ContentDigest(Save().UserData_()->Data));
    EXPECT_EQ(Json::parse(Stored())[0]["ch"], entry.ContentHash);
}

TEST_F(RequestChangelogTest, AnEntryTwoOrMoreVersionsAheadIsKeptLoggedAndTheServerCopyDelivered)
{
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    // Whatever the clocks say, a save built on a version the server never
    // got is neither posted nor dropped.
    for (const engine::DateTime saveTime : {now.AddSeconds(-3600), now.AddSeconds(3600)}) {
        for (const std::int32_t version : {5, 12}) {
            SCOPED_TRACE(version);
            Save().Reset();
            RequestChangelog::CachedChangelogs().clear();
            PlayerPrefs::DeleteKey(RequestChangelog::StoreKey(static_cast<std::int32_t>(kUserId)));
            Server().ClearRequests();
            devserver::routes::SetPlayerTable(Server(), kUserId, "user_data", std::string(R"({"lvl":2})"), 3);
            RequestChangelog::Save(Entry("UserDataDB", version, saveTime));
            engine::LogCapture capture;
            ASSERT_TRUE(Load());
            EXPECT_TRUE(Posts().empty()) << "no post that could never be accepted";
            EXPECT_EQ(Record()->Level, 2) << "the server copy is delivered";
            EXPECT_EQ(Save().UserData_()->Version, 3);
            const Json stored = Json::parse(Stored());
            ASSERT_EQ(stored.size(), 1u) << "the entry stays in the stored journal";
            EXPECT_EQ(RequestChangelog::LoadAll().size(), 1u);
            EXPECT_EQ(capture.Count(engine::LogType::Error,
                          fmt::format("The pending save of UserDataDB is version {} but the server holds version 3", version)),
                1);
        }
    }
}

TEST_F(RequestChangelogTest, RefusedReplayIsBoundedAndTheEntryWaitsForTheNextSignIn)
{
    RequestChangelog pending = Entry("UserDataDB", 1, ::VelkoTime::CurrentServerTime());
    RequestChangelog::Save(pending);
    // Only the replay's post fails; the loads go through.
    int refused = 0;
    Server().Route("POST", "test/refuse", [&refused](const devserver::Request&) {
        ++refused;
        return devserver::Response::Envelope(500, "refused");
    });
    RequestChangelog::LoadAll()[0].PostPath = "test/refuse";
    engine::LogCapture capture;
    std::optional<bool> result;
    engine::Routines::StartFree(Save().LoadAllData([&result](bool ok) { result = ok; }));
    for (int attempt = 1; attempt < RequestHelperBase::MaxReplayAttempts; ++attempt) {
        ASSERT_TRUE(StepUntil([&] { return capture.Count(engine::LogType::Error, "Failed to get data") == attempt; }));
        EXPECT_FALSE(result) << "the load waits before it tries again";
        engine->Step(RequestHelperBase::ReplayRetrySeconds + 0.1);
    }
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result) << "sign-in reports the failure instead of waiting on";
    EXPECT_EQ(refused, RequestHelperBase::MaxReplayAttempts);
    EXPECT_FALSE(Save().DataLoaded());
    ASSERT_EQ(RequestChangelog::LoadAll().size(), 1u) << "the entry stays for a later sign-in";
    EXPECT_EQ(Json::parse(Stored()).size(), 1u);

    // The next sign-in, with the server accepting, posts it.
    RequestChangelog::LoadAll()[0].PostPath = kUserDataPath;
    RequestChangelog::LoadAll()[0].PostParameters = std::vector<RequestChangelogParameter>{
        {"data", R"({"Gold":1})"}, {"hash", devserver::routes::TableDigest(R"({"Gold":1})")}, {"version", "1"},
        {"updated_at", "01/01/0001 00:00:00"}, {"partial", "1"}};
    Save().Reset();
    ASSERT_TRUE(Load());
    EXPECT_EQ(Record()->Gold, 1);
    EXPECT_EQ(Stored(), "[]");
}

TEST_F(RequestChangelogTest, JournalOrdersSavesAcrossAClockStepBack)
{
    // The device clock (and the server clock derived from it) steps back an
    // hour between two saves of the table: the later save still replaces the
    // earlier one and reaches the store, and the accepted older post does
    // not remove it.
    auto clock = std::make_shared<engine::ManualDeviceClock>(engine::DateTime(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    engine::DeviceClock::Scope use(clock);
    RequestChangelog early = Entry("UserDataDB", 1, ::VelkoTime::CurrentServerTime());
    ASSERT_TRUE(RequestChangelog::Save(early));
    clock->Advance(engine::TimeSpan::FromHours(-1));
    RequestChangelog late = Entry("UserDataDB", 2, ::VelkoTime::CurrentServerTime());
    late.DirtyJsonData = R"({"Gold":2})";
    EXPECT_TRUE(RequestChangelog::Save(late)) << "a save made after the step back is newer";
    EXPECT_GT(late.SaveTime.Ticks(), 0);
    EXPECT_LT(late.SaveTime.Ticks(), early.SaveTime.Ticks());
    Json stored = Json::parse(Stored());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["v"], 2) << "the write was not dropped";
    RequestChangelog::Remove(early);  // the older post was accepted
    stored = Json::parse(Stored());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["d"], R"({"Gold":2})");
}

TEST_F(RequestChangelogTest, AQueuedWriteOnlyMovesTheStoredJournalForwards)
{
    const engine::DateTime t0(2026, 1, 1, engine::DateTimeKind::Utc);
    RequestChangelog first = Entry("UserDataDB", 1, t0);
    std::shared_ptr<RequestChangelog::QueuedWrite> write = RequestChangelog::SaveQueued(first);
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(RequestChangelog::LoadAll().size(), 1u) << "the list holds the entry at once";
    EXPECT_EQ(Stored(), "<none>") << "the store takes the text when the write is stored";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!write->IsEncoded() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(write->IsEncoded()) << "the worker made the text";
    write->Store();
    Json stored = Json::parse(Stored());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["v"], 1);

    // Overtaken: a write made later at once holds the newer list, and the
    // older queued text, stored after it, does not replace it.
    RequestChangelog second = Entry("UserDataDB", 2, t0);
    write = RequestChangelog::SaveQueued(second);
    ASSERT_NE(write, nullptr);
    RequestChangelog inventory = Entry("InventoryDB", 1, t0);
    ASSERT_TRUE(RequestChangelog::Save(inventory));
    write->Store();
    stored = Json::parse(Stored());
    ASSERT_EQ(stored.size(), 2u) << "the later write stays";
    EXPECT_EQ(stored[0]["v"], 2);

    // A write dropped unstored (its save routine was stopped) is stored then.
    RequestChangelog third = Entry("UserDataDB", 3, t0);
    write = RequestChangelog::SaveQueued(third);
    ASSERT_NE(write, nullptr);
    write.reset();
    stored = Json::parse(Stored());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["v"], 3);

    RequestChangelog older = Entry("UserDataDB", 4, t0);
    older.Sequence = third.Sequence - 1;
    EXPECT_EQ(RequestChangelog::SaveQueued(older), nullptr) << "an older entry is refused, as by Save";
    EXPECT_EQ(Json::parse(Stored())[0]["v"], 3);
}

TEST_F(RequestChangelogTest, AWorkerSaveHasItsEntryInTheStoreBeforeItPosts)
{
    ASSERT_TRUE(TableSaveSettings::Current().SaveDataWithThreads);
    ASSERT_TRUE(Load());
    // The server looks at the device's journal as the post arrives, then
    // refuses it, so the entry must stay.
    struct Seen {
        std::mutex mutex;
        std::vector<std::string> journals;
    };
    auto seen = std::make_shared<Seen>();
    Server().Route("POST", kUserDataPath, [seen](const devserver::Request&) {
        std::lock_guard lock(seen->mutex);
        seen->journals.push_back(Stored());
        return devserver::Response::Envelope(500, "down");
    });
    Record()->Gold = 321;
    Save().UserData_()->SaveData(Record());
    SaveAndWait();
    std::lock_guard lock(seen->mutex);
    ASSERT_EQ(seen->journals.size(), 1u);
    // The other tables' first saves are journaled beside it.
    const Json atPost = Json::parse(seen->journals.front());
    const auto entry = std::find_if(atPost.begin(), atPost.end(), [](const Json& e) { return e["t"] == "UserDataDB"; });
    ASSERT_NE(entry, atPost.end()) << "the entry was stored before the post went out";
    EXPECT_NE((*entry)["d"].get<std::string>().find("321"), std::string::npos);
    const Json after = Json::parse(Stored());
    ASSERT_EQ(after.size(), 1u) << "the accepted saves left the journal";
    EXPECT_EQ(after[0], *entry) << "the refused save stays journaled";
}

}  // namespace
}  // namespace Valdrenn::testing
