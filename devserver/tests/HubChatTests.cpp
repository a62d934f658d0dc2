// The hub's chat rules with several players on one server: who may write
// where, what the server fills in itself, what it refuses, and moderation.
#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/hub/HubService.h"
#include "devserver/testing/DevServerFixture.h"
#include "devserver/tests/HubPeerClient.h"
#include "webapi/Websocket/ChatText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace devserver {
namespace {

using nlohmann::json;
using testing::Arg;
using testing::HubPeerClient;
namespace hub = engine::net::hub;

// Lets several players talk to one server, each through a HubPeerClient. Names, roles and squads
// are written straight into the database, so the tests rest on the chat rules alone and not on the
// routes that normally set them.
class HubChatTest : public testing::DevServerFixture {
protected:
    // Stores the name and the role before signing in, so both are in place when the caller opens a
    // connection with the token. REPLACE overwrites a row that signing in or an earlier call may
    // have left.
    std::string Token(std::int64_t userId, const std::string& name, const char* role = "Member")
    {
        Server().Db().Execute("INSERT OR REPLACE INTO player_names(user_id, name) VALUES(?1, ?2)", {userId, name});
        Server().Db().Execute("INSERT OR REPLACE INTO \"user\"(id, platform, role, created_at, updated_at) "
                              "VALUES(?1, 'Guest', ?2, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
            {userId, std::string(role)});
        return SignIn(userId).Token;
    }
    // Can be called after the player's connection is open, as the tests below do: the hub is
    // expected to go by the membership at the time of the message.
    void JoinSquad(std::int64_t userId, std::int64_t squad)
    {
        Server().Db().Execute("INSERT OR REPLACE INTO squad_members(user_id, squad_id, version) VALUES(?1, ?2, 1)",
            {userId, squad});
    }
    // Builds an entry in which each field that belongs to the server is forged: id 99, a
    // translation, a sender and a time in 2001. A test can then tell the server's values from the
    // client's.
    static std::string Entry(const std::string& text, int role = 0)
    {
        return json{{"chat_id", 99}, {"chat_data", {{"message", text}, {"translated", "forged"}, {"role", role}}},
            {"sender", "Somebody"}, {"time", "2001-01-01T00:00:00Z"}}
            .dump();
    }
    // Sends and answers the completion's error (none when accepted).
    static std::optional<std::string> Send(HubPeerClient& peer, const std::string& channel, const std::string& entry)
    {
        // The entry is already JSON text and is wrapped again as a string argument. The error
        // comes from the call's completion, so when this returns the hub has decided on the
        // message.
        peer.Invoke("ClientSendChatMessage", {hub::JsonString(channel), hub::JsonString(entry)}, "c");
        return peer.Completion().error;
    }
    // The channel's stored history as another player asks for it.
    static json History(HubPeerClient& peer, const std::string& channel)
    {
        // The history arrives as a message of its own and not in the completion. Use this only for
        // a channel the peer may read; the refused case further down asks for the completion
        // instead.
        peer.Invoke("ClientGetChatHistory", {hub::JsonString(channel)}, "h");
        return Arg(peer.Expect("SynchronizeChatHistory").arguments[0]);
    }
};

TEST_F(HubChatTest, TheServerFillsInIdSenderRoleAndTimeAndCleansTheText)
{
    HubPeerClient dev, bo;
    dev.Open(BaseUrl(), Token(1, "Dev", "Developer"));
    bo.Open(BaseUrl(), Token(2, "Bo"));
    // Bo claims role 1 though he is a plain member. The text ends in a full-width space, three
    // bytes in UTF-8, so trimming ASCII blanks alone would leave it there.
    ASSERT_FALSE(Send(bo, "client-chat", Entry("  hi there \xE3\x80\x80", 1)));
    const json fromBo = Arg(dev.Expect("SendChatMessage").arguments[0]);
    EXPECT_EQ(fromBo["sender"], "Bo");
    EXPECT_EQ(fromBo["chat_data"]["role"], 0) << "a member cannot claim the developer role";
    EXPECT_EQ(fromBo["chat_data"]["message"], "hi there");
    EXPECT_FALSE(fromBo["chat_data"].contains("translated")) << "no translation of the sender's making";
    EXPECT_NE(fromBo["chat_id"], 99);
    EXPECT_NE(fromBo["time"], "2001-01-01T00:00:00Z");

    ASSERT_FALSE(Send(dev, "client-chat", Entry("hello")));
    const json fromDev = Arg(bo.Expect("SendChatMessage").arguments[0]);
    // The entry claimed role 0, yet 1 comes back. Together with Bo's case this shows that the role
    // follows the account in both directions.
    EXPECT_EQ(fromDev["chat_data"]["role"], 1) << "the account's role";
    EXPECT_GT(fromDev["chat_id"].get<int>(), fromBo["chat_id"].get<int>());
}

TEST_F(HubChatTest, RefusedTextsAndChannelsRelayAndStoreNothing)
{
    HubPeerClient ana, bo;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    bo.Open(BaseUrl(), Token(2, "Bo"));
    // Only Bo joins squad 7. Ana's message there is refused because she is outside it, while Bo
    // can still read the channel to show that nothing was stored.
    JoinSquad(2, 7);
    const std::size_t max = HalvaneWebAPIShared::Websocket::kMaxChatMessageCodePoints;
    const std::string limit(max, 'x');
    std::string accents;
    // Gives max code points in twice as many bytes, so a limit counted in bytes would wrongly
    // refuse this text.
    for (std::size_t i = 0; i < max; ++i) accents += "\xC3\xA9";  // two bytes each
    struct Case {
        const char* what;
        std::string channel;
        std::string entry;
        bool accepted;
    };
    const Case cases[] = {
        {"at the limit", "client-chat", Entry(limit), true},
        {"at the limit in code points", "client-chat", Entry(accents), true},
        {"one past the limit", "client-chat", Entry(limit + "x"), false},
        {"blank", "client-chat", Entry(" \t\n "), false},
        {"without a message", "client-chat", json{{"chat_data", {{"role", 0}}}}.dump(), false},
        {"into loot", "client-chat-loot", Entry("free loot"), false},
        {"into an unknown channel", "client-chat-trade", Entry("wts"), false},
        {"into another squad", "client-chat-squad-7", Entry("hi squad"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Send answers an error or nothing, so the negation is true when the message was accepted.
        EXPECT_EQ(!Send(ana, c.channel, c.entry), c.accepted);
    }
    // Only the accepted ones are stored; the squad channel holds nothing.
    EXPECT_EQ(History(bo, "client-chat").size(), 2u);
    EXPECT_EQ(History(bo, "client-chat-loot"), json::array());
    EXPECT_EQ(History(bo, "client-chat-squad-7"), json::array());
}

TEST_F(HubChatTest, ASquadMessageReachesOnlyThatSquadsMembers)
{
    HubPeerClient ana, bo, cy;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    bo.Open(BaseUrl(), Token(2, "Bo"));
    cy.Open(BaseUrl(), Token(3, "Cy"));
    JoinSquad(1, 7);
    JoinSquad(2, 7);
    // Cy is in a squad too, only a different one, so the check has to compare the squad and not
    // just ask whether the player has any.
    JoinSquad(3, 8);
    ASSERT_FALSE(Send(ana, "client-chat-squad-7", Entry("squad only")));
    EXPECT_EQ(Arg(bo.Expect("SendChatMessage").arguments[0])["chat_data"]["message"], "squad only");
    // The outsider's next message is the global one sent afterwards.
    ASSERT_FALSE(Send(ana, "client-chat", Entry("everyone")));
    // Shows that something did not arrive without waiting for it: had the squad message leaked to
    // Cy, it would have come first and its text would be found here.
    EXPECT_EQ(Arg(cy.Expect("SendChatMessage").arguments[0])["chat_data"]["message"], "everyone");
    // And the outsider cannot read the squad's history.
    cy.Invoke("ClientGetChatHistory", {hub::JsonString("client-chat-squad-7")}, "h");
    EXPECT_TRUE(cy.Completion().error);
    EXPECT_EQ(History(bo, "client-chat-squad-7").size(), 1u);
}

TEST_F(HubChatTest, ARemovedEntryLeavesTheHistoryAndEveryClientIsTold)
{
    HubPeerClient ana, bo;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    bo.Open(BaseUrl(), Token(2, "Bo"));
    ASSERT_FALSE(Send(ana, "client-chat", Entry("rude")));
    const int id = Arg(bo.Expect("SendChatMessage").arguments[0])["chat_id"];
    // An id that no message has, as only one was sent. Removing it must report false rather than
    // pass unnoticed.
    EXPECT_FALSE(Server().HubRemoveChat(id + 100));
    ASSERT_TRUE(Server().HubRemoveChat(id));
    // The sender is told as well as the reader, since both have the line on screen.
    for (HubPeerClient* peer : {&ana, &bo}) EXPECT_EQ(hub::ReadInt32(peer->Expect("SendRemoveChatId").arguments[0]), id);
    EXPECT_EQ(History(bo, "client-chat"), json::array());
}

TEST_F(HubChatTest, AChannelKeepsABoundedHistory)
{
    HubPeerClient ana;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    // One line a second on the server's clock, within the sender's rate.
    const auto start = Server().Now();
    // The server keeps the clock function beyond this test's locals, so the counter is shared with
    // it instead of captured by reference. It is atomic because the server may read it from
    // another thread while the loop advances it.
    auto seconds = std::make_shared<std::atomic<int>>(0);
    Server().SetClock([start, seconds] { return start + std::chrono::seconds(seconds->load()); });
    // Thirty more than are kept, so the oldest lines have to be dropped for the count below to
    // hold.
    const int total = devserver::hub::kChatHistoryKept + 30;
    for (int i = 0; i < total; ++i) {
        ++*seconds;
        ASSERT_FALSE(Send(ana, "client-chat", Entry("m" + std::to_string(i))));
    }
    const auto kept = Server().Db().Query("SELECT COUNT(*) FROM hub_chat WHERE channel = 'client-chat'");
    EXPECT_EQ(AsInt(kept[0][0]), devserver::hub::kChatHistoryKept);
    const json history = History(ana, "client-chat");
    // A second, separate limit: kChatHistoryKept bounds what is stored, kChatHistoryLength what
    // one request returns. The messages count from m0, so the last is total - 1.
    ASSERT_EQ(history.size(), static_cast<std::size_t>(devserver::hub::kChatHistoryLength));
    EXPECT_EQ(history.back()["data"]["chat_data"]["message"], "m" + std::to_string(total - 1)) << "the newest last";
}

}  // namespace
}  // namespace devserver
