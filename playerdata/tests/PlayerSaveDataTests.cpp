// The save object against the dev server: the sign-in load of the user
// table, saves and their coordination, the data-loaded actions, logout and
// the accessors the application core reads.

#include "playerdata/tests/PlayerDataFixture.h"

#include "app/GameManager.h"
#include "app/MultivariateTesting.h"
#include "playerdata/UserDataDB.h"

#include <nlohmann/json.hpp>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;
using VelkoCore::Logger;

// Exercises the sign-in load and the saves from both ends: the table's dirty flag and version in
// memory, and the requests and stored row on the dev server. Most tests load first and then allow
// saving, because a save request made without that permission is dropped. A new account is dirty
// after its load, so several tests save once to reach a clean state before the change they care
// about. Reset() plays the logout: it drops the loaded data and the permission but keeps the
// registered data-loaded actions.
class PlayerSaveDataTest : public PlayerDataFixture {};

// Reads the row from the server's side, so a test does not depend on the client's view of what was
// saved. A missing row or empty data gives a null Json, on which value() throws instead of
// returning its default.
Json StoredContent(devserver::DevServer& server)
{
    const auto row = devserver::routes::GetPlayerTable(server, kUserId, "user_data");
    return row && row->Data ? Json::parse(*row->Data) : Json();
}

TEST_F(PlayerSaveDataTest, NewPlayerLoadsWithDefaultsAndRunsTheAfterLoadRules)
{
    EXPECT_FALSE(Save().DataLoaded());
    EXPECT_EQ(Save().UserData_(), nullptr);
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Save().DataLoaded());
    UserDataDB* table = Save().UserData_();
    ASSERT_NE(table, nullptr);
    // Version 0 without data means the server had no row for this player. The level and stage
    // checked below come from the defaults.
    EXPECT_EQ(table->Version, 0);
    EXPECT_FALSE(table->Data);
    EXPECT_EQ(Record()->Level, 1);
    EXPECT_EQ(Record()->CurrentStageLevel, 1);
    EXPECT_TRUE(Record()->RequireAutoSetTalent);
    // The defaults exist only in memory at this point, so the table must be dirty for the first
    // save to send them.
    EXPECT_TRUE(table->GetDirty());
    EXPECT_EQ(Server().RequestCount(kUserDataPath), 1);
}

TEST_F(PlayerSaveDataTest, SavesPostTheWholeNewRecordThenOnlyDifferences)
{
    ASSERT_TRUE(Load());
    int saved = 0;
    // The listener refers to a local counter, which is why the token is kept and the listener
    // removed at the end of the test.
    const engine::EventToken token = Save().UserData().SaveAction.AddListener([&saved] { ++saved; });
    SaveAndWait();
    ASSERT_EQ(Posts().size(), 1u);
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(Save().UserData_()->GetDirty());
    EXPECT_EQ(Save().UserData_()->Version, 1);
    Json stored = StoredContent(Server());
    EXPECT_EQ(stored.value("lvl", 0), 1) << stored.dump();
    EXPECT_EQ(stored.value("ArenaTicket", 0), 5) << "the new account's defaults reach the server";

    const auto record = Record();
    record->Gold += 10;
    Save().UserData_()->SaveData(record);
    SaveAndWait();
    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 2u);
    const auto& form = posts[1];
    EXPECT_EQ(Field(form, "data"), R"({"Gold":10})");
    // The digest covers the difference that was sent, not the merged record on the server.
    EXPECT_EQ(Field(form, "hash"), devserver::routes::TableDigest(R"({"Gold":10})"));
    // One above the version the table reached with the first save. After the next sign-in the
    // table reads 2 as well.
    EXPECT_EQ(Field(form, "version"), "2");
    EXPECT_EQ(Field(form, "partial"), "1");
    std::vector<std::string> names;
    for (const auto& [key, value] : form) names.push_back(key);
    // Comparing vectors fixes the order of the form fields as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"data", "hash", "version", "updated_at", "partial", "ssid"}));
    stored = StoredContent(Server());
    EXPECT_EQ(stored.value("Gold", 0), 10);
    EXPECT_EQ(stored.value("lvl", 0), 1) << "the difference is merged into the stored record";

    // The next sign-in reads what was saved, and a settled record stays clean.
    Save().Reset();
    ASSERT_TRUE(Load());
    EXPECT_EQ(Record()->Gold, 10);
    EXPECT_EQ(Save().UserData_()->Version, 2);
    EXPECT_FALSE(Save().UserData_()->GetDirty());
    Save().UserData().SaveAction.RemoveListener(token);
}

