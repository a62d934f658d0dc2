// The dev server's hub over a real WebSocket on loopback: sign-in by bearer
// token, handshake, presence, chat channels with history, game sync, the
// leaderboard, development messages and the refusal of bad input.
#include "devserver/DevServer.h"
#include "devserver/testing/DevServerFixture.h"
#include "devserver/tests/HubPeerClient.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HubProtocol.h"
#include "platform/net/WebSocketClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace devserver {
namespace {

using namespace std::chrono_literals;
namespace hub = engine::net::hub;
using engine::net::WebSocketClient;
using engine::net::WebSocketError;
using nlohmann::json;
using testing::Arg;
using testing::HubPeerClient;

// Each test opens one or more real clients against a hub with the fixture's default options and
// compares what the server sends back with what was sent in. A name is stored and a session signed
// in through `Token`, then the client connects and its calls are checked from the sender's side,
// by their completion, and from the receivers' side, by the invocations that reach them. Since
// `Expect` and `Completion` drop the messages they skip, the order of the reads in a test follows
// the order in which the server sends.
class HubTest : public testing::DevServerFixture {
protected:
    std::string Token(std::int64_t userId, const std::string& name)
    {
        Server().Db().Execute("INSERT OR REPLACE INTO player_names(user_id, name) VALUES(?1, ?2)", {userId, name});
        return SignIn(userId).Token;
    }
    std::string ChatEntry(const std::string& text)
    {
        // The false `sender` is there on purpose: the chat test checks that the server puts the
        // account's name in its place.
        return json{{"chat_data", {{"message", text}, {"role", 0}}}, {"sender", "someone else"}}.dump();
    }
    engine::net::HttpClient http;
};

TEST_F(HubTest, NegotiateAndUpgradeNeedALiveBearerToken)
{
    const std::string token = Token(1, "Ana");
    // An empty header string stands for a request sent without any Authorization header, which
    // must get 401 just as a wrong token does.
    for (const auto& [header, status] : std::vector<std::pair<std::string, long>>{
             {"Bearer " + token, 200}, {"Bearer wrong", 401}, {"", 401}}) {
        auto info = engine::net::HttpRequestInfo::PostForm(UrlOf("hub/negotiate?negotiateVersion=1"), {});
        if (!header.empty()) info.Headers.emplace_back("Authorization", header);
        const auto r = http.Send(std::move(info));
        ASSERT_TRUE(r->WaitFor(10s));
        EXPECT_EQ(r->ResponseCode(), status) << header;
        if (status == 200) {
            const auto offer = hub::ParseNegotiateResponse(r->Body());
            EXPECT_TRUE(offer.webSockets);
            EXPECT_EQ(offer.negotiateVersion, 1);
            EXPECT_TRUE(offer.connectionToken && !offer.connectionToken->empty());
        }
    }

    // Refused before the upgrade: no token, a wrong one, a revoked session.
    const SessionTicket revoked = SignIn(2);
    // The ticket was valid until this call, so the loop covers a well-formed token whose session
    // has ended, beside a missing and an invented one.
    Server().RevokeSession(revoked.Session);
    for (const std::string& bad : {std::string(), std::string("Bearer nope"), "Bearer " + revoked.Token}) {
        HubPeerClient c;
        engine::net::RequestHeaders headers;
        if (!bad.empty()) headers.emplace_back("Authorization", bad);
        try {
            c.Connect(BaseUrl(), headers);
            ADD_FAILURE() << "upgrade accepted for " << bad;
        } catch (const WebSocketError& e) {
            // The status is that of the HTTP answer to the upgrade request: the refusal comes
            // before there is a WebSocket.
            EXPECT_EQ(e.Status, 401) << bad;
        }
    }
    // The query form the browser client uses.
    HubPeerClient viaQuery;
    // The token is percent-encoded because it travels in a URL here, and no header is passed, so
    // the query alone has to sign the client in.
    viaQuery.Connect(BaseUrl(), {}, "id=x&access_token=" + engine::net::PercentEncode(token));
    EXPECT_TRUE(viaQuery.ws.IsOpen());
}

TEST_F(HubTest, PresenceOnConnectAndDisconnect)
{
    HubPeerClient ana;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    auto online = ana.Expect("GetPlayersOnline");
    // The list includes the player who has just connected, and names and ids are two arrays in the
    // same order.
    EXPECT_EQ(Arg(online.arguments[0]), json::array({"Ana"}));
    EXPECT_EQ(Arg(online.arguments[1]), json::array({1}));

    {
        // The inner scope ends Bo's connection through the destructor, with no goodbye sent; that
        // is what Ana's `RemovePlayer` below reports.
        HubPeerClient bo;
        bo.Open(BaseUrl(), Token(2, "Bo"));
        online = bo.Expect("GetPlayersOnline");
        EXPECT_EQ(Arg(online.arguments[0]).size(), 2u);
        const auto added = ana.Expect("AddPlayer");
        EXPECT_EQ(hub::ReadInt32(added.arguments[0]), 2);
        EXPECT_EQ(hub::ReadString(added.arguments[1]), "Bo");
        EXPECT_EQ(Server().HubPeers(), 2u);
    }
    const auto removed = ana.Expect("RemovePlayer");
    EXPECT_EQ(hub::ReadString(removed.arguments[1]), "Bo");
}

TEST_F(HubTest, ChatIsRelayedStoredAndReturnedAsHistory)
{
    HubPeerClient ana, bo;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    bo.Open(BaseUrl(), Token(2, "Bo"));
    ana.Invoke("ClientSendChatMessage", {hub::JsonString("client-chat"), hub::JsonString(ChatEntry("héllo"))}, "5");
    for (HubPeerClient* peer : {&ana, &bo}) {
        // The sender gets its own line back as well. `Expect` skips completions, so this read and
        // the one for the completion work in this order only because the server relays the line
        // before it completes the call.
        const auto entry = Arg(peer->Expect("SendChatMessage").arguments[0]);
        EXPECT_EQ(entry["sender"], "Ana");  // the server's name, not the claimed one
        EXPECT_EQ(entry["event"], "client-chat");
        EXPECT_EQ(entry["chat_data"]["message"], "héllo");
        EXPECT_GT(entry["chat_id"].get<int>(), 0);
    }
    const auto done = ana.Completion();
    EXPECT_EQ(done.invocationId, "5");
    EXPECT_FALSE(done.error);

    // Too long: refused with a completion error, nothing relayed or stored.
    ana.Invoke("ClientSendChatMessage", {hub::JsonString("client-chat"), hub::JsonString(ChatEntry(std::string(2000, 'x')))}, "6");
    // The refusal arrives as a completion with an error and the connection stays open; bad input
    // of the kind tested further down closes it.
    EXPECT_TRUE(ana.Completion().error);

    // A squad channel of a squad the player is not in is refused.
    bo.Invoke("ClientGetChatHistory", {hub::JsonString("client-chat-squad-9")}, "7");
    EXPECT_TRUE(bo.Completion().error);

    bo.Invoke("ClientGetChatHistory", {hub::JsonString("client-chat")}, "8");
    const auto history = Arg(bo.Expect("SynchronizeChatHistory").arguments[0]);
    // One entry is left: the 2,000-character line was not stored.
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["data"]["chat_data"]["message"], "héllo");
    bo.Invoke("ClientGetChatHistory", {hub::JsonString("client-chat-loot")}, "9");
    // Each channel has its own history, and one without lines answers with an empty array, not an
    // error.
    EXPECT_EQ(Arg(bo.Expect("SynchronizeChatHistory").arguments[0]), json::array());
}

