// The pending-change journal: its stored form, replacement and removal
// rules, and its road through saves and the next sign-in's load.

#include "playerdata/tests/PlayerDataFixture.h"

#include "framework/VelkoTime.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/UserDataDB.h"

#include <fmt/format.h>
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

}  // namespace
}  // namespace Valdrenn::testing