TEST_F(PlayerSaveDataTest, CleanTablesPostNothing)
{
    ASSERT_TRUE(Load());
    SaveAndWait();
    // The first save posts the new account's defaults and leaves the table clean, so this second
    // one finds nothing to send and the count stays at 1.
    SaveAndWait();
    EXPECT_EQ(Posts().size(), 1u);
    EXPECT_FALSE(Save().RetrySaveCoroutine().running());
}

TEST_F(PlayerSaveDataTest, RequestsDuringASaveMergeIntoOneFollowUp)
{
    ASSERT_TRUE(Load());
    Save().SetAllowSaveData(true);
    Save().SaveDirtyData();
    ASSERT_TRUE(Save().IsRequestingSaving());
    const auto record = Record();
    // The record changes while the first save is under way, so this value needs a further save to
    // be sure of reaching the server.
    record->Gold = 3;
    Save().UserData_()->SaveData(record);
    // Three requests set one flag instead of queueing three saves, so the total is two posts and
    // not four.
    for (int i = 0; i < 3; ++i) Save().SaveDirtyData();
    EXPECT_TRUE(Save().SaveWhenCompleted());
    WaitForSaves();
    EXPECT_EQ(Posts().size(), 2u);
    EXPECT_FALSE(Save().SaveWhenCompleted());
    EXPECT_EQ(StoredContent(Server()).value("Gold", 0), 3);
}

TEST_F(PlayerSaveDataTest, NothingIsSavedUntilSavingIsAllowed)
{
    ASSERT_TRUE(Load());
    Save().SaveDirtyData();
    EXPECT_FALSE(Save().IsRequestingSaving());
    EXPECT_FALSE(Save().SaveWhenCompleted()) << "the request is not remembered";
    // Gives a save that was wrongly queued some frames to start in, so the empty list of posts
    // carries weight.
    engine->StepFrames(3);
    EXPECT_TRUE(Posts().empty());
}

TEST_F(PlayerSaveDataTest, FailedSaveKeepsTheTableDirtyAndIsRetried)
{
    ASSERT_TRUE(Load());
    // Injected after the load, because the load uses the same path and would use up the single
    // fault.
    Server().InjectFault(kUserDataPath, devserver::Fault::Envelope(500, "store unavailable").Only(1));
    SaveAndWait();
    EXPECT_EQ(Posts().size(), 1u);
    EXPECT_TRUE(Save().UserData_()->GetDirty());
    // A refused save must not advance the version, otherwise the retry would not end at 1.
    EXPECT_EQ(Save().UserData_()->Version, 0);
    ASSERT_TRUE(Save().RetrySaveCoroutine().running());

    // The retry waits one second of game time, then saves what is dirty.
    engine->Step(0.5);
    EXPECT_EQ(Posts().size(), 1u);
    engine->Step(0.6);
    WaitForSaves();
    ASSERT_TRUE(StepUntil([&] { return !Save().UserData_()->GetDirty(); }));
    EXPECT_EQ(Posts().size(), 2u);
    EXPECT_EQ(Save().UserData_()->Version, 1);
}

