// The hub client against the dev server's hub on loopback: start, handlers,
// invocations, refusal, a stalled negotiate, reconnect with its policy, a
// frame over the limit and a stop during a start. Time is a hand-moved
// clock; real time passes only while the network answers.
#include "devserver/DevServer.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/net/HubConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace engine::net {
namespace {

using namespace std::chrono_literals;

// The options built here refer back to the fixture's clock and log. A test changes now to let time
// pass for a running connection, and the fixture outlives the hubs, which are locals of the test
// bodies.
class HubConnectionTest : public devserver::testing::DevServerFixture {
protected:
    // Stores the name before signing in, since the player list sent by the hub is expected to show
    // it. OR REPLACE lets a test call this repeatedly for the same user.
    std::string Token(std::int64_t userId, const std::string& name)
    {
        Server().Db().Execute("INSERT OR REPLACE INTO player_names(user_id, name) VALUES(?1, ?2)", {userId, name});
        return SignIn(userId).Token;
    }
    HubConnectionOptions Options(std::string token)
    {
        HubConnectionOptions options;
        options.Url = BaseUrl() + "/hub";
        // Copies the token, because the parameter is gone when the connection asks for it. The
        // clock and log below capture this instead, so later changes to now are seen.
        options.AccessToken = [token] { return token; };
        options.Clock = [this] { return now; };
        options.Log = [this](std::string_view line) { log.emplace_back(line); };
        return options;
    }
    // Polls until the condition holds; the clock moves only when asked.
    bool PollUntil(HubConnection& c, const std::function<bool()>& condition)
    {
        // This limit runs on real time, not on now: with the test clock standing still, a
        // condition that is never met would otherwise loop forever.
        const auto limit = std::chrono::steady_clock::now() + 10s;
        // Tested before the first Poll, so a condition that already holds costs no poll.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            c.Poll();
            std::this_thread::yield();
        }
        return true;
    }
    bool Logged(std::string_view part) const
    {
        for (const auto& line : log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    double now = 100.0;
    std::vector<std::string> log;
};

TEST_F(HubConnectionTest, StartsReceivesAndInvokes)
{
    HubConnection hub(Options(Token(1, "Ana")));
    std::vector<std::string> online, history;
    hub.On("GetPlayersOnline", [&](const std::vector<std::string>& args) { online = args; });
    hub.On("synchronizechathistory", [&](const std::vector<std::string>& args) { history = args; });
    // Two layers: the outer one is empty until the callback has run, the inner one is empty when
    // the start succeeded and holds the error text when it failed.
    std::optional<std::optional<std::string>> started;
    hub.Start({}, [&](std::optional<std::string> error) { started = error; });
    // Start returns at once; the callback and the change to Connected come while polling.
    EXPECT_EQ(hub.State(), HubConnectionState::Connecting);
    ASSERT_TRUE(PollUntil(hub, [&] { return started.has_value(); }));
    ASSERT_EQ(*started, std::nullopt);
    EXPECT_EQ(hub.State(), HubConnectionState::Connected);
    EXPECT_EQ(ToString(hub.State()), "Connected");
    EXPECT_TRUE(hub.ConnectionId());
    ASSERT_TRUE(PollUntil(hub, [&] { return !online.empty(); }));
    // Arguments are raw JSON text. This one is a JSON string whose content is JSON again, so
    // ReadString removes the outer layer and leaves ["Ana"].
    EXPECT_EQ(hub::ReadString(online[0]), "[\"Ana\"]");

    std::optional<HubInvocationResult> done;
    hub.Invoke("ClientGetChatHistory", {hub::JsonString("client-chat")}, [&](HubInvocationResult r) { done = r; });
    ASSERT_TRUE(PollUntil(hub, [&] { return done.has_value(); }));
    EXPECT_EQ(done->Error, std::nullopt);
    ASSERT_EQ(history.size(), 1u) << "the history arrives before the completion";

    // Refused by the server: the completion carries the error.
    done.reset();
    hub.Invoke("ClientGetChatHistory", {hub::JsonString("client-chat-squad-9")}, [&](HubInvocationResult r) { done = r; });
    ASSERT_TRUE(PollUntil(hub, [&] { return done.has_value(); }));
    // The refusal concerns this invocation alone; the connection is still Connected further down.
    EXPECT_TRUE(done->Error);

    // A server method without a handler is logged and dropped.
    Server().HubPopup(1, "Hello");
    ASSERT_TRUE(PollUntil(hub, [&] { return Logged("'PopupMessage'"); }));
    EXPECT_EQ(hub.State(), HubConnectionState::Connected);

    bool closed = false;
    hub.Closed = [&](std::optional<std::string>) { closed = true; };
    // Stop raises Closed before it returns, so the flag is checked without another Poll.
    hub.Stop();
    EXPECT_TRUE(closed);
    EXPECT_EQ(hub.State(), HubConnectionState::Disconnected);
    done.reset();
    hub.Invoke("ClientGetChatHistory", {hub::JsonString("client-chat")}, [&](HubInvocationResult r) { done = r; });
    ASSERT_TRUE(done) << "not connected: answered at once";
    EXPECT_TRUE(done->Error);
}

TEST_F(HubConnectionTest, ARefusedOrStalledStartEndsWithAnError)
{
    // Three ways for a start to fail. The first arranges nothing on the server, as the bad token
    // is chosen in the loop by the case's name.
    struct Case {
        const char* name;
        std::function<void(devserver::DevServer&)> arrange;
        const char* error;
        double advance;  // seconds the clock moves each poll
    } cases[] = {
        {"wrong token", [](devserver::DevServer&) {}, "401", 0},
        {"negotiate refused", [](devserver::DevServer& s) { s.InjectFault("hub/negotiate", devserver::Fault::Envelope(503, "down", 503)); },
            "503", 0},
        {"negotiate stalls", [](devserver::DevServer& s) { s.InjectFault("hub/negotiate", devserver::Fault::Delay(60s)); },
            "timed out", 1},
    };
    for (const Case& c : cases) {
        c.arrange(Server());
        HubConnection hub(Options(c.name == std::string("wrong token") ? "nope" : Token(1, "Ana")));
        std::optional<std::optional<std::string>> started;
        hub.Start({}, [&](std::optional<std::string> error) { started = error; });
        ASSERT_TRUE(PollUntil(hub, [&] {
            // Runs each time the condition is tested, so the stalled case gains one second per
            // poll and reaches the time-out long before the server's real 60 s are over. The other
            // cases add 0, which rules out a time-out as the cause of their errors.
            now += c.advance;
            return started.has_value();
        })) << c.name;
        // Checks the inner optional: the start has ended and did so with an error.
        ASSERT_TRUE(*started) << c.name;
        EXPECT_NE((*started)->find(c.error), std::string::npos) << c.name << ": " << **started;
        EXPECT_EQ(hub.State(), HubConnectionState::Disconnected) << c.name;
        // Otherwise the 503 fault would still be set on the negotiate path when the next case
        // arranges its delay there.
        Server().ClearFaults();
    }
}

TEST_F(HubConnectionTest, ReconnectsWithThePolicysDelaysAndGivesUpWhenItSaysSo)
{
    auto options = Options(Token(1, "Ana"));
    std::vector<std::int64_t> asked;
    // Out of reach at first, so the policy keeps answering with a delay. The policy refers to this
    // variable, which lets the test change its mind later.
    std::int64_t giveUpAt = 100;
    // Returns a delay of count + 1 seconds, so 1 s for the first attempt and 2 s for the second;
    // nullopt tells the connection to stop trying.
    options.Reconnect = [&](const HubRetryContext& context) -> std::optional<std::chrono::milliseconds> {
        asked.push_back(context.PreviousRetryCount);
        if (context.PreviousRetryCount >= giveUpAt) return std::nullopt;
        return std::chrono::seconds(context.PreviousRetryCount + 1);
    };
    HubConnection hub(std::move(options));
    std::vector<std::string> events;
    hub.Reconnecting = [&](std::optional<std::string> e) { events.push_back("reconnecting " + e.value_or("")); };
    hub.Reconnected = [&](std::optional<std::string> id) { events.push_back(id ? "reconnected" : "reconnected without id"); };
    hub.Closed = [&](std::optional<std::string> e) { events.push_back("closed " + e.value_or("")); };
    bool started = false;
    hub.Start({}, [&](std::optional<std::string> error) { started = !error; });
    ASSERT_TRUE(PollUntil(hub, [&] { return started; }));

    // Refusing connections must also cost the hub the one it has, as the next line waits for it to
    // notice the loss.
    Server().SetRefuseConnections(true);
    ASSERT_TRUE(PollUntil(hub, [&] { return hub.State() == HubConnectionState::Reconnecting; }));
    ASSERT_EQ(events.size(), 1u);
    // The policy is asked as soon as the connection is lost, with a count of 0, so the first
    // attempt is due 1 s later.
    EXPECT_EQ(asked, std::vector<std::int64_t>{0});
    // Nothing is attempted before the delay is up; the refused attempt asks again.
    for (int i = 0; i < 20; ++i) hub.Poll();
    EXPECT_EQ(asked.size(), 1u);
    // Moves the clock to exactly the end of that delay. The attempt is refused and the policy is
    // asked again, now with a count of 1.
    now += 1.0;
    ASSERT_TRUE(PollUntil(hub, [&] { return asked.size() == 2; }));
    EXPECT_EQ(asked.back(), 1);
    EXPECT_EQ(hub.State(), HubConnectionState::Reconnecting);

    Server().SetRefuseConnections(false);
    // Covers the 2 s the policy gave for count 1; the server has to accept again before this
    // attempt goes out.
    now += 2.0;
    ASSERT_TRUE(PollUntil(hub, [&] { return hub.State() == HubConnectionState::Connected; }));
    EXPECT_EQ(events.back(), "reconnected");

    // Lost again, and the policy gives up at once: closed with the error.
    giveUpAt = 0;
    Server().SetRefuseConnections(true);
    ASSERT_TRUE(PollUntil(hub, [&] { return hub.State() == HubConnectionState::Disconnected; }));
    // rfind with position 0 can match at the start only, which makes it a prefix test. "closed "
    // has 7 characters, so a longer event must carry error text.
    EXPECT_EQ(events.back().rfind("closed ", 0), 0u) << events.back();
    EXPECT_GT(events.back().size(), 7u) << "with the error";
    Server().SetRefuseConnections(false);
}

TEST_F(HubConnectionTest, AFrameOverTheLimitOrASilentServerClosesTheConnection)
{
    auto options = Options(Token(1, "Ana"));
    // Large enough for the start to get through, too small for the popup of 500 characters sent
    // below.
    options.MaxMessageBytes = 200;
    HubConnection hub(std::move(options));
    std::optional<std::string> closedWith;
    // "none" separates a close without an error from no close at all, which leaves the optional
    // empty.
    hub.Closed = [&](std::optional<std::string> e) { closedWith = e.value_or("none"); };
    bool started = false;
    hub.Start({}, [&](std::optional<std::string> error) { started = !error; });
    ASSERT_TRUE(PollUntil(hub, [&] { return started; }));
    Server().HubPopup(1, std::string(500, 'x'));
    ASSERT_TRUE(PollUntil(hub, [&] { return closedWith.has_value(); }));
    EXPECT_NE(*closedWith, "none");
    EXPECT_EQ(hub.State(), HubConnectionState::Disconnected);

    // No message for the server time-out: lost (closed, without a policy).
    closedWith.reset();
    started = false;
    // The same object is started a second time: a closed connection can be used again.
    hub.Start({}, [&](std::optional<std::string> error) { started = !error; });
    ASSERT_TRUE(PollUntil(hub, [&] { return started; }));
    // One jump past the server time-out, and a single Poll has to notice it. No reconnect policy
    // is set, so the loss goes straight to Closed.
    now += 31;
    hub.Poll();
    ASSERT_TRUE(closedWith);
    EXPECT_NE(closedWith->find("Server timeout"), std::string::npos) << *closedWith;
}

TEST_F(HubConnectionTest, AStopOrACancelDuringTheStartEndsTheStart)
{
    // Stop must end the start within the call, while a cancelled token takes effect at the next
    // Poll. Both report an error to the start's callback.
    for (const bool cancel : {false, true}) {
        HubConnection hub(Options(Token(1, "Ana")));
        bool closed = false;
        hub.Closed = [&](std::optional<std::string>) { closed = true; };
        tasks::CancellationTokenSource source;
        std::optional<std::optional<std::string>> started;
        hub.Start(source.Token(), [&](std::optional<std::string> error) { started = error; });
        if (cancel) {
            source.Cancel();
            hub.Poll();
        } else {
            hub.Stop();
        }
        ASSERT_TRUE(started) << cancel;
        EXPECT_TRUE(*started) << cancel;
        EXPECT_FALSE(closed) << "a start that never connected raises no closed event";
        EXPECT_EQ(hub.State(), HubConnectionState::Disconnected);
        // Nothing the abandoned attempt still reports reaches the connection.
        for (int i = 0; i < 50; ++i) hub.Poll();
        EXPECT_EQ(hub.State(), HubConnectionState::Disconnected);
    }
}

}  // namespace
}  // namespace engine::net
