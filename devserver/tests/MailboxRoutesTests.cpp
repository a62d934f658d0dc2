// The server-mail paths through a real HTTP client on loopback, with two
// signed-in players: each sees and claims only their own mails, and a mail
// is claimed once.
#include "devserver/Codec.h"
#include "devserver/routes/MailboxRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace devserver {
namespace {

using namespace std::chrono_literals;
using engine::net::HttpClient;
using engine::net::HttpRequestInfo;
using engine::net::QueryParams;
using nlohmann::ordered_json;

struct Answer {
    long status = 0;
    std::string body;
    ordered_json json;
};

class MailboxRoutesTest : public testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        alice = SignIn(11);
        bob = SignIn(12);
    }

    Answer Finish(HttpRequestInfo info, const SessionTicket& who)
    {
        info.Headers = {{"Authorization", "Bearer " + who.Token}};
        info.Options.RetryDelay = 1ms;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        Answer answer{request->ResponseCode(), request->Body(), {}};
        answer.json = ordered_json::parse(answer.body, nullptr, false);
        return answer;
    }
    Answer List(const SessionTicket& who, const std::string& extraQuery = "")
    {
        return Finish(HttpRequestInfo::Get(UrlOf(std::string(routes::kRemoteMailPath) + "?ssid=" + engine::net::PercentEncode(who.Session) + extraQuery)), who);
    }
    Answer Claim(const SessionTicket& who, const std::string& ids)
    {
        return Finish(HttpRequestInfo::PostForm(UrlOf(routes::kRemoteMailPath), QueryParams{{"ssid", who.Session}, {"data", ids}}), who);
    }
    static std::vector<std::int64_t> Ids(const ordered_json& list)
    {
        std::vector<std::int64_t> ids;
        for (const auto& mail : list) ids.push_back(mail.at("id").get<std::int64_t>());
        return ids;
    }

    SessionTicket alice, bob;
    HttpClient client;
};

TEST_F(MailboxRoutesTest, APlayerListsAndClaimsOnlyTheirOwnMailsAndEachOnce)
{
    const std::int64_t a1 = routes::AddRemoteMail(Server(), 11, R"({"name":"a1"})");
    const std::int64_t b1 = routes::AddRemoteMail(Server(), 12, R"({"name":"b1"})");
    const std::int64_t a2 = routes::AddRemoteMail(Server(), 11, R"({"name":"a2"})");

    const Answer listed = List(alice);
    ASSERT_EQ(listed.status, 200) << listed.body;
    EXPECT_EQ(Ids(listed.json), (std::vector<std::int64_t>{a1, a2}));
    EXPECT_EQ(listed.json[0]["data"], R"({"name":"a1"})");

    // Another player's id claims nothing and marks nothing.
    const Answer stolen = Claim(alice, "[" + std::to_string(b1) + "]");
    ASSERT_EQ(stolen.status, 200) << stolen.body;
    EXPECT_TRUE(stolen.json.empty()) << stolen.body;
    EXPECT_FALSE(routes::RemoteMailDelivered(Server(), b1));
    EXPECT_EQ(Ids(List(bob).json), (std::vector<std::int64_t>{b1}));

    // The caller's ids in the order asked, unknown and foreign ones skipped.
    const std::string asked = "[" + std::to_string(a2) + "," + std::to_string(b1) + ",999," + std::to_string(a1) + "]";
    const Answer claimed = Claim(alice, asked);
    EXPECT_EQ(Ids(claimed.json), (std::vector<std::int64_t>{a2, a1}));
    EXPECT_EQ(claimed.json[0]["data"], R"({"name":"a2"})");
    EXPECT_TRUE(routes::RemoteMailDelivered(Server(), a1));
    EXPECT_TRUE(List(alice).json.empty()) << "claimed mails are no longer listed";
    EXPECT_TRUE(Claim(alice, asked).json.empty()) << "a mail is claimed once";
    EXPECT_EQ(Ids(Claim(bob, "[" + std::to_string(b1) + "]").json), (std::vector<std::int64_t>{b1}));
}

TEST_F(MailboxRoutesTest, TheListIsCompressedAsAskedAndBadClaimsAreRefused)
{
    routes::AddRemoteMail(Server(), 11, R"({"name":"packed"})");
    struct Case {
        const char* flag;
        std::string (*decode)(std::string_view);
    };
    const Case cases[] = {{"zlib", &ZlibDecompress}, {"lz4", &Lz4Unpickle}, {"zstd", &ZstdDecompress}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const Answer packed = List(alice, std::string("&") + c.flag + "=1");
        ASSERT_EQ(packed.status, 200);
        const ordered_json list = ordered_json::parse(c.decode(Base64Decode(packed.body)));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]["data"], R"({"name":"packed"})");
    }

    std::string tooMany = "[";
    for (std::size_t i = 0; i <= routes::MaxClaimIds; ++i) tooMany += (i ? ",1" : "1");
    tooMany += "]";
    for (const std::string& bad : {std::string("not json"), std::string(R"({"id":1})"), std::string(R"([1,"2"])"),
             std::string("[1.5]"), std::string(100, '['), tooMany}) {
        EXPECT_EQ(Claim(alice, bad).status, 400) << bad.substr(0, 30);
    }
    EXPECT_EQ(List(alice).json.size(), 1u) << "a refused claim changes nothing";
    EXPECT_EQ(Finish(HttpRequestInfo::Get(UrlOf(routes::kRemoteMailPath)), alice).status, 401)
        << "the paths need a session";
}

} // namespace
} // namespace devserver
