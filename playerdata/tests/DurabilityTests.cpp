// Saves survive a game server that dies, with the client and the stand-alone
// dev server as two processes: the server is killed (SIGKILL, no shutdown of
// its own) before a save reaches it, or after it committed a save whose
// answer never arrived; the player makes a further change meanwhile; after a
// restart of the server on the same data folder the next sign-in posts what
// is missing, and the server's row holds every change.
#include "devserver/routes/Routes.h"
#include "devserver/testing/ServerProcess.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "playerdata/tests/PlayerDataFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using namespace std::chrono_literals;
using devserver::testing::ServerProcess;
using engine::net::HttpRequestInfo;
using PlainJson = nlohmann::json;

class DurabilityTest : public PlayerDataFixture {
protected:
    // Starts the stand-alone server on the test's data folder and points the
    // client at it with a fresh development session of the player.
    void StartServer(bool withholdSaveAnswers)
    {
        std::vector<std::string> arguments{"--port", "0", "--data-dir", dataDir.path().string(), "--dev-sessions"};
        if (withholdSaveAnswers)
            arguments.push_back("--withhold-save-answers");
        process = std::make_unique<ServerProcess>(VALDRENN_DEVSERVER_EXE, arguments);
        ASSERT_TRUE(process->Started()) << process->StartLine();
        const auto session = Send(HttpRequestInfo::PostForm(
            process->BaseUrl() + "/" + std::string(devserver::routes::kDevSessionPath),
            {{"user_id", std::to_string(kUserId)}}));
        ASSERT_EQ(session->ResponseCode(), 200) << session->Body();
        const PlainJson ticket = PlainJson::parse(session->Body());
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        const std::string host = process->BaseUrl().substr(std::string("http://").size());
        settings.BaseUrl = [host] { return host; };
        ssid = ticket["ssid"].get<std::string>();
        token = ticket["token"].get<std::string>();
        settings.SetSession(ssid);
        settings.SetToken(token);
    }

    // A new process of the client signs in: nothing but the device store
    // carries over.
    bool SignInAgain()
    {
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        RequestChangelog::LastSavedTime().reset();
        return Load();
    }

    void Change(const std::function<void(UserDataSaveData&)>& change)
    {
        const auto record = Record();
        change(*record);
        Save().UserData_()->SaveData(record);
        SaveAndWait();
    }

    // The server's user-data row as a GET of the player reads it.
    PlainJson ServerRow()
    {
        auto get = HttpRequestInfo::Get(process->BaseUrl() + "/" + kUserDataPath + "?ssid=" + engine::net::PercentEncode(ssid));
        get.Headers.emplace_back("Authorization", "Bearer " + token);
        const auto answer = Send(std::move(get));
        EXPECT_EQ(answer->ResponseCode(), 200) << answer->Body();
        return PlainJson::parse(answer->Body());
    }

    std::shared_ptr<engine::net::HttpRequest> Send(HttpRequestInfo info)
    {
        info.Options.Retries = 0;
        auto request = http.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer from the server";
        return request;
    }

    // Both changes are on the server, in the row and in the table the
    // client loaded.
    void ExpectEveryChange(int version)
    {
        const PlainJson row = ServerRow();
        EXPECT_EQ(row["version"], version);
        ASSERT_TRUE(row["data"].is_string()) << row.dump();
        const PlainJson data = PlainJson::parse(row["data"].get<std::string>());
        EXPECT_EQ(data.value("Gold", 0), 25) << data.dump();
        EXPECT_EQ(data.value("lvl", 0), 7) << data.dump();
        EXPECT_EQ(Record()->Gold, 25);
        EXPECT_EQ(Record()->Level, 7);
        EXPECT_EQ(Save().UserData_()->Version, version);
        EXPECT_TRUE(RequestChangelog::LoadAll().empty()) << "nothing is left to post";
    }

    engine::TemporaryFolder dataDir;
    std::unique_ptr<ServerProcess> process;
    engine::net::HttpClient http;
    std::string ssid;
    std::string token;
};

TEST_F(DurabilityTest, ServerKilledBeforeTheSaveArrives)
{
    StartServer(false);
    ASSERT_TRUE(Load());
    SaveAndWait();  // the new player's tables reach the server
    ASSERT_TRUE(RequestChangelog::LoadAll().empty());
    ASSERT_TRUE(process->Kill());

    Change([](UserDataSaveData& r) { r.Gold = 25; });
    Change([](UserDataSaveData& r) { r.Level = 7; });
    ASSERT_EQ(RequestChangelog::LoadAll().size(), 1u) << "the change waits in the journal";

    StartServer(false);
    EXPECT_EQ(ServerRow()["version"], 1) << "nothing of the change reached the server";
    ASSERT_TRUE(SignInAgain());
    ExpectEveryChange(2);
}

TEST_F(DurabilityTest, ServerKilledAfterItsCommitBeforeItsAnswer)
{
    StartServer(false);
    ASSERT_TRUE(Load());
    SaveAndWait();
    ASSERT_TRUE(RequestChangelog::LoadAll().empty());
    EXPECT_EQ(process->Stop(), 0);

    StartServer(true);
    Change([](UserDataSaveData& r) { r.Gold = 25; });
    EXPECT_EQ(process->ReadLine(20s), std::string("committed ") + kUserDataPath + " version 2\n");
    ASSERT_TRUE(process->Kill());
    EXPECT_EQ(Save().UserData_()->Version, 1) << "the client never heard of the commit";

    Change([](UserDataSaveData& r) { r.Level = 7; });
    ASSERT_EQ(RequestChangelog::LoadAll().size(), 1u) << "the change waits in the journal";
    EXPECT_EQ(RequestChangelog::LoadAll()[0].Version, 2) << "built on the version the client holds";

    StartServer(false);
    EXPECT_EQ(ServerRow()["version"], 2) << "the first change was committed before the kill";
    ASSERT_TRUE(SignInAgain());
    ExpectEveryChange(3);
}

} // namespace
} // namespace Valdrenn::testing