TEST_F(PlayerSaveDataTest, FailedLoadLeavesTheDataUnloadedWithAClearError)
{
    struct Case {
        const char* name;
        std::function<void(devserver::DevServer&)> arrange;
        // A server error or a wrong digest is tried a second time. Broken JSON arrives with a
        // matching digest, so asking again would bring the same content and one request is enough.
        int expectedGets;
        const char* logged;
    };
    const Case cases[] = {
        {"server error on both tries",
            [](devserver::DevServer& s) { s.InjectFault(kUserDataPath, devserver::Fault::Envelope(500, "down")); }, 2,
            "could not be loaded"},
        {"digest mismatch",
            [](devserver::DevServer& s) {
                devserver::routes::SetPlayerTable(s, kUserId, "user_data", std::string(R"({"Gold":1})"), 3);
                // Overwrites the digest stored with the row, so the content itself is valid JSON
                // but no longer matches it.
                s.Db().Execute("UPDATE player_tables SET hash = ?1", {std::string("0123")});
            },
            2, "could not be loaded"},
        {"stored content is not JSON",
            [](devserver::DevServer& s) {
                devserver::routes::SetPlayerTable(s, kUserId, "user_data", std::string("{broken"), 3);
            },
            1, "content could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Save().Reset();
        // The first case's fault has no limit and would also hit the later cases. Clearing the
        // request log keeps the expected counts per case.
        Server().ClearFaults();
        Server().ClearRequests();
        c.arrange(Server());
        VelkoCore::testing::ScopedRecording log;
        EXPECT_FALSE(Load());
        EXPECT_FALSE(Save().DataLoaded());
        EXPECT_EQ(Server().RequestCount(kUserDataPath), c.expectedGets);
        EXPECT_EQ(log->Count(Logger::VerboseTypes::Error, c.logged), 1);
        EXPECT_EQ(log->Count(Logger::VerboseTypes::Error, kUserDataPath), 1) << "the error names the table";
    }
}

TEST_F(PlayerSaveDataTest, LogoutResetClearsTheDataButKeepsTheActions)
{
    int runs = 0;
    Save().InvokeOnDataLoaded([&runs] { ++runs; });
    ASSERT_TRUE(Load());
    // Turned on so that the check after the reset can show that logout takes the permission away.
    Save().SetAllowSaveData(true);
    Save().Reset();
    EXPECT_FALSE(Save().DataLoaded());
    EXPECT_FALSE(Save().AllowSaveData());
    EXPECT_EQ(Save().UserData_(), nullptr);
    Save().SaveDirtyData();
    engine->StepFrames(3);
    EXPECT_TRUE(Posts().empty());
    ASSERT_TRUE(Load());
    EXPECT_EQ(runs, 2) << "the action runs again at the next sign-in";
}

TEST_F(PlayerSaveDataTest, DataLoadedActions)
{
    std::vector<std::string> runs;
    // The name is captured by value because the parameter is gone when the returned action runs;
    // the list is shared by reference.
    auto action = [&runs](std::string name) { return [&runs, name] { runs.push_back(name); }; };
    Save().InvokeOnDataLoaded(action("every"));
    Save().InvokeOnDataLoaded(action("keyed"), true, "k");
    // The key is already taken, so this action is dropped and the first one stays. Without a key,
    // adding the same action twice makes it run twice.
    Save().InvokeOnDataLoaded(action("keyed twice"), true, "k");
    Save().InvokeOnDataLoaded(action("plain twice"));
    Save().InvokeOnDataLoaded(action("plain twice"));
    Save().InvokeOnDataLoadedOnce(action("once before"));
    Save().InvokeOnDataLoaded(nullptr);
    EXPECT_TRUE(runs.empty()) << "nothing runs before the data is loaded";

    ASSERT_TRUE(Load());
    EXPECT_EQ(runs, (std::vector<std::string>{"every", "keyed", "plain twice", "plain twice", "once before"}));

    runs.clear();
    Save().InvokeOnDataLoaded(action("late"));
    Save().InvokeOnDataLoadedOnce(action("once after"));
    EXPECT_EQ(runs, (std::vector<std::string>{"late", "once after"})) << "loaded: both run at once";

    runs.clear();
    // The data is loaded, so this runs at once, although its key is already held. It is not
    // registered for later: after the next load "keyed" runs under that key, and this name appears
    // just once, at the front.
    Save().InvokeOnDataLoaded(action("hook keyed"), true, "k");
    Save().Reset();
    ASSERT_TRUE(Load());
    EXPECT_EQ(runs, (std::vector<std::string>{"hook keyed", "every", "keyed", "plain twice", "plain twice", "late"}))
        << "a once action does not run again at a later sign-in";
}

TEST_F(PlayerSaveDataTest, AccessorsReadAndWriteTheLiveUserRecord)
{
    EXPECT_FALSE(Save().DataLoaded());
    EXPECT_EQ(Save().UserRecord(), nullptr);
    EXPECT_FALSE(Save().HasSkin(0));
    EXPECT_TRUE(Save().LimitedShopPurchases().empty());
    EXPECT_TRUE(Save().PlayerExperienceBoosts().empty());
    Save().AddTimePlayed(5.0f);  // no table: nothing happens
    Save().StoreUserRecord();
    // The condition reads the level through the save: 0 >= 1 fails before the load, and 1 >= 1
    // holds once the default record is there.
    VelkoCore::VelkoMTConditionLevel levelAtLeastOne;
    levelAtLeastOne.OperatorType = VelkoCore::VelkoMTConditionalOperatorType::GreaterThanOrEqual;
    levelAtLeastOne.ConditionValue = 1;
    EXPECT_FALSE(levelAtLeastOne.Check()) << "no table: the level reads 0";

    ASSERT_TRUE(Load());
    Save().SetAllowSaveData(true);
    // Clears the dirty state of the new account, so the flag checked after StoreUserRecord() is
    // due to that call.
    SaveAndWait();
    ASSERT_FALSE(Save().UserData_()->GetDirty());
    EXPECT_TRUE(Save().DataLoaded());
    ASSERT_NE(Save().UserRecord(), nullptr);
    EXPECT_EQ(Save().UserRecord(), Record()) << "the table's cached record";
    EXPECT_EQ(Record()->Level, 1);
    EXPECT_TRUE(levelAtLeastOne.Check());
    EXPECT_TRUE(Save().HasSkin(0));
    EXPECT_FALSE(Save().HasSkin(9));
    EXPECT_TRUE(Save().LimitedShopPurchases().empty());
    // Written straight into the record, without storing it, to show that the accessor reads the
    // live record and not a copy taken at load.
    Record()->LimitedShopPurchases = std::vector<std::string>{"1af9da64"};
    EXPECT_EQ(Save().LimitedShopPurchases(), std::vector<std::string>{"1af9da64"});
    Record()->PlayerExperienceBoosts = std::vector<XPBoostPlayerData>{{5, 1234}};
    EXPECT_EQ(Save().PlayerExperienceBoosts(), (std::vector<std::pair<std::int32_t, std::int64_t>>{{5, 1234}}));
    Record()->PlayerExperienceBoosts.reset();

    Record()->MTTests = std::vector<VelkoCore::VelkoMTUserTestData>{{4, 2, false, std::nullopt, std::nullopt}};
    Save().StoreUserRecord();
    EXPECT_TRUE(Save().UserData_()->GetDirty());

    Save().AddTimePlayed(61.5f);
    // The 5 seconds added before the load had no record to go to, so the total is 61.5 and not
    // 66.5.
    EXPECT_FLOAT_EQ(Record()->TimePlayed, 61.5f);

    int saved = 0;
    const engine::EventToken token = Save().UserData().SaveAction.AddListener([&saved] { ++saved; });
    // Earlier saves have already raised this counter, so the test compares against its value here
    // instead of a fixed number.
    const int requests = Save().SaveRequestCount();
    Save().SaveDirtyData();
    EXPECT_EQ(Save().SaveRequestCount(), requests + 1);
    WaitForSaves();
    EXPECT_EQ(saved, 1);
    Save().UserData().SaveAction.RemoveListener(token);
    const Json stored = StoredContent(Server());
    ASSERT_TRUE(stored.contains("mt")) << stored.dump();
    EXPECT_EQ(stored["mt"][0].value("mt_gi", 0), 4);
    EXPECT_FLOAT_EQ(stored.value("time", 0.0f), 61.5f);
}

TEST_F(PlayerSaveDataTest, VictoryAndDefeatCountsPerStageLevel)
{
    EXPECT_EQ(VelkoAnalyticsSession::GetVictoryCount(12), 0) << "no data: 0";
    VelkoAnalyticsSession::UpdateVictoryCount(12);  // no data: nothing happens
    ASSERT_TRUE(Load());
    // Leaves the table clean, so the check after the counting can tell whether the counting marked
    // it dirty.
    SaveAndWait();
    EXPECT_EQ(VelkoAnalyticsSession::GetVictoryCount(12), 0) << "a level never played";

    VelkoAnalyticsSession::UpdateDefeatCount(12);
    VelkoAnalyticsSession::UpdateDefeatCount(12);
    VelkoAnalyticsSession::UpdateVictoryCount(12);
    EXPECT_EQ(VelkoAnalyticsSession::GetDefeatCount(12), 2);
    EXPECT_EQ(VelkoAnalyticsSession::GetVictoryCount(12), 1);
    EXPECT_FALSE(Save().UserData_()->GetDirty()) << "counting without auto save leaves the saving to the caller";

    // Without a record of its own the call works on the live one, and the true flag marks the
    // table for saving, unlike the plain counting above.
    VelkoAnalyticsSession::ResetVictoryDefeats(nullptr, true);
    EXPECT_EQ(VelkoAnalyticsSession::GetDefeatCount(12), 0);
    ASSERT_TRUE(Record()->AnalyticsSession && Record()->AnalyticsSession->Victories) << "empty maps, never missing ones";
    EXPECT_TRUE(Save().UserData_()->GetDirty());

    UserDataSaveData other;  // a record of its own: counted there, not in the live one
    VelkoAnalyticsSession::UpdateVictoryCount(3, &other);
    EXPECT_EQ(VelkoAnalyticsSession::GetVictoryCount(3, &other), 1);
    EXPECT_EQ(VelkoAnalyticsSession::GetVictoryCount(3), 0);
}

}  // namespace
}  // namespace Valdrenn::testing
