// The hub's world-map events over a real WebSocket on loopback: the running
// events with the asking account's own node progress, sent to the asker
// alone; one instance by id; a request naming no decimal id refused; the
// instances the design data runs, period by period; an event stage's result
// counted on the winner's own progress only.
#include "devserver/DevServer.h"
#include "devserver/testing/DevServerFixture.h"
#include "devserver/tests/HubPeerClient.h"
#include "platform/net/HubProtocol.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

namespace devserver {
namespace {

namespace hub = engine::net::hub;
using nlohmann::json;
using testing::Arg;
using testing::HubPeerClient;

constexpr const char* kEventGet = "client-command-worldmap-event-get";
constexpr const char* kEventScore = "client-command-worldmap-event-score";

// A design-data folder of the test's own, holding no event design until a
// test writes one.
std::filesystem::path DesignFolder()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("valdrenn-hub-events-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

class HubWorldMapEventTest : public testing::DevServerFixture {
protected:
    HubWorldMapEventTest() : designDir(DesignFolder()) {}
    ~HubWorldMapEventTest() override { std::filesystem::remove_all(designDir); }
    DevServerOptions Options() const override
    {
        DevServerOptions options;
        options.GameDataDir = designDir;
        return options;
    }
    // The event design the server reads on its first event request.
    void WriteDesign(const json& design)
    {
        std::ofstream(designDir / "WorldMapEventManagerData.json") << design.dump();
    }
    void SetNow(std::chrono::system_clock::time_point at)
    {
        Server().SetClock([at] { return at; });
    }
    std::string Token(std::int64_t userId, const std::string& name)
    {
        Server().Db().Execute("INSERT OR REPLACE INTO player_names(user_id, name) VALUES(?1, ?2)", {userId, name});
        return SignIn(userId).Token;
    }
    // Sends a game sync of `kind` (with `data` when given) and returns the
    // answer's data read as JSON.
    static json Sync(HubPeerClient& peer, const char* kind, const json& data = nullptr)
    {
        json sync{{"st", kind}, {"ids", json::array()}};
        if (!data.is_null()) sync["data"] = data;
        peer.Invoke("ClientSendGameSync", {hub::JsonString(sync.dump())});
        const json answer = Arg(peer.Expect("SendGameSync").arguments[0]);
        EXPECT_EQ(answer["st"], kind);
        return json::parse(answer.value("data", std::string("null")));
    }
    static json Ask(HubPeerClient& peer, const json& data = nullptr) { return Sync(peer, kEventGet, data); }
    // Reports a result of the event stage on node `index` of instance `id`.
    static json Result(HubPeerClient& peer, int id, int index, bool victory)
    {
        return Sync(peer, kEventScore,
            json{{"id", id}, {"node_index", index}, {"victory", victory}, {"stage_level", 7}, {"difficulty", 1}}.dump());
    }
    // The progress of one node of an answered event.
    static int Progress(const json& event, std::size_t node = 0)
    {
        return json::parse(event["data"].get<std::string>())[node]["node_progress"];
    }
    // The next invocation the peer receives, whatever its target.
    static std::string NextTarget(HubPeerClient& peer)
    {
        while (auto m = peer.Next())
            if (m->type == hub::MessageType::Invocation) return m->target;
        return {};
    }
    static std::chrono::system_clock::time_point At(int month, int day, int hour, int minute = 0)
    {
        using namespace std::chrono;
        return sys_days(year{2026} / month / day) + hours(hour) + minutes(minute);
    }

    std::filesystem::path designDir;
};

// Event 3 runs for an hour on regions 2 and 4 in turn: its first node on
// quest node 7 of region 2 or 1 of region 4, its second generic, its third
// a boss node on quest node 9 of region 4. Event 4 is never available.
json TwoTemplates()
{
    const json node = {{"QuestNodeIds", {{{"id", "2,7"}}, {{"id", "4,1"}}}}, {"TargetCompletionCount", 2}};
    const json generic = {{"QuestNodeIds", json::array()}, {"TargetCompletionCount", 1}};
    const json boss = {{"QuestNodeIds", {{{"id", "4,9"}}}}, {"TargetCompletionCount", 1}, {"IsBoss", true}};
    return {{"WorldMapEvents",
        {{{"EventId", 3}, {"PickRegionIds", {2, 4}}, {"EventDurationInSeconds", 3600}, {"AvailabilityType", 0},
             {"Nodes", {node, generic, boss}}},
            {{"EventId", 4}, {"PickRegionIds", {2}}, {"EventDurationInSeconds", 3600}, {"AvailabilityType", 1},
                {"Nodes", {generic}}}}}};
}

TEST_F(HubWorldMapEventTest, TheAskerGetsTheRunningEventsWithItsOwnProgress)
{
    HubPeerClient ana, bo;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    bo.Open(BaseUrl(), Token(2, "Bo"));
    EXPECT_EQ(NextTarget(bo), "GetPlayersOnline");
    EXPECT_TRUE(Ask(ana).empty()) << "no event runs yet";

    ASSERT_TRUE(Server().HubWorldMapEvent(
        R"({"id":10,"event_id":1,"region_id":6,"data":"[{\"node_id\":7,\"node_progress\":1}]"})"));
    ASSERT_TRUE(Server().HubWorldMapEvent(
        R"({"id":11,"event_id":2,"region_id":3,"data":"[{\"node_id\":0,\"node_progress\":0}]"})"));
    ASSERT_TRUE(Server().HubWorldMapEvent(R"({"id":10,"data":"[{\"node_id\":7,\"node_progress\":4}]"})", 2));
    EXPECT_FALSE(Server().HubWorldMapEvent("{")) << "a record that does not read stores nothing";

    const json forAna = Ask(ana);
    ASSERT_EQ(forAna.size(), 2u);
    EXPECT_EQ(forAna[0]["id"], 10);
    EXPECT_EQ(forAna[0]["region_id"], 6);
    EXPECT_EQ(Progress(forAna[0]), 1) << "the event's own progress, not Bo's";
    EXPECT_EQ(forAna[1]["id"], 11);

    Server().HubPopup(2, "after Ana's answer");
    EXPECT_EQ(NextTarget(bo), "PopupMessage") << "the answer went to the asker alone";

    const json forBo = Ask(bo);
    ASSERT_EQ(forBo.size(), 2u);
    EXPECT_EQ(Progress(forBo[0]), 4) << "Bo's own progress";

    const json one = Ask(bo, "11");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]["event_id"], 2);
    EXPECT_TRUE(Ask(bo, "99").empty()) << "no such instance";
}

TEST_F(HubWorldMapEventTest, ARequestNamingNoDecimalIdIsRefused)
{
    for (const char* data : {"ten", "10x", "", "{\"id\":10}"}) {
        SCOPED_TRACE(data);
        HubPeerClient c;
        c.Open(BaseUrl(), Token(1, "Ana"));
        c.Invoke("ClientSendGameSync", {hub::JsonString(json{{"st", kEventGet}, {"data", data}}.dump())});
        const auto error = c.CloseError();
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("decimal id"), std::string::npos) << *error;
    }
}

TEST_F(HubWorldMapEventTest, TheDesignDataRunsOneInstancePerPeriodOnItsRegionsInTurn)
{
    WriteDesign(TwoTemplates());
    SetNow(At(1, 1, 5, 30));
    HubPeerClient ana;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    const json fifth = Ask(ana);
    ASSERT_EQ(fifth.size(), 1u) << "the unavailable template runs nothing: " << fifth.dump();
    EXPECT_EQ(fifth[0]["id"], 300005) << "the sixth hour of 2026";
    EXPECT_EQ(fifth[0]["event_id"], 3);
    EXPECT_EQ(fifth[0]["region_id"], 4);
    EXPECT_NE(fifth[0]["event_start_time"].get<std::string>().find("2026-01-01T05:00:00"), std::string::npos)
        << fifth[0].dump();
    EXPECT_EQ(json::parse(fifth[0]["data"].get<std::string>()),
        json::parse(R"([{"node_id":1,"node_progress":0,"target_node_progress":2},
                        {"node_id":0,"node_progress":0,"target_node_progress":1},
                        {"node_id":9,"node_progress":0,"target_node_progress":1}])"))
        << "the nodes on the quest nodes they name in region 4, else generic";

    SetNow(At(1, 1, 6, 0));
    const json sixth = Ask(ana);
    ASSERT_EQ(sixth.size(), 1u);
    EXPECT_EQ(sixth[0]["id"], 300006) << "a new instance at the period's start";
    EXPECT_EQ(sixth[0]["region_id"], 2);
    EXPECT_EQ(json::parse(sixth[0]["data"].get<std::string>())[0]["node_id"], 7);
    EXPECT_EQ(json::parse(sixth[0]["data"].get<std::string>())[2]["node_id"], 0) << "the boss names no node of region 2";
    EXPECT_EQ(Ask(ana, "300005").size(), 0u) << "the last hour's instance has ended";
}

TEST_F(HubWorldMapEventTest, AWonEventStageCountsOnTheWinnersOwnProgressOnly)
{
    WriteDesign(TwoTemplates());
    SetNow(At(3, 2, 10, 15));
    HubPeerClient ana, bo;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    bo.Open(BaseUrl(), Token(2, "Bo"));
    const int id = Ask(ana)[0]["id"];

    struct Case {
        int index;
        bool victory;
        std::size_t answered;  // events in the answer
        std::vector<int> after;  // Ana's progress of the three nodes afterwards
    };
    const std::vector<Case> cases = {
        {0, false, 1, {0, 0, 0}},  // a defeat counts nothing
        {0, true, 1, {1, 0, 0}},
        {0, true, 1, {2, 0, 0}},   // the node completes
        {0, true, 1, {2, 0, 0}},   // past its target it counts no more
        {2, true, 1, {2, 0, 1}},
        {2, true, 1, {2, 0, 2}},   // a boss node counts past its target
        {3, true, 0, {2, 0, 2}},   // the event has no fourth node
        {-1, true, 0, {2, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "node " << c.index << (c.victory ? " won" : " lost"));
        const json answer = Result(ana, id, c.index, c.victory);
        ASSERT_EQ(answer.size(), c.answered) << answer.dump();
        const json mine = Ask(ana, std::to_string(id));
        ASSERT_EQ(mine.size(), 1u);
        for (std::size_t node = 0; node < c.after.size(); ++node) EXPECT_EQ(Progress(mine[0], node), c.after[node]);
        if (c.answered == 1) {
            EXPECT_EQ(answer[0], mine[0]) << "the answer is the instance with Ana's progress";
        }
    }
    EXPECT_EQ(Progress(Ask(bo)[0]), 0) << "Bo's progress is his own";
    const auto stored = Server().Db().Query("SELECT user_id FROM hub_worldmap_event_progress");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(AsInt(stored[0][0]), 1);

    EXPECT_TRUE(Result(bo, 99, 0, true).empty()) << "no such instance";
    SetNow(At(3, 2, 11, 0));
    EXPECT_TRUE(Result(bo, id, 1, true).empty()) << "a result after its instance ended counts nothing";
    EXPECT_EQ(Server().Db().Query("SELECT user_id FROM hub_worldmap_event_progress").size(), 1u);

    HubPeerClient bad;
    bad.Open(BaseUrl(), Token(3, "Cy"));
    bad.Invoke("ClientSendGameSync", {hub::JsonString(json{{"st", kEventScore}, {"data", "[1,2]"}}.dump())});
    EXPECT_TRUE(bad.CloseError()) << "a result that is no entry is refused";
}

// The server on the built-in data: its event runs on the region whose event
// node it names.
class BuiltInWorldMapEventTest : public testing::DevServerFixture {};

TEST_F(BuiltInWorldMapEventTest, TheBuiltInEventRunsOnTheOutskirtsEventNode)
{
    Server().Db().Execute("INSERT OR REPLACE INTO player_names(user_id, name) VALUES(1, 'Ana')");
    HubPeerClient ana;
    ana.Open(BaseUrl(), SignIn(1).Token);
    json sync{{"st", kEventGet}, {"ids", json::array()}};
    ana.Invoke("ClientSendGameSync", {hub::JsonString(sync.dump())});
    const json events = json::parse(Arg(ana.Expect("SendGameSync").arguments[0])["data"].get<std::string>());
    ASSERT_EQ(events.size(), 1u) << events.dump();
    EXPECT_EQ(events[0]["event_id"], 1);
    EXPECT_EQ(events[0]["region_id"], 1);
    const json nodes = json::parse(events[0]["data"].get<std::string>());
    ASSERT_EQ(nodes.size(), 3u);
    for (const json& node : nodes) EXPECT_EQ(node["node_id"], 5) << "the Outskirts event node";
}

}  // namespace
}  // namespace devserver
