// The pending-change journal: its stored form, replacement and removal
// rules, and its road through saves and the next sign-in's load.

#include "playerdata/tests/PlayerDataFixture.h"

#include "framework/VelkoTime.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"

#include <nlohmann/json.hpp>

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

    EXPECT_TRUE(RequestChangelog::Save(Entry("UserDataDB", 2, t0))) << "an equal time replaces";
    EXPECT_FALSE(RequestChangelog::Save(Entry("UserDataDB", 3, t0.AddSeconds(-1)))) << "an older save is refused";
    EXPECT_TRUE(RequestChangelog::Save(Entry("InventoryDB", 1, t0)));
    stored = Json::parse(Stored());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["v"], 2);

    // A new process reads the stored journal back.
    RequestChangelog::CachedChangelogs().clear();
    const std::vector<RequestChangelog>& reread = RequestChangelog::LoadAll();
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_EQ(reread[0].SaveTime.Ticks(), t0.Ticks());
    EXPECT_EQ(reread[0].PostParameters, Entry("UserDataDB", 2, t0).PostParameters);

    RequestChangelog::Remove(Entry("UserDataDB", 9, t0));
    RequestChangelog::Remove(Entry("InventoryDB", 9, t0));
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

TEST_F(RequestChangelogTest, DamagedStoredJournalStopsTheLoad)
{
    PlayerPrefs::SetString(RequestChangelog::StoreKey(static_cast<std::int32_t>(kUserId)), "{not a journal");
    EXPECT_THROW(RequestChangelog::LoadAll(), RequestChangelogError);
    EXPECT_FALSE(Load());
    EXPECT_EQ(Server().RequestCount(kUserDataPath), 0);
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
        {"server copy written after the save", now.AddSeconds(-3600), 9, "already up-to-date"},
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

TEST_F(RequestChangelogTest, FailedReplayKeepsTheEntryAndRetriesLater)
{
    RequestChangelog::Save(Entry("UserDataDB", 1, ::VelkoTime::CurrentServerTime()));
    // Only the replay's post fails; the loads go through.
    Server().Route("POST", "test/refuse", [](const devserver::Request&) {
        return devserver::Response::Envelope(500, "refused");
    });
    RequestChangelog::LoadAll()[0].PostPath = "test/refuse";
    engine::LogCapture capture;
    std::optional<bool> result;
    engine::Routines::StartFree(Save().LoadAllData([&result](bool ok) { result = ok; }));
    ASSERT_TRUE(StepUntil([&] { return capture.Count(engine::LogType::Error, "Failed to get data") == 1; }));
    EXPECT_FALSE(result) << "the load waits before it tries again";
    engine->Step(2.1);
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_EQ(RequestChangelog::LoadAll().size(), 1u) << "the entry stays for a later sign-in";
}

}  // namespace
}  // namespace Valdrenn::testing
