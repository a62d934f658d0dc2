// The hub module against the dev server's hub on loopback, driven by frames
// on the engine's hand-moved clock: first start and restart, the delay
// policy, both watchdogs, the closed-event restart, logout during a start, a
// refusing or stalling server, one start at a time, every incoming method
// the game-sync callbacks and the world-map event request.
#include "app/PopupNotices.h"
#include "app/tests/GameManagerFixture.h"
#include "devserver/DevServer.h"
#include "framework/JsonExtensions.h"
#include "framework/tests/LoggerTestSupport.h"
#include "online/SignalRGameHub.h"
#include "online/SignalRVelkoGameModule.h"
#include "platform/engine/GameObject.h"
#include "progression/stages/WorldMapEventManager.h"
#include "social/ChatChannels.h"
#include "social/FriendsRules.h"
#include "social/SquadScreens.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HubConnection.h"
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
using HalvaneWebAPIShared::Websocket::WSGameSync;
namespace hub = engine::net::hub;

engine::net::HubRetryContext AfterRetries(std::int64_t previousRetries)
{
    engine::net::HubRetryContext context;
    context.PreviousRetryCount = previousRetries;
    return context;
}

// The policy's delay for a retry in seconds; -1 when it gives up.
double RetrySeconds(SignalRVelkoGameModule::SignalRRetryPolicy& policy, std::int64_t previousRetries)
{
    const auto delay = policy.NextRetryDelay(AfterRetries(previousRetries));
    return delay ? std::chrono::duration<double>(*delay).count() : -1.0;
}

// The social screens' presenter, recording what it is asked; chat lines
// land in the chat channels themselves.
struct RecordingSocial final : ISocialPresenter {
    std::vector<std::string> calls;
    bool chatInput = true;
    bool HasChatInput() override { return chatInput; }
    void SetChatInput(const std::string& placeholder, bool interactable) override
    {
        calls.push_back("input " + placeholder + (interactable ? " on" : " off"));
    }
    void ChatChanged() override {}
    void ChatUnread(int, bool) override {}
    void ChatScrollDown() override { calls.push_back("scroll"); }
    void UpdateFriends(bool fromCache) override { calls.push_back(fromCache ? "friends cached" : "friends"); }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// The squad screen's refresh, recorded among the social screens' calls.
struct RecordingSquad final : ISquadScreens {
    explicit RecordingSquad(RecordingSocial& social) : social(social) {}
    RecordingSocial& social;
    engine::Routine RefreshView(bool) override
    {
        social.calls.push_back("squad");
        co_return;
    }
};

// Lines of a channel from `sender`.
int LinesFrom(const std::string& channel, const std::string& sender)
{
    const auto& entries = ChatChannels::Instance().ChatEntries;
    const auto found = entries.find(channel);
    if (found == entries.end()) return 0;
    return static_cast<int>(std::count_if(found->second.begin(), found->second.end(), [&](const ChatLine& line) {
        const auto& record = line.ChatData ? line.ChatData : line.ItemData ? line.ItemData : line.BlueprintData;
        return record && record->Sender == sender;
    }));
}

struct RecordingPopups final : IPopupNotices {
    std::vector<std::string> shown;
    void ShowOk(std::optional<std::string> title, std::optional<std::string> text, std::optional<std::string> ok,
        Action) override
    {
        shown.push_back(title.value_or("-") + "|" + text.value_or("-") + "|" + ok.value_or("-"));
    }
};

class HubModuleTest : public GameManagerFixture {
protected:
    void SetUp() override
    {
        GameManagerFixture::SetUp();
        log = std::make_unique<VelkoCore::testing::ScopedRecording>();
        server = std::make_unique<devserver::DevServer>();
        GameManager::CustomModuleList = [] {
            GameManager::ModuleList list;
            list.push_back(std::make_unique<SignalRVelkoGameModule>());
            return list;
        };
        CreateManager();
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = server->Host();
        settings.BaseUrl = [host] { return host; };
        settings.SetToken(Token(1, "Ana"));
        manager->SetUser(UserIdentity{1, ""});
        manager->SetUserName("Ana");
        LoadData();
        ChatChannels::ResetForTests();
        ChatChannels::Instance().Initialize();
        module = SignalRVelkoGameModule::Active();
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override
    {
        peers.clear();
        if (module) module->Logout();
        engine.StepFrames(2);
        GameManagerFixture::TearDown();
        server.reset();
        log.reset();
    }
    std::string Token(std::int64_t userId, const std::string& name)
    {
        server->Db().Execute("INSERT OR REPLACE INTO player_names(user_id, name) VALUES(?1, ?2)", {userId, name});
        return server->IssueSession(userId).Token;
    }
    // Another player's hub client, polled with every frame.
    engine::net::HubConnection& Peer(std::int64_t userId, const std::string& name)
    {
        engine::net::HubConnectionOptions options;
        options.Url = server->BaseUrl() + "/hub";
        const std::string token = Token(userId, name);
        options.AccessToken = [token] { return token; };
        peers.push_back(std::make_unique<engine::net::HubConnection>(std::move(options)));
        auto& peer = *peers.back();
        bool started = false;
        peer.Start({}, [&started](std::optional<std::string> error) { started = !error; });
        EXPECT_TRUE(Step([&] { return started; }));
        return peer;
    }
    // Frames that take no engine time, until `done` holds (false after 20 s
    // of wall time): the watchdogs see time pass only in Pass.
    bool Step(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.Step(0.0);
            for (auto& peer : peers) peer->Poll();
            std::this_thread::yield();
        }
        return true;
    }
    // Frames covering `seconds` of engine time.
    void Pass(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.1) {
            engine.Step(0.1);
            for (auto& peer : peers) peer->Poll();
        }
    }
    bool Connected() { return Step([&] { return module->WebsocketConnected(); }); }
    int Logged(std::string_view part) const
    {
        int n = 0;
        for (const auto& line : (*log)->Lines()) n += line.text.find(part) != std::string::npos;
        return n;
    }

