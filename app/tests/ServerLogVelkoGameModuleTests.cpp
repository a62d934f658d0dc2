// The server log module against the dev server: the switch and its device
// key, the 10 s pacing on a controlled device clock, the allow list, and the
// upload's own answer kept out of the next upload.
#include "app/tests/GameManagerFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "app/modules/RESTVelkoGameModule.h"
#include "app/modules/ServerLogVelkoGameModule.h"
#include "devserver/DevServer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/UserDataDB.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

class ServerLogTest : public GameManagerFixture {
protected:
    // The server and the manual clock are in place before the base set-up, so whatever reads the
    // device time from then on sees the controlled one.
    void SetUp() override
    {
        server = std::make_unique<devserver::DevServer>();
        clockScope = std::make_unique<engine::DeviceClock::Scope>(clock);
        GameManagerFixture::SetUp();
    }
    // Reverse order of SetUp: the manager goes while its clock and server still exist.
    void TearDown() override
    {
        GameManagerFixture::TearDown();
        clockScope.reset();
        server.reset();
    }

    // Design data with the upload switched on (for everyone or a list).
    void InstallDesign(bool on, std::optional<std::vector<std::int32_t>> ids = std::nullopt)
    {
        auto record = std::make_shared<GameManagerData>();
        auto game = record->GetGroup<GameManagerData::GameGroup>();
        game->SendLogToServer = on;
        // No list means the upload is open to everyone; a list limits it to the ids it holds.
        game->SendLogToServerUserIds = std::move(ids);
        data->InternalUpdate(record);
    }

    // Order matters: the modules exist only after CreateManager, and the address is set before the
    // module is initialised again. The session and token are issued by the server for the same
    // user id the manager is given, so the client and the server agree on who is uploading.
    void Start(int userId = 7)
    {
        CreateManager();
        auto* rest = RESTVelkoGameModule::Active();
        rest->Protocol = "http://";
        rest->BaseUrl = server->Host();
        rest->InitializeModule();
        const devserver::SessionTicket ticket = server->IssueSession(userId);
        VelkoCore::RESTHelper::Settings().SetSession(ticket.Session);
        VelkoCore::RESTHelper::Settings().SetToken(ticket.Token);
        manager->SetUser(UserIdentity{userId, "Member"});
        module = ServerLogVelkoGameModule::Active();
        ASSERT_NE(module, nullptr);
    }

    std::vector<std::string> Uploads() const
    {
        std::vector<std::string> logs;
        // Reads the server's own table. Ordering by id gives the order of arrival, so Uploads()[0]
        // is the first one stored.
        for (const auto& row : server->Db().Query("SELECT log FROM server_logs ORDER BY id")) {
            logs.push_back(std::get<std::string>(row[0]));
        }
        return logs;
    }

    // Runs frames until the uploads stored reach `count`.
    bool WaitForUploads(std::size_t count)
    {
        return StepUntil([&] { return Uploads().size() >= count; });
    }

    // Time for the pacing moves only through Advance, so stepping frames alone never reaches the
    // 10 s limit.
    std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
    std::unique_ptr<engine::DeviceClock::Scope> clockScope;
    std::unique_ptr<devserver::DevServer> server;
    ServerLogVelkoGameModule* module = nullptr;
};

