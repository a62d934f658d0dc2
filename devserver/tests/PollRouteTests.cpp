// The liveness poll path: the session check, the bound "rnd" parameter and
// the test switch for another answer.
#include "devserver/routes/GameRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

#include <gtest/gtest.h>

namespace devserver {
namespace {

using namespace std::chrono_literals;
using engine::net::HttpClient;
using engine::net::HttpRequestInfo;
using engine::net::HttpResult;

class PollRouteTest : public testing::DevServerFixture {
protected:
    // GET api/v1/game/poll with `query`; with `signedIn` the session and token.
    std::pair<int, std::string> Poll(const std::string& query, bool signedIn = true)
    {
        std::string url = UrlOf("api/v1/game/poll") + "?" + query;
        if (signedIn) url += "&ssid=" + engine::net::PercentEncode(ticket.Session);
        HttpRequestInfo info = HttpRequestInfo::Get(url);
        if (signedIn) info.Headers = {{"Authorization", "Bearer " + ticket.Token}};
        info.Options.RetryDelay = 1ms;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
        return {request->ResponseCode(), request->Body()};
    }

    void SetUp() override
    {
        DevServerFixture::SetUp();
        ticket = SignIn(3);
    }

    SessionTicket ticket;
    HttpClient client;
};

TEST_F(PollRouteTest, AnswersOneToASignedInPlayer)
{
    const auto [status, body] = Poll("rnd=638712345678901234");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, "1");
}

TEST_F(PollRouteTest, RefusesBadParametersAndMissingSessions)
{
    struct Case {
        const char* query;
        bool signedIn;
        int status;
    } const cases[] = {
        {"", true, 400},
        {"rnd=abc", true, 400},
        {"rnd=-5", true, 400},
        {"rnd=99999999999999999999", true, 400},
        {"rnd=12;DROP", true, 400},
        {"rnd=12", false, 401},
    };
    for (const Case& c : cases) {
        const auto [status, body] = Poll(c.query, c.signedIn);
        EXPECT_EQ(status, c.status) << c.query;
        EXPECT_NE(body, "1") << c.query;
    }
    EXPECT_EQ(Poll("rnd=1").second, "1") << "the server keeps serving";
}

TEST_F(PollRouteTest, TheTestSwitchChangesTheAnswerAndRestoresIt)
{
    routes::SetPollAnswer(Server(), "0");
    EXPECT_EQ(Poll("rnd=1").second, "0");
    routes::SetPollAnswer(Server(), "it's \"fine\"");
    EXPECT_EQ(Poll("rnd=1").second, "it's \"fine\"");
    routes::SetPollAnswer(Server(), std::nullopt);
    EXPECT_EQ(Poll("rnd=1").second, "1");
}

}  // namespace
}  // namespace devserver