    std::unique_ptr<devserver::DevServer> server;
    SignalRVelkoGameModule* module = nullptr;
    std::vector<std::unique_ptr<engine::net::HubConnection>> peers;
    RecordingSocial social;
    RecordingSquad squad{social};
    VelkoCore::ScopedSeam<ISquadScreens> squadInstalled{squad};
    VelkoCore::ScopedSeam<ISocialPresenter> presenterInstalled{social};
    RecordingPopups popups;
    VelkoCore::ScopedSeam<IPopupNotices> popupsInstalled{popups};
    std::unique_ptr<VelkoCore::testing::ScopedRecording> log;
};

TEST_F(HubModuleTest, AFirstStartConnectsAndAsksForTheChatHistories)
{
    for (const bool squad : {false, true}) {
        SCOPED_TRACE(squad);
        social.calls.clear();
        (*log)->Clear();
        ChatChannels::Instance().CanRequestChatHistorySquad = true;
        if (squad) {
            Save().UserSquadData = std::make_shared<HalvaneWebAPIShared::Dto::UserSquad>();
            Save().UserSquadData->squad_id = 9;
        }
        // The second round restarts the connection the first one left up.
        if (squad) module->Restart(); else module->Start();
        ASSERT_TRUE(Step([&] { return social.Count("input Enter Message... on") == 1; }));
        EXPECT_EQ(Logged("Trying to stop previous Hub connection"), squad ? 1 : 0) << "a first start stops nothing";
        EXPECT_EQ(Logged("Hub=http://" + server->Host() + "/hub"), 1);
        EXPECT_EQ(module->PlayersOnline, std::vector<std::string>{"Ana"});
        // Global and loot answer with a history; the squad channel of a squad
        // the player is not in is refused by the server, and the sequence goes on.
        EXPECT_FALSE(ChatChannels::Instance().CanRequestChatHistorySquad);
        EXPECT_EQ(Logged("[ClientGetChatHistory]"), squad ? 1 : 0);
        EXPECT_EQ(Logged(VelkoCore::RESTHelper::Settings().Token()), 0) << "the token is never logged";
    }
    EXPECT_EQ(module->StartsRun(), 2);
}

