// Two players and one squad through the dev server: this client (Ana)
// invites Bo, whose own hub connection hears the invitation; Bo reads it in
// his squad row, joins and tells Ana, whose squad screen refreshes and whose
// row then lists both; once a mission is reported, both players' rows give
// the same progression, from which both generate the identical mission
// dimension, and a further advance changes it for both.
#include "app/tests/GameManagerFixture.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "devserver/DevServer.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/SquadMission.h"
#include "framework/JsonExtensions.h"
#include "online/SignalRVelkoGameModule.h"
#include "platform/engine/GameObject.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HubConnection.h"
#include "platform/net/Url.h"
#include "social/SquadActions.h"
#include "social/SquadScreens.h"
#include "webapi/Dto/Squad.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using namespace std::chrono_literals;
using HalvaneWebAPIShared::Dto::UserSquad;
namespace hub = engine::net::hub;

// Takes the place of the squad screen and only counts its refreshes, so a test can note the count,
// cause a notice and wait for a higher one. The routine ends at once and needs no further frames.
struct RecordingSquadScreen final : ISquadScreens {
    int refreshes = 0;
    engine::Routine RefreshView(bool) override
    {
        ++refreshes;
        co_return;
    }
};

// Ana is user 1 and runs through the game manager and its SignalR module. Bo is user 2 and has
// only a bare hub connection and plain HTTP calls, so the game's global state belongs to Ana
// alone. The two meet only in the dev server.
class SquadTwoPlayers : public GameManagerFixture {
protected:
    // The order matters: the server must exist before its host and Ana's ticket can be read, and
    // the REST settings must point at it before LoadData. The module is looked up only once the
    // manager exists.
    void SetUp() override
    {
        GameManagerFixture::SetUp();
        server = std::make_unique<devserver::DevServer>();
        // Set before CreateManager, so that a manager building its modules from this list gets the
        // SignalR one that the assertion on Active() further down needs.
        GameManager::CustomModuleList = [] {
            GameManager::ModuleList list;
            list.push_back(std::make_unique<SignalRVelkoGameModule>());
            return list;
        };
        CreateManager();
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = server->Host();
        // The host is copied into the function, so reading the URL later does not touch the server
        // object, which TearDown destroys.
        settings.BaseUrl = [host] { return host; };
        Name(1, "Ana");
        const devserver::SessionTicket ana = server->IssueSession(1);
        settings.SetSession(ana.Session);
        settings.SetToken(ana.Token);
        manager->SetUser(UserIdentity{1, ""});
        manager->SetUserName("Ana");
        LoadData();
        module = SignalRVelkoGameModule::Active();
        ASSERT_NE(module, nullptr);
        // Syncs that game code sends through the fake are passed to the real module, so they
        // travel over the hub and can reach Bo's connection.
        fake.sendGameSync = [this](const HalvaneWebAPIShared::Websocket::WSGameSync& sync,
                                SignalRVelkoGameModule::GameSyncCallback callback) {
            module->SendGameSync(sync, std::move(callback));
        };
        // One dimension stage the missions are generated on.
        auto dimensions = std::make_shared<DimensionManagerData>();
        auto stage = std::make_shared<DimensionStage>();
        stage->Id = 4;
        stage->MapName = "Ashen Rift";
        stage->Rarities = static_cast<Rarities>(31);
        stage->CanBeRandomlyPicked = true;
        stage->DropWeight = 1;
        dimensions->DimensionStages.push_back(stage);
        data->InternalUpdate(dimensions);
    }
    // Bo's connection goes first, because its handler writes into this fixture. Ana's module logs
    // out while the manager and server still exist, with two frames to work that through, and the
    // server goes last. The module is null if SetUp stopped before finding it.
    void TearDown() override
    {
        bo.reset();
        if (module) module->Logout();
        engine.StepFrames(2);
        GameManagerFixture::TearDown();
        server.reset();
    }
    void Name(std::int64_t userId, const std::string& name)
    {
        server->Db().Execute("INSERT OR REPLACE INTO player_names(user_id, name) VALUES(?1, ?2)", {userId, name});
    }
    // Frames without engine time, the peer polled with each; false after 20 s.
    bool Step(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is tested before the deadline, so one that already holds returns true
        // without a frame. The limit is wall-clock time because network answers arrive in real
        // time while the engine's clock is advanced by zero.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.Step(0.0);
            // Ana's side moves with the engine's frames, but Bo's connection stands outside the
            // manager and has to be polled here for his callbacks to run.
            if (bo) bo->Poll();
            std::this_thread::yield();
        }
        return true;
    }
    // Bo's own client: his hub connection and his REST calls.
    void ConnectBo()
    {
        Name(2, "Bo");
        boTicket = server->IssueSession(2);
        engine::net::HubConnectionOptions options;
        options.Url = server->BaseUrl() + "/hub";
        const std::string token = boTicket.Token;
        options.AccessToken = [token] { return token; };
        bo = std::make_unique<engine::net::HubConnection>(std::move(options));
        // The argument is a JSON string that itself holds a JSON document, so it is decoded twice:
        // ReadString unwraps the text, then parse reads the object. With exceptions turned off,
        // malformed text gives a discarded value, which fails is_object and is ignored.
        bo->On("SendGameSync", [this](const std::vector<std::string>& args) {
            const auto sync = nlohmann::json::parse(hub::ReadString(args.at(0)), nullptr, false);
            if (sync.is_object() && sync.contains("st")) boHeard.push_back(sync["st"].get<std::string>());
        });
        bool started = false;
        // An empty error means the connection started. On a failure the flag stays false and the
        // Step below runs into its time limit.
        bo->Start({}, [&started](std::optional<std::string> error) { started = !error; });
        ASSERT_TRUE(Step([&] { return started; }));
    }
    // Sends with Bo's own bearer token and blocks until the answer is there. No engine frames run
    // meanwhile, so Ana's routines stand still during each of Bo's calls.
    std::shared_ptr<engine::net::HttpRequest> BoSends(engine::net::HttpRequestInfo info)
    {
        info.Headers = {{"Authorization", "Bearer " + boTicket.Token}};
        auto request = http.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s));
        return request;
    }
    UserSquad BoRow()
    {
        auto request = BoSends(engine::net::HttpRequestInfo::Get(server->BaseUrl() + "/v2/user/squad?"
            + engine::net::EncodeQuery(engine::net::QueryParams{{"ssid", boTicket.Session}})));
        EXPECT_EQ(request->ResponseCode(), 200) << request->Body();
        return VelkoCore::JsonExtensions::DeserializeJson<UserSquad>(request->Body());
    }
    // The parameters travel as one JSON text in the form field cparam, next to the session id, so
    // callers pass serialized JSON and not separate fields.
    void BoPosts(const std::string& path, const std::string& cparam)
    {
        auto request = BoSends(engine::net::HttpRequestInfo::PostForm(server->BaseUrl() + "/" + path,
            engine::net::QueryParams{{"ssid", boTicket.Session}, {"cparam", cparam}}));
        EXPECT_EQ(request->ResponseCode(), 200) << path << ": " << request->Body();
    }
    // Reads Ana's row through the game's own save data, not by a plain request as for Bo. The
    // separate done flag is needed because a null row is also a possible answer and could not be
    // told from one still awaited.
    std::shared_ptr<UserSquad> AnaRow()
    {
        std::shared_ptr<UserSquad> row;
        bool done = false;
        engine::Routines::StartFree(Save().GetSquad(false, [&](std::shared_ptr<UserSquad> squad) {
            row = std::move(squad);
            done = true;
        }));
        EXPECT_TRUE(Step([&] { return done; }));
        return row;
    }
    // Gives 0 when the row has no squad info or no squad data, so a row without a squad fails the
    // comparisons with 6 and 7 instead of being dereferenced.
    static std::int32_t Progression(const UserSquad& row)
    {
        return row.squad_info && row.squad_info->squad_data ? row.squad_info->squad_data->Progression : 0;
    }
    // Serializes the whole mission, so comparing two strings compares all serialized fields. The
    // other arguments are fixed, which leaves the progression as the only input that differs
    // between calls.
    static std::string Mission(std::int32_t progression)
    {
        const DimensionData mission = SquadMission::Generate(progression, 0, {}, 10);
        EXPECT_FALSE(mission.IsEmpty(false)) << "a mission on the design's stage";
        return VelkoCore::JsonExtensions::SerializeToJson(mission);
    }

    std::unique_ptr<devserver::DevServer> server;
    SignalRVelkoGameModule* module = nullptr;
    std::unique_ptr<engine::net::HubConnection> bo;
    devserver::SessionTicket boTicket;
    std::vector<std::string> boHeard;
    engine::net::HttpClient http;
    RecordingSquadScreen squadScreen;
    // Must stay declared after squadScreen: members are destroyed in reverse order, so the seam is
    // gone before the screen it refers to.
    VelkoCore::ScopedSeam<ISquadScreens> squadScreenInstalled{squadScreen};
};