TEST_F(HubTest, GameSyncReachesItsTargetsAndTheLeaderboardAnswers)
{
    HubPeerClient ana, bo;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    bo.Open(BaseUrl(), Token(2, "Bo"));
    // The target is named "bO" while the player is "Bo", so names are matched without regard to
    // case. `ids` is empty, which leaves the name as the only way to reach him.
    ana.Invoke("ClientSendGameSync", {hub::JsonString(R"({"st":"squad-invite","is":false,"ids":[],"un":["bO"]})")});
    EXPECT_EQ(Arg(bo.Expect("SendGameSync").arguments[0])["st"], "squad-invite");

    bo.Invoke("ClientSendDimensionLeaderboardUpdate",
              {hub::JsonString(R"({"id":0,"lvl":12,"rar":3,"victory":true,"time":81.5,"dd":"{}"})")});
    // Waits until Bo's entry has been handled. Ana asks over another connection, and without this
    // wait her request could overtake it.
    bo.Completion();
    ana.Invoke("ClientSendGameSync", {hub::JsonString(R"({"st":"client-command-dimension-leaderboard-get","ids":[]})")});
    auto answer = Arg(ana.Expect("SendGameSync").arguments[0]);
    EXPECT_EQ(answer["st"], "client-command-dimension-leaderboard-get");
    // `data` is a string that holds JSON, so it is parsed a second time after the message itself.
    auto board = json::parse(answer["data"].get<std::string>());
    ASSERT_EQ(board["data"].size(), 1u);
    EXPECT_EQ(board["data"][0]["name"], "Bo");
    EXPECT_EQ(board["data"][0]["lvl"], 12);
    EXPECT_EQ(board["data"][0]["place"], 1);

    // With an id in `data` the same request returns that player's stored dimension in place of the
    // list; here it is player 2's "{}".
    ana.Invoke("ClientSendGameSync",
               {hub::JsonString(R"({"st":"client-command-dimension-leaderboard-get","data":"{\"id\":2}"})")});
    answer = Arg(ana.Expect("SendGameSync").arguments[0]);
    EXPECT_EQ(json::parse(answer["data"].get<std::string>())["dd"], "{}");

    // The second argument is a bare number, while texts go through `JsonString`; the blueprint id
    // below is passed the same way.
    ana.Invoke("ClientSendItemDataPull", {hub::JsonString("e30="), "1"});
    EXPECT_EQ(Arg(bo.Expect("SendItemDataPull").arguments[0])["item_data"]["pull_type"], 1);
    ana.Invoke("ClientSendBlueprintPull", {"42"});
    EXPECT_EQ(Arg(bo.Expect("SendBlueprintPull").arguments[0])["bp_data"]["bp_id"], 42);

    Server().HubPopup(2, "Maintenance soon");
    EXPECT_EQ(hub::ReadString(bo.Expect("PopupMessage").arguments[0]), "Maintenance soon");
    // The logout names Bo, and the notice is read on Ana's connection, so it goes out to other
    // players too.
    Server().HubLogout("Bo");
    EXPECT_EQ(hub::ReadString(ana.Expect("LogoutPlayer").arguments[0]), "Bo");
}

TEST_F(HubTest, ALeaderboardEntryIsTheSendersBestReadableDimension)
{
    HubPeerClient ana, bo;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    bo.Open(BaseUrl(), Token(2, "Bo"));
    // True when the server accepted the entry, which does not mean it was stored as the best: a
    // worse result is accepted and then has no effect.
    const auto submit = [](HubPeerClient& peer, const std::string& entry) {
        peer.Invoke("ClientSendDimensionLeaderboardUpdate", {hub::JsonString(entry)}, "1");
        return !peer.Completion().error;
    };
    // Parses twice, first the sync message and then the JSON text in its `data`.
    const auto board = [&ana] {
        ana.Invoke("ClientSendGameSync", {hub::JsonString(R"({"st":"client-command-dimension-leaderboard-get","ids":[]})")});
        return json::parse(Arg(ana.Expect("SendGameSync").arguments[0])["data"].get<std::string>());
    };
    // The id in the message is not the sender's: the entry goes under Bo's account.
    EXPECT_TRUE(submit(bo, R"({"id":1,"lvl":12,"rar":3,"victory":true,"time":80,"dd":"{\"lvl\":12,\"dsi\":4,\"param\":[1,2]}"})"));
    // Ana claims id 2 and Bo claimed id 1, so the two are swapped. Had the server believed the
    // messages, each result would stand under the other's name.
    EXPECT_TRUE(submit(ana, R"({"id":2,"lvl":12,"rar":3,"victory":true,"time":95,"dd":"{\"lvl\":12}"})"));
    // The client's own form: content ids as {"id": n}, an unset one as {}.
    EXPECT_TRUE(submit(ana, R"({"lvl":5,"rar":4,"victory":true,"time":9,"dd":"{\"dsi\":{\"id\":4},\"dmi\":{},\"param\":[{\"id\":1}],\"rr2\":[[0.5]],\"rsr\":[[{\"id\":6}]]}"})"));
    // Each refused entry claims level 30 in one second, better than any accepted one, so a single
    // one stored by mistake would change Ana's row below.
    const struct {
        const char* what;
        std::string entry;
    } refused[] = {
        {"not JSON", R"({"lvl":30,"victory":true,"time":1,"dd":"{\"lvl\":"})"},
        {"not an object", R"({"lvl":30,"victory":true,"time":1,"dd":"[1,2]"})"},
        {"a member of the wrong type", R"({"lvl":30,"victory":true,"time":1,"dd":"{\"lvl\":\"30\"}"})"},
        {"sets that are not ids", R"({"lvl":30,"victory":true,"time":1,"dd":"{\"param\":[\"x\"]}"})"},
        {"an id object without a number", R"({"lvl":30,"victory":true,"time":1,"dd":"{\"dsi\":{\"id\":\"4\"}}"})"},
        {"too long", R"({"lvl":30,"victory":true,"time":1,"dd":"{\"dscn\":\")" + std::string(70 * 1024, 'x') + R"(\"}"})"},
    };
    for (const auto& r : refused) EXPECT_FALSE(submit(ana, r.entry)) << r.what;
    // A worse result does not replace the best one.
    EXPECT_TRUE(submit(bo, R"({"lvl":11,"rar":3,"victory":true,"time":10,"dd":"{}"})"));

    // Of Bo's results, level 12 in 80 beats level 11 in 10, so the level counts before the time.
    // Ana's level 12 in 95 likewise outlasts her level 5 in 9. That leaves one row per player,
    // with Bo first by 80 against 95.
    const json rows = board()["data"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["name"], "Bo") << "same level, shorter time first";
    EXPECT_EQ(rows[0]["user_id"], 2);
    EXPECT_EQ(rows[0]["lvl"], 12);
    EXPECT_EQ(rows[1]["name"], "Ana");
    EXPECT_EQ(rows[1]["lvl"], 12) << "no refused submission was stored";
    EXPECT_EQ(rows[1]["place"], 2);
}

TEST_F(HubTest, BadInputClosesTheConnectionWithAnError)
{
    const std::string token = Token(1, "Ana");
    const std::string rs(1, hub::RecordSeparator);
    // Every case ends with the separator, so the hub sees a complete record at once. They go from
    // broken JSON through an unknown type and an unknown method to a missing argument, one of the
    // wrong type and one whose text is not JSON.
    const std::vector<std::string> cases = {
        "{" + rs,
        R"({"type":42})" + rs,
        R"({"type":1,"target":"NoSuchMethod","arguments":[]})" + rs,
        R"({"type":1,"target":"ClientGetChatHistory","arguments":[]})" + rs,
        R"({"type":1,"target":"ClientGetChatHistory","arguments":[5]})" + rs,
        R"({"type":1,"target":"ClientSendGameSync","arguments":["not json"]})" + rs,
    };
    for (const auto& input : cases) {
        // A new connection for each input, because the hub closes the one that sent it.
        HubPeerClient c;
        c.Open(BaseUrl(), token);
        c.Expect("GetPlayersOnline");
        c.ws.Send(input);
        const auto error = c.CloseError();
        ASSERT_TRUE(error) << input.substr(0, 80);
        EXPECT_FALSE(error->empty()) << input.substr(0, 80);
        // Nothing may follow the close message: the next read has to find the connection ended.
        EXPECT_FALSE(c.Next());
    }
    // Invalid UTF-8 in a text frame and a message over the size limit: the
    // WebSocket layer closes at once.
    for (const std::string& input :
         {"{\"type\":1,\"target\":\"\xc3\x28\",\"arguments\":[]}" + rs, std::string(hub::MaxRecordBytes + 10, ' ')}) {
        HubPeerClient c;
        c.Open(BaseUrl(), token);
        c.Expect("GetPlayersOnline");
        c.ws.Send(input);
        // No value here means the connection ended without a hub close message, in contrast to the
        // cases above, where the hub itself gives an error.
        EXPECT_FALSE(c.CloseError());
        EXPECT_FALSE(c.ws.IsOpen());
    }
    // A handshake of another protocol is refused with an error answer.
    HubPeerClient other;
    // `Open` would expect the handshake to succeed, so the steps are made by hand.
    other.Connect(BaseUrl(), {{"Authorization", "Bearer " + token}});
    other.ws.Send(hub::EncodeHandshakeRequest({"messagepack", 1}));
    // The handshake answer is not an ordinary hub message, so it is read as a raw record and not
    // through `Next`.
    const auto answer = other.NextRecord();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(hub::ParseHandshakeResponse(*answer));
    // The server keeps serving.
    HubPeerClient after;
    after.Open(BaseUrl(), token);
    after.Expect("GetPlayersOnline");
}

TEST_F(HubTest, RecordsMayBeMergedInOneFrameOrSplitOverSeveral)
{
    HubPeerClient c;
    c.Connect(BaseUrl(), {{"Authorization", "Bearer " + Token(1, "Ana")}});
    const std::string history = hub::EncodeMessage(hub::Invocation("ClientGetChatHistory", {hub::JsonString("client-chat")}, "1"));
    // Handshake, a ping and a request in one frame; then a request cut in three.
    c.ws.Send(hub::EncodeHandshakeRequest({"json", 1}) + hub::EncodeMessage(hub::Ping()) + history);
    // The hub must answer the handshake first and then go on with the rest of the same frame; the
    // ping in between needs no answer for the request to be served.
    const auto hello = c.NextRecord();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hub::ParseHandshakeResponse(*hello), std::nullopt);
    c.Expect("SynchronizeChatHistory");
    EXPECT_EQ(c.Completion().invocationId, "1");
    const std::string second = hub::EncodeMessage(hub::Invocation("ClientGetChatHistory", {hub::JsonString("client-chat")}, "2"));
    // The cuts after 5 and 25 characters fall inside the JSON, and the separator comes with the
    // last piece. The hub has to keep the first two pieces and must not treat them as broken
    // records.
    c.ws.Send(second.substr(0, 5));
    c.ws.Send(second.substr(5, 20));
    c.ws.Send(second.substr(25));
    c.Expect("SynchronizeChatHistory");
    EXPECT_EQ(c.Completion().invocationId, "2");
}

TEST_F(HubTest, InjectedFaultsRefuseTheHub)
{
    // The fault is limited to one use, so the first connection fails and the second, made the same
    // way, gets through.
    Server().InjectFault("hub", Fault::Drop().Only(1));
    HubPeerClient dropped;
    EXPECT_THROW(dropped.Connect(BaseUrl(), {{"Authorization", "Bearer " + Token(1, "Ana")}}), WebSocketError);
    HubPeerClient next;
    // A new client and not a second try on `dropped`, so the check depends on the server having
    // recovered and not on the state of a failed client.
    next.Open(BaseUrl(), Token(1, "Ana"));
    next.Expect("GetPlayersOnline");
}

} // namespace
} // namespace devserver