TEST_F(HubModuleTest, PlayersOnlineFollowsTheServersListAcrossRestarts)
{
    module->Start();
    ASSERT_TRUE(Connected());
    int added = 0, removed = 0, changed = 0;
    module->PlayersAddedEvent.AddListener([&](const std::string&) { ++added; });
    module->PlayersRemoveEvent.AddListener([&] { ++removed; });
    module->PlayersOnlineChangeEvent.AddListener([&] { ++changed; });
    Peer(2, "Bo");
    ASSERT_TRUE(Step([&] { return module->PlayersOnline.size() == 2; }));

    // A restart while connected: the old connection goes, the full list
    // comes again and replaces the one held (no name twice).
    const auto oldPolicy = module->RetryPolicy();
    ASSERT_TRUE(oldPolicy);
    module->Restart();
    ASSERT_TRUE(Step([&] { return module->StartsRun() == 2 && module->WebsocketConnected() && changed >= 2; }));
    ASSERT_TRUE(Step([&] { return social.Count("input Enter Message... on") == 2; }));
    std::vector<std::string> online = module->PlayersOnline;
    std::sort(online.begin(), online.end());  // in the server's order
    EXPECT_EQ(online, (std::vector<std::string>{"Ana", "Bo"}));
    EXPECT_GE(added, 3) << "one for Bo, then one per name of the resent list";
    EXPECT_NE(module->RetryPolicy(), oldPolicy) << "a new policy for the new connection";
    EXPECT_FALSE(oldPolicy->NextRetryDelay(AfterRetries(0)))
        << "a policy of a connection that is gone gives up";
    EXPECT_EQ(Logged("[NextRetryDelay] Retry null"), 1);

    // A player who leaves is gone from the list.
    peers.clear();
    ASSERT_TRUE(Step([&] { return removed == 1; }));
    EXPECT_EQ(module->PlayersOnline, std::vector<std::string>{"Ana"});
    // Removing a name not in the list still raises both events.
    module->RemovePlayer(0, "Nobody");
    EXPECT_EQ(removed, 2);
}

TEST_F(HubModuleTest, TheRetryDelaysGrowToTenSecondsAndArmOneWatchdog)
{
    module->Start();
    ASSERT_TRUE(Connected());
    const auto policy = module->RetryPolicy();
    ASSERT_TRUE(policy);
    std::vector<double> delays;
    for (int retry = 0; retry < 12; ++retry) delays.push_back(RetrySeconds(*policy, retry));
    EXPECT_EQ(delays, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10}));
    // Connected when the last attempt's time plus 2.5 s is up: nothing restarts.
    Pass(13.0);
    EXPECT_EQ(Logged("[FixAndReconnect] Seems that we are connected!"), 1) << "one watchdog for twelve retries";
    EXPECT_EQ(module->StartsRun(), 1);
}

// A client that runs its frames unpaced installs a wall clock for the hub:
// game time racing ahead of the sockets then arms no watchdog early.
TEST_F(HubModuleTest, TheReconnectWatchdogWaitsOnTheSocketClockNotOnGameTime)
{
    auto socketSeconds = std::make_shared<double>(100.0);
    SignalRVelkoGameModule::SetSocketClock([socketSeconds] { return *socketSeconds; });
    struct Restore {
        ~Restore() { SignalRVelkoGameModule::SetSocketClock(nullptr); }
    } restore;
    EXPECT_EQ(SignalRVelkoGameModule::SocketNow(), 100.0);
    module->Start();
    ASSERT_TRUE(Connected());
    ASSERT_EQ(RetrySeconds(*module->RetryPolicy(), 0), 1.0);
    Pass(10.0);  // ten seconds of game time, none on the socket clock
    EXPECT_EQ(Logged("[FixAndReconnect]"), 0) << "the retry is due 1 s + 2.5 s after it on the socket clock";
    *socketSeconds += 3.6;
    Pass(0.2);
    EXPECT_EQ(Logged("[FixAndReconnect] Seems that we are connected!"), 1);
    EXPECT_EQ(module->StartsRun(), 1);
}

TEST_F(HubModuleTest, AStuckReconnectIsRestartedByTheWatchdog)
{
    module->Start();
    ASSERT_TRUE(Connected());
    // The connection drops and every reconnect attempt stalls in negotiate.
    server->InjectFault("hub/negotiate", devserver::Fault::Delay(60s));
    server->SetRefuseConnections(true);
    ASSERT_TRUE(Step([&] { return social.Count("input Disconnected from chat... off") == 1; }));
    server->SetRefuseConnections(false);
    EXPECT_EQ(Logged("[NextRetryDelay] Retry amount: 0"), 1);
    Pass(4.0);  // the retry due after 1 s hangs; 2.5 s later the watchdog acts
    EXPECT_EQ(Logged("[FixAndReconnect] The connection scheduler seems stuck"), 1);
    EXPECT_EQ(module->StartsRun(), 1) << "the restart waits 1 s after its stop";
    server->ClearFaults();
    Pass(1.5);
    EXPECT_EQ(module->StartsRun(), 2);
    ASSERT_TRUE(Connected());
}

