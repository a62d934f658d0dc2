// The hub's world-map event answer over a real WebSocket on loopback: the
// running events with the asking account's own node progress, sent to the
// asker alone; one instance by id; a request naming no decimal id refused.
#include "devserver/DevServer.h"
#include "devserver/testing/DevServerFixture.h"
#include "devserver/tests/HubPeerClient.h"
#include "platform/net/HubProtocol.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace devserver {
namespace {

namespace hub = engine::net::hub;
using nlohmann::json;
using testing::Arg;
using testing::HubPeerClient;

constexpr const char* kEventGet = "client-command-worldmap-event-get";

class HubWorldMapEventTest : public testing::DevServerFixture {
protected:
    std::string Token(std::int64_t userId, const std::string& name)
    {
        Server().Db().Execute("INSERT OR REPLACE INTO player_names(user_id, name) VALUES(?1, ?2)", {userId, name});
        return SignIn(userId).Token;
    }
    // Asks for the events (all of them without `data`) and returns the
    // answer's event list.
    json Ask(HubPeerClient& peer, const json& data = nullptr)
    {
        json sync{{"st", kEventGet}, {"ids", json::array()}};
        if (!data.is_null()) sync["data"] = data;
        peer.Invoke("ClientSendGameSync", {hub::JsonString(sync.dump())});
        const json answer = Arg(peer.Expect("SendGameSync").arguments[0]);
        EXPECT_EQ(answer["st"], kEventGet);
        return json::parse(answer.value("data", std::string("null")));
    }
    // The progress of the first node of an answered event.
    static int Progress(const json& event) { return json::parse(event["data"].get<std::string>())[0]["node_progress"]; }
    // The next invocation the peer receives, whatever its target.
    static std::string NextTarget(HubPeerClient& peer)
    {
        while (auto m = peer.Next())
            if (m->type == hub::MessageType::Invocation) return m->target;
        return {};
    }
};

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

}  // namespace
}  // namespace devserver
