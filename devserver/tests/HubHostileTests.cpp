// One hostile player against the shared hub, over real WebSockets on
// loopback: bursts, history floods, a peer that never reads, piles of
// connections, forged chat text, syncs to strangers and a chat row whose
// second half fails. The hostile player is refused or closed; the others
// keep being served.
#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/testing/DevServerFixture.h"
#include "devserver/tests/HubPeerClient.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HubProtocol.h"
#include "platform/net/WebSocketClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace devserver {
namespace {

using namespace std::chrono_literals;
namespace hub = engine::net::hub;
using engine::net::WebSocketError;
using nlohmann::json;
using testing::Arg;
using testing::HubPeerClient;

// The tests here run several real clients against a hub whose limits are set low enough to be
// reached in a moment. `Token` names and signs in a player, `Chat` builds a chat record, and
// `Refused` and `LinesUntilOwn` turn what a client receives into a count or a list. The server's
// clock stands still unless a test adds to `seconds`, so a rate gives nothing back by accident.
// Most tests pair a misbehaving client with a second one, whose view shows what got through.
// `IdleSocket` and `AcceptCapTest` do the same one layer lower, with plain TCP connections.
class HubHostileTest : public testing::DevServerFixture {
protected:
    DevServerOptions Options() const override
    {
        // The tests count on these exact numbers: eight chat lines against a burst of 5, 64
        // history requests against a burst of 64, a third connection against 2 per account and a
        // sixth against 5 in all. A changed limit needs its test changed too.
        DevServerOptions options;
        options.Hub.ConnectionsPerAccount = 2;
        options.Hub.Connections = 5;
        options.Hub.HandshakeDeadline = 300ms;
        options.Hub.OutboxBytes = 2 * 1024 * 1024;
        options.Hub.HistoryBurst = 64;
        options.Hub.ChatBurst = 5;
        options.Hub.ChatInterval = 1000ms;
        return options;
    }
    void SetUp() override
    {
        // The base class has to set up first, because the next line already uses the running
        // server.
        DevServerFixture::SetUp();
        const auto start = Server().Now();
        // The lambda holds its own reference to the counter. The fixture's member is destroyed
        // before the base class, so a server still running there could otherwise read a counter
        // that is gone.
        Server().SetClock([start, seconds = seconds] { return start + std::chrono::seconds(seconds->load()); });
    }
    std::string Token(std::int64_t userId, const std::string& name)
    {
        // REPLACE lets a test call this twice for one player, as the burst test does for account 1
        // when it connects again.
        Server().Db().Execute("INSERT OR REPLACE INTO player_names(user_id, name) VALUES(?1, ?2)", {userId, name});
        return SignIn(userId).Token;
    }
    static std::string Chat(const std::string& text, const std::string& id)
    {
        // The entry is JSON carried as text: it is dumped here and then quoted once more by
        // `JsonString` as a string argument. The result is a complete record, so several can be
        // joined into one WebSocket message.
        const std::string entry = json{{"chat_data", {{"message", text}, {"role", 0}}}}.dump();
        return hub::EncodeMessage(hub::Invocation("ClientSendChatMessage", {hub::JsonString("client-chat"), hub::JsonString(entry)}, id));
    }
    // The completions of `n` invocations: how many were refused.
    static int Refused(HubPeerClient& peer, int n)
    {
        int refused = 0;
        // Each completion is read from the connection, so `n` must match the number of invocations
        // still unanswered; a larger `n` waits for answers that do not come. Chat lines that
        // arrive in between are skipped and lost to later reads.
        for (int i = 0; i < n; ++i) refused += peer.Completion().error ? 1 : 0;
        return refused;
    }
    // The chat lines `peer` receives up to and including its own marker.
    static std::vector<std::string> LinesUntilOwn(HubPeerClient& peer, const std::string& marker)
    {
        // The marker is an ordinary chat line. It shows that everything relayed earlier has
        // arrived, without waiting for a timeout, but it also uses one line of the peer's chat
        // rate and is stored in the history.
        peer.ws.Send(Chat(marker, "m"));
        std::vector<std::string> lines;
        for (;;) {
            const std::string line = Arg(peer.Expect("SendChatMessage").arguments[0])["chat_data"]["message"];
            if (line == marker || line.empty()) return lines;
            lines.push_back(line);
        }
    }
    // Seconds added to the server's start time. It is atomic because the test raises it while the
    // server may be reading its clock.
    std::shared_ptr<std::atomic<int>> seconds = std::make_shared<std::atomic<int>>(0);
};

TEST_F(HubHostileTest, AChatBurstIsRefusedToItsSenderAndNeverClosesABystander)
{
    HubPeerClient bystander;
    bystander.Open(BaseUrl(), Token(2, "Bo"));
    {
        // 5,000 records in one message: the sender is closed before any is handled.
        HubPeerClient burst;
        burst.Open(BaseUrl(), Token(1, "Ana"));
        std::string message;
        for (int i = 0; i < 5000; ++i) message += Chat("spam", std::to_string(i));
        // The message must stay below the size limit, or the close would come from its length and
        // not from the number of its records.
        ASSERT_LT(message.size(), hub::MaxRecordBytes);
        burst.ws.Send(message);
        const auto error = burst.CloseError();
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("records in one message"), std::string::npos) << *error;
    }
    // This also reads the bystander's stream up to the marker, so the later call starts from a
    // known point.
    EXPECT_EQ(LinesUntilOwn(bystander, "still here"), std::vector<std::string>{}) << "nothing of the burst arrived";