TEST_F(HubModuleTest, AClosedConnectionRestartsOnlyWhilePlayerDataIsLoaded)
{
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        module->Start();
        ASSERT_TRUE(Connected());
        const int starts = module->StartsRun();
        Save().SetDataLoaded(loaded);
        module->Connection()->Stop();  // raises the closed event
        EXPECT_EQ(Logged("Closed SignalR: "), loaded ? 1 : 2);
        Pass(1.5);
        EXPECT_EQ(module->StartsRun(), starts + (loaded ? 1 : 0));
        if (loaded) {
            ASSERT_TRUE(Connected());
        }
    }
}

TEST_F(HubModuleTest, ALogoutDuringAStartEndsItWithoutARestart)
{
    module->Start();
    engine.Step();
    module->Logout();
    Pass(8.0);  // past the connect watchdog's 5 s and its 1 s pause
    EXPECT_EQ(module->Connection(), nullptr);
    EXPECT_EQ(module->StartsRun(), 1);
    EXPECT_EQ(Logged("SignalR StartAsync timeout detected"), 0);
    EXPECT_TRUE(Step([&] { return server->HubPeers() == 0; }));
}

TEST_F(HubModuleTest, ARefusingOrStallingServerIsRetriedByTheConnectWatchdog)
{
    struct Case {
        const char* name;
        devserver::Fault fault;
    } cases[] = {
        {"refused", devserver::Fault::Envelope(503, "down", 503)},
        {"stalled", devserver::Fault::Delay(60s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->InjectFault("hub/negotiate", c.fault);
        const int starts = module->StartsRun();
        module->Start();
        Pass(4.5);
        EXPECT_EQ(module->StartsRun(), starts + 1) << "no restart before the 5 s deadline";
        Pass(2.0);
        EXPECT_EQ(module->StartsRun(), starts + 2) << "the watchdog restarts 1 s after its deadline";
        // Healed: the start under way or the watchdog's next one connects.
        server->ClearFaults();
        Pass(7.0);
        ASSERT_TRUE(Connected());
        module->Logout();
        engine.Step();
    }
}

TEST_F(HubModuleTest, RestartsThatRaceAreFoldedIntoOneStart)
{
    // Sign-in and a second request in the same frame: one start.
    module->Start();
    module->Start();
    EXPECT_EQ(module->StartsFolded(), 1);
    ASSERT_TRUE(Connected());
    EXPECT_EQ(module->StartsRun(), 1);

    // The closed event queues a restart; a start that runs first replaces
    // the closed connection, and the queued restart joins it.
    module->Connection()->Stop();
    module->Start();
    Pass(1.5);
    ASSERT_TRUE(Connected());
    EXPECT_EQ(module->StartsRun(), 2);
    // Whether the closed event's restart comes before or after the start
    // depends on when the socket reports the close; either way it runs no
    // start of its own.
    EXPECT_GE(module->StartsFolded(), 1);
    EXPECT_LE(module->StartsFolded(), 2);
    EXPECT_TRUE(Step([&] { return server->HubPeers() == 1; })) << "one connection, no overlapping ones";
    EXPECT_EQ(module->StartsRun(), 2);
}

TEST_F(HubModuleTest, APlainStartKeepsAConnectionThatIsUpOrOnItsWayUp)
{
    int removed = 0;
    module->PlayersRemoveEvent.AddListener([&] { ++removed; });
    auto& bo = Peer(2, "Bo");
    int boSawLeave = 0;
    bo.On("RemovePlayer", [&boSawLeave](const std::vector<std::string>&) { ++boSawLeave; });

    // Starting: the name is stored in the same frame as the sign-in's start.
    module->Start();
    module->Start();
    EXPECT_EQ(Logged("SignalR start restart folded into the running start"), 1);
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(Step([&] { return social.Count("input Enter Message... on") == 1; }));

    // Up: the after-login wait sees the name a second later.
    module->Start();
    Pass(2.0);
    EXPECT_EQ(Logged("SignalR start skipped: the connection is Connected"), 1);
    EXPECT_EQ(module->StartsRun(), 1);
    EXPECT_EQ(Logged("Trying to stop previous Hub connection"), 0);
    EXPECT_EQ(Logged("SignalR StartAsync"), 1);
    EXPECT_EQ(social.Count("input Enter Message... on"), 1) << "the chat histories were asked for once";
    EXPECT_EQ(boSawLeave, 0) << "other players never see this one leave";
    EXPECT_EQ(removed, 0);

    // Reconnecting: the hub client's own reconnect goes on. (Refusing ends
    // every open connection, Bo's too.)
    server->SetRefuseConnections(true);
    ASSERT_TRUE(Step([&] { return module->Connection()->State() == engine::net::HubConnectionState::Reconnecting; }));
    module->Start();
    EXPECT_EQ(Logged("SignalR start skipped: the connection is Reconnecting"), 1);
    server->SetRefuseConnections(false);
    Pass(3.0);
    ASSERT_TRUE(Connected());
    EXPECT_EQ(module->StartsRun(), 1);

    // Down for good (stopped): a plain start starts again.
    Save().SetDataLoaded(false);  // no closed-event restart
    module->Connection()->Stop();
    module->Start();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(module->StartsRun(), 2);
}

TEST_F(HubModuleTest, EveryIncomingMethodReachesItsHandler)
{
    module->Start();
    ASSERT_TRUE(Connected());
    auto& bo = Peer(2, "Bo");
    const auto invoke = [&](const std::string& method, std::vector<std::string> args) {
        bool done = false;
        bo.Invoke(method, std::move(args), [&](engine::net::HubInvocationResult) { done = true; });
        EXPECT_TRUE(Step([&] { return done; })) << method;
    };
    const auto chat = nlohmann::json{{"chat_data", {{"message", "hi"}, {"role", 0}}}}.dump();
    invoke("ClientSendChatMessage", {hub::JsonString("client-chat"), hub::JsonString(chat)});
    ASSERT_TRUE(Step([&] { return LinesFrom("global", "Bo") == 1; }));
    // A blueprint the design data lacks adds no line; an item line lands in "loot".
    invoke("ClientSendBlueprintPull", {"7"});
    invoke("ClientSendItemDataPull", {hub::JsonString("eyJ4IjoxfQ=="), "1"});
    ASSERT_TRUE(Step([&] { return LinesFrom("loot", "Bo") == 1; }));

    // Game syncs: friends redraw, squad refresh then friends redraw.
    for (const char* kind : {"friend-invite", "squad-kick"}) {
        const std::string sync = nlohmann::json{{"st", kind}, {"is", false}, {"ids", {1}}, {"un", nlohmann::json::array()}}.dump();
        invoke("ClientSendGameSync", {hub::JsonString(sync)});
    }
    ASSERT_TRUE(Step([&] { return social.Count("friends") == 2; }));
    EXPECT_EQ(social.Count("squad"), 1);

    // The history skips a muted sender; each entry added is followed by a scroll.
    // (The lists are emptied first, so the history would add its entries again.)
    social.calls.clear();
    ChatChannels::Instance().Initialize();
    ChatChannels::Instance().MuteNames = {"Bo"};
    ChatChannels::Instance().CanRequestChatHistorySquad = true;
    module->SendGetChatHistory("client-chat");
    ASSERT_TRUE(Step([&] { return !ChatChannels::Instance().CanRequestChatHistorySquad; }));
    EXPECT_EQ(LinesFrom("global", "Bo"), 0) << "a muted sender's history is left out";
    ChatChannels::Instance().MuteNames.clear();
    ChatChannels::Instance().CanRequestChatHistorySquad = true;
    module->SendGetChatHistory("client-chat");
    ASSERT_TRUE(Step([&] { return !ChatChannels::Instance().CanRequestChatHistorySquad; }));
    EXPECT_EQ(LinesFrom("global", "Bo"), 1);
    EXPECT_GE(social.Count("scroll"), 1) << "each history entry is followed by a scroll";

    // Development messages: a popup, a forced logout of another player (nothing)
    // and of this one in other letter case.
    server->HubPopup(1, "Maintenance soon");
    server->HubPopup(1, "");
    server->HubLogout("Bo");
    ASSERT_TRUE(Step([&] { return popups.shown.size() == 1; }));
    EXPECT_EQ(popups.shown[0], "|Maintenance soon|Ok");
    server->HubLogout("aNA");
    ASSERT_TRUE(Step([&] { return popups.shown.size() == 2; }));
    EXPECT_EQ(popups.shown[1], "Uh oh...|You have been automatically logged out by the server.|Ok");
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "UIManager.Logout"), fake.calls.end());
    Pass(1.0);
    EXPECT_FALSE(module->WebsocketConnected()) << "the logout stopped the hub";
}