TEST_F(SquadTwoPlayers, AnInvitationTheOtherJoinsRefreshesBothAndTheyShareTheMission)
{
    // Both hub connections are up before the invitation is sent, since Bo learns of it from a
    // notice pushed to a connected client.
    module->Start();
    ASSERT_TRUE(Step([&] { return module->WebsocketConnected(); }));
    ConnectBo();

    // Ana invites Bo: a squad is made for her first, and Bo hears of it.
    std::optional<bool> invited;
    // The optional tells an answer still awaited from a refusal. The wait covers both the answer
    // and Bo's notice because either may come first.
    manager->StartCoroutine(SquadActions::Invite(2, "Bo", [&invited](bool asked) { invited = asked; }));
    ASSERT_TRUE(Step([&] {
        return invited.has_value() && std::find(boHeard.begin(), boHeard.end(), "squad-invite") != boHeard.end();
    })) << "the invitation's notice reaches Bo";
    ASSERT_TRUE(*invited);

    // Bo sees the invitation in his row, joins and tells Ana.
    const UserSquad before = BoRow();
    ASSERT_TRUE(before.invite_list && before.invite_list->size() == 1u) << "one squad invited Bo";
    const std::int32_t squadId = before.invite_list->front().id;
    // An invitation alone does not make him a member: the squad id stays empty here and equals
    // squadId only after the join.
    EXPECT_FALSE(before.squad_id.has_value());
    BoPosts("v2/user/squad/join", nlohmann::json{{"join_id", std::to_string(squadId)}}.dump());
    // Taken just before the notice is sent, so refreshes from the invitation cannot satisfy the
    // wait for a higher count.
    const int refreshes = squadScreen.refreshes;
    // Bo's plain connection has to write the notice himself. The nested braces around 1 become the
    // array [1], which holds Ana's user id.
    const std::string joined =
        nlohmann::json{{"st", "squad-join"}, {"is", false}, {"ids", {1}}, {"un", nlohmann::json::array()}}.dump();
    bool sent = false;
    bo->Invoke("ClientSendGameSync", {hub::JsonString(joined)}, [&sent](engine::net::HubInvocationResult) { sent = true; });
    ASSERT_TRUE(Step([&] { return sent && squadScreen.refreshes > refreshes; })) << "Ana's squad screen refreshes";

    const std::shared_ptr<UserSquad> ana = AnaRow();
    ASSERT_TRUE(ana && ana->squad_info && ana->squad_info->squad_member);
    std::vector<std::int32_t> members;
    for (const auto& member : *ana->squad_info->squad_member) members.push_back(member.UserId);
    // The vectors are compared in order, so Ana's id has to come before Bo's, not merely be
    // present.
    EXPECT_EQ(members, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(BoRow().squad_id, std::optional<std::int32_t>(squadId));

    // Bo reports a won mission: both rows carry the squad's progression and
    // both players generate the same mission from it.
    BoPosts("v2/user/squad/update_progression", R"({"progression":"5","clear_time":"12"})");
    const std::int32_t anaProgression = Progression(*AnaRow());
    const std::int32_t boProgression = Progression(BoRow());
    ASSERT_EQ(anaProgression, 6) << "mission 5 won: the sixth is next";
    ASSERT_EQ(boProgression, 6);
    const std::string mission = Mission(anaProgression);
    EXPECT_EQ(mission, Mission(boProgression));

    // Ana advances it: Bo's row moves on, and with it his mission.
    manager->StartCoroutine(SquadActions::Post("v2/user/squad/update_progression",
        ParamArgs{{{"progression", "6"}, {"clear_time", "9"}}}, [](int) {}));
    ASSERT_TRUE(Step([&] { return Progression(BoRow()) == 7; }));
    // Guards against a generator that ignores its input: without it, the equal missions above
    // would prove nothing about the progression.
    EXPECT_NE(Mission(7), mission);
    EXPECT_EQ(Mission(Progression(*AnaRow())), Mission(7));
}

}  // namespace
}  // namespace Valdrenn::testing