TEST_F(ServerLogTest, UploadsAtMostEveryTenSecondsAndNeverItsOwnAnswer)
{
    engine::LogCapture capture;
    InstallDesign(true);
    Start();
    LoadData();
    ASSERT_TRUE(module->IsSubscribed());
    // The switch is mirrored in a device key, which a later start can read before any player data
    // is loaded.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SendLogToServer"), 1);

    engine::Debug::Log("first line");
    engine::Debug::Log("second line");
    ASSERT_TRUE(WaitForUploads(1));
    // The answer arrives and is written to the log; it must not be queued.
    ASSERT_TRUE(StepUntil([&] { return capture.Contains(engine::LogType::Log, "Log received"); }));
    // The answer's log line has been captured by now, so an empty queue proves it was left out and
    // not merely late.
    EXPECT_TRUE(module->QueuedEntries().empty());

    // At 3 s "third line" stays queued. Advancing 7 s more makes exactly 10 s since the first
    // upload, which is enough for the second.
    clock->Advance(engine::TimeSpan::FromSeconds(3));
    engine::Debug::Log("third line");
    engine.StepFrames(5);
    EXPECT_EQ(Uploads().size(), 1u) << "within 10 s of the last upload";

    clock->Advance(engine::TimeSpan::FromSeconds(7));
    ASSERT_TRUE(WaitForUploads(2));
    const auto uploads = Uploads();
    EXPECT_THAT(uploads[0], ::testing::HasSubstr("first line"));
    // Lines queued together travel in a single upload, so both are looked for in the first row.
    EXPECT_THAT(uploads[0], ::testing::HasSubstr("second line"));
    EXPECT_THAT(uploads[1], ::testing::HasSubstr("third line"));
    EXPECT_THAT(uploads[1], ::testing::Not(::testing::HasSubstr("Log received")));

    // With nothing new queued, no further upload follows.
    engine.StepFrames(3);
    // 20 s is well past the pacing limit, so only the empty queue can hold an upload back.
    clock->Advance(engine::TimeSpan::FromSeconds(20));
    engine.StepFrames(5);
    EXPECT_EQ(Uploads().size(), 2u);
    const auto rows = server->Db().Query("SELECT DISTINCT unique_session FROM server_logs");
    // Two uploads but one distinct value: the session id stays the same for the module's lifetime.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(rows[0][0]), module->UniqueSession());
    EXPECT_EQ(module->UniqueSession().size(), 32u);
}

TEST_F(ServerLogTest, AUserOffTheListTurnsTheSwitchOff)
{
    // The key is set before the manager exists, so the module starts subscribed. User 7 is not in
    // the list {1, 2}, which takes effect when the data loads.
    engine::PlayerPrefs::SetInt("SendLogToServer", 1);
    InstallDesign(true, std::vector<std::int32_t>{1, 2});
    Start(7);
    EXPECT_TRUE(module->IsSubscribed()) << "forced on from the device key before sign-in";
    engine::Debug::Log("before sign-in");
    LoadData();
    EXPECT_FALSE(module->IsSubscribed());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SendLogToServer"), 0);
    engine::Debug::Log("not queued");
    clock->Advance(engine::TimeSpan::FromSeconds(30));
    engine.StepFrames(5);
    EXPECT_TRUE(Uploads().empty()) << "the allow list excludes the user";
    // Switching off does not empty the queue: the earlier line remains, unsent, and "not queued"
    // was not added, hence one entry.
    ASSERT_EQ(module->QueuedEntries().size(), 1u);
    EXPECT_THAT(module->QueuedEntries()[0], ::testing::HasSubstr("before sign-in"));
}

TEST_F(ServerLogTest, NothingIsQueuedWhileTheSwitchIsOff)
{
    InstallDesign(false);
    Start();
    LoadData();
    engine::Debug::Log("line");
    EXPECT_TRUE(module->QueuedEntries().empty());
}

TEST_F(ServerLogTest, LinesFromOtherThreadsAreQueued)
{
    InstallDesign(true);
    Start();
    LoadData();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 25; ++i) engine::Debug::Log("worker line");
        });
    }
    // The queue is read only after every thread has ended, and no frame is stepped in between, so
    // no upload can drain it.
    for (auto& thread : threads) thread.join();
    int workerLines = 0;
    for (const auto& entry : module->QueuedEntries()) {
        if (entry.find("worker line") != std::string::npos) ++workerLines;
    }
    // 4 threads with 25 lines each make 100; a lost entry would lower the count. Other log lines
    // may share the queue, so only matching ones are counted.
    EXPECT_EQ(workerLines, 100);
}

TEST(ServerLogFormat, EntryLayout)
{
    const engine::DateTime at(2024, 5, 6, engine::DateTimeKind::Local);
    // The time and the type name share the first line after a leading newline. The message and the
    // trace each start a new line with one space.
    EXPECT_EQ(ServerLogVelkoGameModule::FormatEntry(at, engine::LogType::Warning, "msg", "trace"),
        "\n " + at.ToString() + " Warning \n msg\n trace");
}

}  // namespace
}  // namespace Valdrenn::testing