// What another player receives is the text this client wrote: compact,
// null members left out, every other member (default values too, as the
// JSON module sets it for the running client) written.
TEST_F(HubModuleTest, AGameSyncTextLeavesOutNullsAndKeepsDefaults)
{
    struct DefaultsIncluded {
        std::optional<VelkoCore::DefaultValueHandling> before = VelkoCore::JsonExtensions::OverrideDefaultValueHandling;
        DefaultsIncluded() { VelkoCore::JsonExtensions::OverrideDefaultValueHandling = VelkoCore::DefaultValueHandling::Include; }
        ~DefaultsIncluded() { VelkoCore::JsonExtensions::OverrideDefaultValueHandling = before; }
    } jsonModule;
    module->Start();
    ASSERT_TRUE(Connected());
    auto& bo = Peer(2, "Bo");
    std::vector<std::string> texts;
    bo.On("SendGameSync", [&texts](const std::vector<std::string>& args) { texts.push_back(hub::ReadString(args.at(0))); });

    WSGameSync noData("friend-invite", std::optional<std::vector<std::int32_t>>(std::vector<std::int32_t>{2}));
    WSGameSync byName("squad-kick", std::optional<std::vector<std::string>>(std::vector<std::string>{"bo"}));
    byName.IgnoreSyncSender = true;
    byName.Data = R"({"squad":7})";
    WSGameSync emptyData;
    emptyData.SyncType = "friend-decline";
    emptyData.UserIds = {2};
    emptyData.Data = "";
    const struct Case {
        const WSGameSync* sync;
        const char* text;
    } cases[] = {
        {&noData, R"({"st":"friend-invite","is":false,"ids":[2],"un":[]})"},
        {&byName, R"({"st":"squad-kick","is":true,"ids":[],"un":["bo"],"data":"{\"squad\":7}"})"},
        {&emptyData, R"({"st":"friend-decline","is":false,"ids":[2],"un":[],"data":""})"},
    };
    for (const Case& c : cases) module->SendGameSync(*c.sync, nullptr);
    ASSERT_TRUE(Step([&] { return texts.size() == std::size(cases); }));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(texts[i], cases[i].text);
}

