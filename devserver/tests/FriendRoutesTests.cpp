// The friends paths between signed-in players: a request by the name other
// players see (chosen, or the default one of a player without a chosen
// name) reaches that player, whose request back accepts it on both sides; a
// repeated request between friends keeps the friendship; a request to no
// account is refused and changes nothing.
#include "devserver/Database.h"
#include "devserver/routes/SocialRoutes.h"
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

class FriendRoutesTest : public testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        ana = SignIn(31);
        ben = SignIn(32);
        routes::SetPlayerName(Server(), 31, "Anselm");
    }
    struct Answer {
        long status = 0;
        ordered_json body;
    };
    Answer Send(HttpRequestInfo info, const SessionTicket& who)
    {
        info.Headers = {{"Authorization", "Bearer " + who.Token}};
        info.Options.Retries = 0;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        return {request->ResponseCode(), ordered_json::parse(request->Body(), nullptr, false)};
    }
    Answer Request(const SessionTicket& who, const std::string& key, const std::string& value)
    {
        const std::string cparam = ordered_json{{key, value}}.dump();
        return Send(HttpRequestInfo::PostForm(UrlOf("v2/user/friends"),
                        QueryParams{{"ssid", who.Session}, {"friend_name", value}, {"cparam", cparam}}),
            who);
    }
    // "name: friend" / "name: sent" / "name: received", as the list answers.
    std::vector<std::string> Rows(const SessionTicket& who)
    {
        const Answer list = Send(HttpRequestInfo::Get(UrlOf("v2/user/friends") + "?ssid=" + engine::net::PercentEncode(who.Session)), who);
        std::vector<std::string> rows;
        for (const auto& row : list.body) {
            const char* kind = row["accepted"].get<bool>() ? "friend" : row["friend_request"].get<bool>() ? "received" : "sent";
            rows.push_back(row["friend_name"].get<std::string>() + ": " + kind);
        }
        return rows;
    }
    SessionTicket ana, ben;
    HttpClient client;
};

TEST_F(FriendRoutesTest, ARequestByTheDefaultNameIsAcceptedByTheRequestBack)
{
    ASSERT_EQ(routes::PlayerNameOf(Server(), 32), "Player32") << "Ben has chosen no name";
    const Answer asked = Request(ana, "friend_name", "Player32");
    ASSERT_EQ(asked.status, 200) << asked.body.dump();
    EXPECT_EQ(asked.body, 1);
    EXPECT_EQ(Rows(ana), (std::vector<std::string>{"Player32: sent"}));
    EXPECT_EQ(Rows(ben), (std::vector<std::string>{"Anselm: received"}));

    EXPECT_EQ(Request(ben, "friend_name", "Anselm").body, 1);
    EXPECT_EQ(Rows(ana), (std::vector<std::string>{"Player32: friend"}));
    EXPECT_EQ(Rows(ben), (std::vector<std::string>{"Anselm: friend"}));

    // Asked again, from either side, by name or by id: still friends.
    EXPECT_EQ(Request(ana, "friend_name", "Player32").body, 1);
    EXPECT_EQ(Request(ben, "friend_id", "31").body, 1);
    EXPECT_EQ(Rows(ana), (std::vector<std::string>{"Player32: friend"}));
    EXPECT_EQ(Rows(ben), (std::vector<std::string>{"Anselm: friend"}));
}

TEST_F(FriendRoutesTest, ARequestToNoAccountIsRefusedAndChangesNothing)
{
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"friend_name", "Player999"}, {"friend_name", "Nobody"}, {"friend_id", "999"}, {"friend_id", "31"}}) {
        const Answer refused = Request(ana, key, value);
        EXPECT_NE(refused.status, 200) << key << " " << value;
    }
    EXPECT_TRUE(Rows(ana).empty());
    const auto rows = Server().Db().Query("SELECT COUNT(*) FROM user_friends", {});
    EXPECT_EQ(std::get<std::int64_t>(rows[0][0]), 0);
}

}  // namespace
}  // namespace devserver