    // Eight lines in one message: five pass on the sender's rate, three are refused.
    HubPeerClient ana;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    std::string eight;
    for (int i = 0; i < 8; ++i) eight += Chat("line" + std::to_string(i), std::to_string(i));
    ana.ws.Send(eight);
    // The clock has not moved, so nothing is given back between the lines. Five passing also shows
    // that the closed burst used none of the account's rate: it is the same account 1 under a new
    // connection.
    EXPECT_EQ(Refused(ana, 8), 3);
    // The rate is per account: a pull from the same account is refused too,
    // until the server's clock has moved on.
    ana.Invoke("ClientSendBlueprintPull", {"42"}, "bp");
    EXPECT_TRUE(ana.Completion().error);
    // One second is one `ChatInterval`, which gives back a single chat line, just enough for
    // "later".
    ++*seconds;
    ana.ws.Send(Chat("later", "9"));
    EXPECT_EQ(Refused(ana, 1), 0);
    // The list has line0 to line4 but not line5 to line7, so the refused lines were the last three
    // and the order was kept.
    EXPECT_EQ(LinesUntilOwn(bystander, "done"),
              (std::vector<std::string>{"line0", "line1", "line2", "line3", "line4", "later"}));
    EXPECT_TRUE(bystander.ws.IsOpen());
}

TEST_F(HubHostileTest, HistoryIsSharedRateLimitedAndAPeerThatNeverReadsIsClosedAlone)
{
    HubPeerClient bystander;
    bystander.Open(BaseUrl(), Token(2, "Bo"));
    bystander.Expect("GetPlayersOnline");
    // The loot channel's history: 50 items of 16 KiB (about 830 KB an answer).
    for (int i = 0; i < 50; ++i) {
        const json entry{{"chat_id", i + 1}, {"event", "client-chat-loot"}, {"sender", "Ana"},
                         {"item_data", {{"item", std::string(16 * 1024, 'A')}, {"role", 0}, {"pull_type", 1}}}};
        // Rows go straight into the table, past the chat rate and the length check, and before
        // anyone asks for this channel.
        Server().Db().Execute("INSERT INTO hub_chat(channel, entry) VALUES('client-chat-loot', ?1)", {entry.dump()});
    }
    {
        // Asks again and again and reads nothing: closed once 2 MiB wait for it.
        HubPeerClient flood;
        flood.Open(BaseUrl(), Token(1, "Ana"));
        const std::string ask = hub::EncodeMessage(hub::Invocation("ClientGetChatHistory", {hub::JsonString("client-chat-loot")}, "h"));
        std::string sixteen;
        for (int i = 0; i < 16; ++i) sixteen += ask;
        // Four messages of 16 requests make 64, exactly `HistoryBurst`, so the rate refuses none
        // of them and the outbox limit is what has to act. Two waiting answers are about 1.66 MB;
        // a third makes about 2.49 MB, past the 2 MiB (2,097,152 bytes) allowed.
        for (int i = 0; i < 4; ++i) flood.ws.Send(sixteen);
        // `flood` is still in scope here, so its removal comes from the server and not from the
        // client's destructor.
        EXPECT_EQ(hub::ReadString(bystander.Expect("RemovePlayer").arguments[1]), "Ana");
    }
    EXPECT_TRUE(bystander.ws.IsOpen());
    EXPECT_EQ(Server().HubPeers(), 1u);

    // The history answer follows every change: a new line, a removed one.
    bystander.Invoke("ClientGetChatHistory", {hub::JsonString("client-chat")}, "a");
    EXPECT_EQ(Arg(bystander.Expect("SynchronizeChatHistory").arguments[0]).size(), 0u);
    // The marker itself is the new line: it is stored in client-chat, and the next request must
    // return that one entry.
    EXPECT_EQ(LinesUntilOwn(bystander, "new line"), std::vector<std::string>{});
    bystander.Invoke("ClientGetChatHistory", {hub::JsonString("client-chat")}, "b");
    const json history = Arg(bystander.Expect("SynchronizeChatHistory").arguments[0]);
    ASSERT_EQ(history.size(), 1u);
    // The id is taken from the history answer, where each item keeps the chat entry under `data`.
    // An answer kept from request "b" would still hold one entry in the check below.
    ASSERT_TRUE(Server().HubRemoveChat(history[0]["data"]["chat_id"].get<int>()));
    bystander.Invoke("ClientGetChatHistory", {hub::JsonString("client-chat")}, "c");
    EXPECT_EQ(Arg(bystander.Expect("SynchronizeChatHistory").arguments[0]).size(), 0u);
}