TEST_F(HubModuleTest, GameSyncCallbacksRunOnceAndNeverWaitForever)
{
    const WSGameSync request("client-command-dimension-leaderboard-get", std::optional<std::vector<std::int32_t>>());
    // Not connected: the callback hears at once, with its kind and no data.
    std::vector<std::string> heard;
    module->SendGameSync(request, [&](const WSGameSync& s) { heard.push_back(s.SyncType.value_or("") + (s.Data ? " data" : " none")); });
    EXPECT_EQ(heard, std::vector<std::string>{"client-command-dimension-leaderboard-get none"});
    EXPECT_EQ(module->WaitingGameSyncCallbacks(), 0u);

    // Two requests before an answer: both run on the first answer.
    module->Start();
    ASSERT_TRUE(Connected());
    heard.clear();
    module->SendGameSync(request, [&](const WSGameSync& s) {
        heard.push_back("first");
        // An answer read as the wrong record is none, not an error.
        EXPECT_FALSE(s.GetDataAs<std::vector<int>>().has_value());
        EXPECT_TRUE(s.GetDataAs<HalvaneWebAPIShared::Websocket::WSDimensionLeaderboardData>().has_value());
    });
    module->SendGameSync(request, [&](const WSGameSync&) { heard.push_back("second"); });
    ASSERT_TRUE(Step([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(module->WaitingGameSyncCallbacks(), 0u);

    // Another player's game sync whose data is not JSON: the callback reads none.
    auto& bo = Peer(2, "Bo");
    std::optional<bool> readable;
    const WSGameSync invite("friend-invite", std::optional<std::vector<std::int32_t>>(std::vector<std::int32_t>{}));
    module->SendGameSync(invite, [&](const WSGameSync& s) {
        readable = s.GetDataAs<HalvaneWebAPIShared::Websocket::WSDimensionLeaderboardData>().has_value();
    });
    const std::string garbled = nlohmann::json{{"st", "friend-invite"}, {"is", false}, {"ids", {1}},
        {"un", nlohmann::json::array()}, {"data", "{not json"}}.dump();
    bo.Invoke("ClientSendGameSync", {hub::JsonString(garbled)}, nullptr);
    ASSERT_TRUE(Step([&] { return readable.has_value(); }));
    EXPECT_FALSE(*readable);

    // Logout drops a callback still waiting, so it never reaches the next account.
    const WSGameSync unanswered("friend-decline", std::optional<std::vector<std::int32_t>>(std::vector<std::int32_t>{}));
    module->SendGameSync(unanswered, [&](const WSGameSync&) { heard.push_back("stale"); });
    EXPECT_EQ(module->WaitingGameSyncCallbacks(), 1u);
    module->Logout();
    EXPECT_EQ(module->WaitingGameSyncCallbacks(), 0u);
    module->GameSyncHandler(unanswered);
    EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

// Chat from this client to other players and back through the dev server:
// the global channel, the squad channel only to its members, removals.
TEST_F(HubModuleTest, ChatTravelsBetweenPlayersThroughTheServer)
{
    fake.sendChatMessage = [this](const std::string& evt, const HalvaneWebAPIShared::Websocket::WSChatData& data) {
        module->SendChatMessage(evt, data);
    };
    for (const auto& [user, squad] : std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 7}, {2, 7}, {3, 8}})
        server->Db().Execute("INSERT INTO squad_members(user_id, squad_id, version) VALUES(?1, ?2, 1)", {user, squad});
    Save().UserSquadData = std::make_shared<HalvaneWebAPIShared::Dto::UserSquad>();
    Save().UserSquadData->squad_id = 7;
    ChatChannels::Instance().GenerateSquadChannel(7);
    module->Start();
    ASSERT_TRUE(Connected());
    std::map<std::string, std::vector<std::string>> heard;
    auto& bo = Peer(2, "Bo");
    auto& cy = Peer(3, "Cy");
    for (auto [peer, name] : {std::pair{&bo, "Bo"}, std::pair{&cy, "Cy"}}) {
        peer->On("SendChatMessage", [&heard, who = std::string(name)](const std::vector<std::string>& args) {
            const auto entry = nlohmann::json::parse(hub::ReadString(args.at(0)));
            heard[who].push_back(entry["sender"].get<std::string>() + ": " + entry["chat_data"]["message"].get<std::string>());
        });
    }

    ChatChannels& chat = ChatChannels::Instance();
    chat.SelectTab(1);
    ASSERT_EQ(chat.ActiveTab, "squad-7");
    chat.Submit("  squad only ");
    chat.SelectTab(0);
    chat.Submit("hello all");
    ASSERT_TRUE(Step([&] { return heard["Cy"].size() == 1 && heard["Bo"].size() == 2; }));
    EXPECT_EQ(heard["Bo"], (std::vector<std::string>{"Ana: squad only", "Ana: hello all"}));
    EXPECT_EQ(heard["Cy"], std::vector<std::string>{"Ana: hello all"}) << "an outsider never hears the squad";
    // The player's own lines come back as the server's echo.
    ASSERT_TRUE(Step([&] { return LinesFrom("global", "Ana") == 1 && LinesFrom("squad-7", "Ana") == 1; }));

    // A moderator's removal reaches this client.
    const std::int32_t id = chat.ChatEntries["global"].back().ChatId;
    ASSERT_GT(id, 0);
    ASSERT_TRUE(server->HubRemoveChat(id));
    ASSERT_TRUE(Step([&] { return LinesFrom("global", "Ana") == 0; }));
    EXPECT_EQ(LinesFrom("squad-7", "Ana"), 1);
}

TEST_F(HubModuleTest, AFriendshipTravelsBetweenTwoPlayersThroughTheServer)
{
    fake.sendGameSync = [this](const WSGameSync& sync, SignalRVelkoGameModule::GameSyncCallback callback) {
        module->SendGameSync(sync, std::move(callback));
    };
    // This client's REST calls run as Ana with a session of her own.
    VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
    const devserver::SessionTicket ana = server->IssueSession(1);
    settings.SetSession(ana.Session);
    settings.SetToken(ana.Token);
    module->Start();
    ASSERT_TRUE(Connected());
    auto& bo = Peer(2, "Bo");
    std::vector<std::string> boHeard;
    bo.On("SendGameSync", [&boHeard](const std::vector<std::string>& args) {
        const auto sync = nlohmann::json::parse(hub::ReadString(args.at(0)));
        boHeard.push_back(sync["st"].get<std::string>());
    });
    ASSERT_TRUE(Step([&] {
        return std::find(module->PlayersOnline.begin(), module->PlayersOnline.end(), "Bo") != module->PlayersOnline.end();
    })) << "Ana sees Bo online";

    // Bo asks Ana (his own client: the REST call, then the notice to her id).
    const devserver::SessionTicket boTicket = server->IssueSession(2);
    engine::net::HttpClient http;
    auto info = engine::net::HttpRequestInfo::PostForm(server->BaseUrl() + "/v2/user/friends",
        engine::net::QueryParams{{"ssid", boTicket.Session}, {"cparam", R"({"friend_name":"Ana"})"}});
    info.Headers = {{"Authorization", "Bearer " + boTicket.Token}};
    auto asked = http.Send(std::move(info));
    ASSERT_TRUE(asked->WaitFor(20s));
    ASSERT_EQ(asked->ResponseCode(), 200) << asked->Body();
    const std::string invite =
        nlohmann::json{{"st", "friend-invite"}, {"is", false}, {"ids", {1}}, {"un", nlohmann::json::array()}}.dump();
    bool sent = false;
    bo.Invoke("ClientSendGameSync", {hub::JsonString(invite)}, [&](engine::net::HubInvocationResult) { sent = true; });
    ASSERT_TRUE(Step([&] { return sent && social.Count("friends") == 1; })) << "Ana's list refreshes on the notice";

    const auto fetch = [&] {
        std::optional<FriendsRules::Rows> rows;
        bool done = false;
        engine::Routines::StartFree(Save().GetFriends(false, [&](auto list) {
            rows = std::move(list);
            done = true;
        }));
        EXPECT_TRUE(Step([&] { return done; }));
        return rows.value_or(FriendsRules::Rows{});
    };
    const FriendsRules::Rows requests = fetch();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_TRUE(FriendsRules::IsReceivedRequest(*requests[0]));

    // Ana accepts; Bo is told, and Ana's list shows him as an online friend.
    std::optional<bool> accepted;
    FriendsRules::Accept(*requests[0], [&](bool ok) { accepted = ok; });
    ASSERT_TRUE(Step([&] { return accepted.has_value() && !boHeard.empty(); }));
    EXPECT_TRUE(*accepted);
    EXPECT_EQ(boHeard, std::vector<std::string>{"friend-invite"});
    const FriendsRules::Rows friends = FriendsRules::OrderedFriends(fetch(), module->PlayersOnline);
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]->friend_name, std::optional<std::string>("Bo"));
    const auto& online = module->PlayersOnline;
    EXPECT_NE(std::find(online.begin(), online.end(), "Bo"), online.end()) << "his row shows him online";
}

TEST_F(HubModuleTest, TheWorldMapEventRequestFeedsInTheServersAnswerForThisPlayer)
{
    ASSERT_TRUE(server->HubWorldMapEvent(
        R"({"id":10,"event_id":1,"region_id":6,"data":"[{\"node_id\":7,\"node_progress\":1}]"})"));
    ASSERT_TRUE(server->HubWorldMapEvent(R"({"id":10,"data":"[{\"node_id\":7,\"node_progress\":3}]"})", 1));
    ASSERT_TRUE(server->HubWorldMapEvent(R"({"id":10,"data":"[{\"node_id\":7,\"node_progress\":4}]"})", 2));
    SignalRGameHub realHub;
    VelkoCore::ScopedSeam<IGameHub> hubInstalled{realHub};
    auto* events = engine::GameObject::Create("WorldMapEventManager")->AddComponent<WorldMapEventManager>();
    int listsRaised = 0;
    events->WorldMapEventGetEvent.AddListener([&] { ++listsRaised; });
    struct Answer {
        bool called = false;
        std::optional<std::vector<WSWorldMapEvent>> events;
    };
    const auto ask = [&] {
        auto answer = std::make_shared<Answer>();
        events->SendWebSocketWorldMapEventGet(0, [answer](const std::vector<WSWorldMapEvent>* list) {
            answer->called = true;
            if (list != nullptr) answer->events = *list;
        });
        return answer;
    };

    // Before the hub is up the request answers none at once.
    const auto offline = ask();
    EXPECT_TRUE(offline->called);
    EXPECT_FALSE(offline->events);
    EXPECT_EQ(listsRaised, 0);

    module->Start();
    ASSERT_TRUE(Connected());
    const auto online = ask();
    ASSERT_TRUE(Step([&] { return online->called; }));
    ASSERT_TRUE(online->events);
    ASSERT_EQ(online->events->size(), 1u);
    EXPECT_EQ((*online->events)[0].RegionId, 6);
    EXPECT_EQ((*online->events)[0].Data, std::optional<std::string>(R"([{"node_id":7,"node_progress":3}])"))
        << "Ana's own progress, not the event's or Bo's";
    EXPECT_EQ(listsRaised, 1) << "the answer replaced the service's list";
    EXPECT_EQ(module->WaitingGameSyncCallbacks(), 0u);
    engine::Object::DestroyImmediate(events->gameObject());
}

}  // namespace
}  // namespace Valdrenn::testing