class HubHistoryRateTest : public HubHostileTest {
protected:
    DevServerOptions Options() const override
    {
        // Starts from the parent's limits and narrows the history rate alone. The stopped clock of
        // the parent's `SetUp` applies here too, so real time spent on the requests gives nothing
        // back.
        DevServerOptions options = HubHostileTest::Options();
        options.Hub.HistoryBurst = 3;
        options.Hub.HistoryInterval = 5000ms;
        return options;
    }
};

TEST_F(HubHistoryRateTest, HistoryRequestsPastTheRateAreRefused)
{
    HubPeerClient ana;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    // True when the request was accepted. `Completion` passes over the history answer itself, so
    // one call leaves no completion behind for the next.
    const auto ask = [&ana](const char* id) {
        ana.Invoke("ClientGetChatHistory", {hub::JsonString("client-chat-loot")}, id);
        return !ana.Completion().error;
    };
    EXPECT_TRUE(ask("1"));
    EXPECT_TRUE(ask("2"));
    EXPECT_TRUE(ask("3"));
    EXPECT_FALSE(ask("4")) << "past the burst";
    *seconds += 5;
    EXPECT_TRUE(ask("5")) << "one more after an interval";
    // Five seconds are one interval and return one request, not the whole burst of three; request
    // 5 has already used it.
    EXPECT_FALSE(ask("6"));
    EXPECT_TRUE(ana.ws.IsOpen()) << "refused, not closed";
}

TEST_F(HubHostileTest, OneAccountsConnectionsAreCappedAndAHandshakeHasADeadline)
{
    {
        // Upgraded, never shakes hands: closed after the deadline.
        HubPeerClient silent;
        // `Connect` upgrades without sending the handshake that `Open` would send. `seconds` is
        // not advanced, so the 300 ms have to pass in real time.
        silent.Connect(BaseUrl(), {{"Authorization", "Bearer " + Token(9, "Silent")}});
        const auto error = silent.CloseError();
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("handshake"), std::string::npos) << *error;
    }
    // Two connections per account: a third replaces the oldest.
    const std::string ana = Token(1, "Ana");
    HubPeerClient first, second, third;
    first.Open(BaseUrl(), ana);
    second.Open(BaseUrl(), ana);
    third.Open(BaseUrl(), ana);
    // Reading the close from `first` also settles that the third connection has taken its place
    // before the count goes on.
    const auto replaced = first.CloseError();
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced->find("replaced"), std::string::npos) << *replaced;
    second.Expect("GetPlayersOnline");
    third.Expect("GetPlayersOnline");

    // Five in all: another player's sixth upgrade is turned away, and the
    // server still answers everything else.
    HubPeerClient bo, cy, dee;
    // `second` and `third` are still open, so these three bring the hub to its limit of five. Each
    // has its own account, which keeps the limit per account out of play.
    bo.Open(BaseUrl(), Token(2, "Bo"));
    cy.Open(BaseUrl(), Token(3, "Cy"));
    dee.Open(BaseUrl(), Token(4, "Dee"));
    HubPeerClient eve;
    try {
        eve.Connect(BaseUrl(), {{"Authorization", "Bearer " + Token(5, "Eve")}});
        ADD_FAILURE() << "a sixth connection was upgraded";
    } catch (const WebSocketError& e) {
        // The refusal is an HTTP status answered in place of the upgrade, so the client throws
        // from `Connect` and no hub close message is involved.
        EXPECT_EQ(e.Status, 503);
    }
    engine::net::HttpClient http;
    // A plain HTTP request while the hub is full: its limit must not affect the other routes.
    const auto time = http.Send(engine::net::HttpRequestInfo::Get(UrlOf("v2/game/time")));
    ASSERT_TRUE(time->WaitFor(10s));
    EXPECT_EQ(time->ResponseCode(), 200);
    EXPECT_EQ(Server().HubPeers(), 5u);
}

TEST_F(HubHostileTest, ChatLinesWithControlsOrDirectionOverridesAreRefused)
{
    HubPeerClient ana, bo;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    bo.Open(BaseUrl(), Token(2, "Bo"));
    struct Case {
        const char* what;
        std::string text;
        // Part of the expected error text, so that a line refused for another reason does not pass
        // the test.
        const char* error;
    };
    // The NUL case gives its length, since a string built from the bare literal would end at the
    // NUL. Literals are split after a hex escape where the next letter is also a hex digit:
    // "\x01b" would be read as one escape.
    const Case cases[] = {
        {"NUL", std::string("a\0b", 3), "control character"},
        {"a C0 control", "a\x01" "b", "control character"},
        {"a tab", "a\tb", "control character"},
        {"a line break", "a\nb", "control character"},
        {"DEL", "a\x7F" "b", "control character"},
        {"a C1 control", "a\xC2\x85" "b", "control character"},
        {"right-to-left override", "abc\xE2\x80\xAE" "cba", "direction control"},
        {"left-to-right embedding", "\xE2\x80\xAA" "abc", "direction control"},
        {"first strong isolate", "abc\xE2\x81\xA8", "direction control"},
        {"one past the chat screen's 200", std::string(201, 'x'), "longer than 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string entry = json{{"chat_data", {{"message", c.text}, {"role", 0}}}}.dump();
        ana.Invoke("ClientSendChatMessage", {hub::JsonString("client-chat"), hub::JsonString(entry)}, "x");
        const auto error = ana.Completion().error;
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(c.error), std::string::npos) << *error;
        // There are ten cases and a burst of five. One second gives back one line per case, so a
        // refusal is about the text and not the rate.
        ++*seconds;
    }
    EXPECT_EQ(LinesUntilOwn(bo, "clean"), std::vector<std::string>{}) << "nothing refused was relayed";
    bo.Invoke("ClientGetChatHistory", {hub::JsonString("client-chat")}, "h");
    // The one entry is the marker "clean" from the line above; any refused line that had been
    // stored would raise the count.
    EXPECT_EQ(Arg(bo.Expect("SynchronizeChatHistory").arguments[0]).size(), 1u) << "nor stored";
}

TEST_F(HubHostileTest, AStrangersSyncsChangeNothingAndServerAnswersGoToTheAskerOnly)
{
    Database& db = Server().Db();
    // Players 2 and 3 share squad 7. Account 1, the sender below, is not a member.
    for (const std::int64_t member : {2, 3})
        db.Execute("INSERT INTO squad_members(user_id, squad_id, version) VALUES(?1, 7, 1)", {member});
    HubPeerClient stranger, victim;
    stranger.Open(BaseUrl(), Token(1, "Ana"));
    victim.Open(BaseUrl(), Token(2, "Bo"));
    // A server-answered kind naming the victim is answered to the stranger alone.
    stranger.Invoke("ClientSendGameSync",
                    {hub::JsonString(R"({"st":"client-command-dimension-leaderboard-get","ids":[2],"un":["Bo"]})")}, "l");
    EXPECT_EQ(Arg(stranger.Expect("SendGameSync").arguments[0])["st"], "client-command-dimension-leaderboard-get");
    // A relayed kick reaches the victim as a cue to reload; what the server
    // holds stays, so the reload shows the squad unchanged.
    for (int i = 0; i < 11; ++i)
        stranger.Invoke("ClientSendGameSync", {hub::JsonString(R"({"st":"squad-kick","ids":[2]})")}, std::to_string(i));
    // Twelve completions are waiting: one for the leaderboard request and eleven for the kicks.
    // Exactly one refusal means the leaderboard request did not count against the ten relayed
    // syncs; otherwise two kicks would be refused.
    int refused = 0;
    for (int i = 0; i < 12; ++i) refused += stranger.Completion().error ? 1 : 0;
    EXPECT_EQ(refused, 1) << "ten relayed syncs a burst, the eleventh refused";
    // These reads also check the kind, so a leaderboard answer sent to the victim would show up
    // here as a wrong `st`.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Arg(victim.Expect("SendGameSync").arguments[0])["st"], "squad-kick");
    EXPECT_EQ(AsInt(db.Query("SELECT squad_id FROM squad_members WHERE user_id = 2")[0][0]), 7);
    // The victim's own chat line marks the end of the stream. Any sync found before it is one too
    // many, such as the eleventh kick.
    victim.ws.Send(Chat("after", "a"));
    while (auto m = victim.Next()) {
        if (m->type != hub::MessageType::Invocation) continue;
        EXPECT_NE(m->target, "SendGameSync") << "nothing else was relayed";
        if (m->target == "SendChatMessage") break;
    }
}

TEST_F(HubHostileTest, AChatRowIsWrittenWholeOrNotAtAll)
{
    HubPeerClient ana, bo;
    ana.Open(BaseUrl(), Token(1, "Ana"));
    bo.Open(BaseUrl(), Token(2, "Bo"));
    Database& db = Server().Db();
    // The second half of the write fails, as when the server dies between them.
    db.ExecuteScript("CREATE TRIGGER hub_chat_half BEFORE UPDATE ON hub_chat BEGIN SELECT RAISE(ABORT, 'gone'); END;");
    ana.ws.Send(Chat("half", "1"));
    const auto error = ana.Completion().error;
    ASSERT_TRUE(error);
    EXPECT_EQ(error->find("UPDATE"), std::string::npos) << "the statement stays in the server: " << *error;
    // ABORT in the trigger undoes the failing UPDATE but not the statements before it in the
    // transaction. An empty table therefore shows that the server rolled back the insert as well.
    EXPECT_EQ(AsInt(db.Query("SELECT COUNT(*) FROM hub_chat")[0][0]), 0);
    db.ExecuteScript("DROP TRIGGER hub_chat_half;");
    // "half" is missing from the list, so a line that could not be stored was not relayed either.
    // The marker "whole" is the first line written with the trigger gone.
    EXPECT_EQ(LinesUntilOwn(bo, "whole"), std::vector<std::string>{});
    const auto rows = db.Query("SELECT chat_id, entry FROM hub_chat");
    ASSERT_EQ(rows.size(), 1u);
    // The id inside the stored JSON must equal the row's own key, which shows that both halves of
    // the write were done.
    EXPECT_EQ(json::parse(AsText(rows[0][1]))["chat_id"], AsInt(rows[0][0]));
}

// A raw loopback connection that sends nothing.
class IdleSocket {
public:
    explicit IdleSocket(std::uint16_t port) : _fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        // Limits the wait in `Answered` to ten seconds, so a server that neither answers nor
        // closes makes the test fail instead of hang.
        timeval timeout{10, 0};
        ::setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::connect(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~IdleSocket() { Close(); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    IdleSocket(const IdleSocket&) = delete;
    IdleSocket& operator=(const IdleSocket&) = delete;
    void Close()
    {
        if (_fd >= 0) ::close(_fd);
        // Marks the socket as closed. A test may call `Close` and the destructor calls it again;
        // by then the number could belong to another descriptor.
        _fd = -1;
    }
    // Sends a request for the server time; whether an HTTP answer came
    // before the server closed.
    bool Answered()
    {
        const std::string_view request = "GET /v2/game/time HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
        // `MSG_NOSIGNAL` turns a send to a connection the server has closed into an error; without
        // it, SIGPIPE would end the whole test process.
        if (!_connected || ::send(_fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return false;
        char buffer[64];
        // 0 means the server closed and a negative value an error or the timeout; both count as
        // unanswered. The first bytes are enough, as only the status line is checked.
        const ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
        return n > 0 && std::string_view(buffer, static_cast<std::size_t>(n)).starts_with("HTTP/1.1 200");
    }

private:
    int _fd;
    bool _connected = false;
};

class AcceptCapTest : public testing::DevServerFixture {
protected:
    DevServerOptions Options() const override
    {
        DevServerOptions options;
        // This cap counts TCP connections, including those that have sent no request, unlike the
        // hub's own limits.
        options.MaxConnections = 3;
        return options;
    }
};

TEST_F(AcceptCapTest, ConnectionsPastTheCapAreClosedAndTheServerServesOnceOneEnds)
{
    std::vector<std::unique_ptr<IdleSocket>> held;
    // The sockets sit behind pointers because `IdleSocket` can be neither copied nor moved, which
    // a vector of the objects themselves would need in order to grow.
    for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<IdleSocket>(Server().Port()));
    EXPECT_FALSE(IdleSocket(Server().Port()).Answered()) << "a fourth connection is closed unanswered";
    held.front()->Close();
    // The server sees the end a moment later; a few tries at most.
    bool served = false;
    // Each try is a new connection, closed again at the end of its statement, so failed tries do
    // not pile up against the cap.
    for (int attempt = 0; attempt < 200 && !served; ++attempt) served = IdleSocket(Server().Port()).Answered();
    EXPECT_TRUE(served);
}

} // namespace
} // namespace devserver
