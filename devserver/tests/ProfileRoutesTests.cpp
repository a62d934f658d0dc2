// The public profile path: a player found by chosen name or by account id,
// rebuilt from that player's saved tables with only the public fields; an
// unknown player, a bad id and a call without either get clear errors, and
// a call without a signed-in session is refused.
#include "devserver/Database.h"
#include "devserver/routes/ProfileRoutes.h"
#include "devserver/routes/SocialRoutes.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace devserver {
namespace {

using namespace std::chrono_literals;
using engine::net::HttpClient;
using engine::net::HttpRequestInfo;
using nlohmann::ordered_json;

class ProfileRoutesTest : public testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        alice = SignIn(21);
        routes::SetPlayerName(Server(), 22, "Bo");
        routes::SetPlayerTable(Server(), 22, "user_data",
            std::string(R"({"lvl":40,"plvl":2,"st_zk":7,"st_ct":61.0,"CurrentStageLevel":14,"sps":3,"spu":false,)"
                        R"("spu_a":true,"scr":999,"mail":"secret"})"),
            1);
        routes::SetPlayerTable(Server(), 22, "user_inventory",
            std::string(R"({"EquippedItems":{"Body":{"uid":5,"ilvl":12},"Helmet":null},"inv0":[{"uid":6}]})"), 1);
    }
    std::pair<long, ordered_json> Get(const std::string& query, bool signedIn = true)
    {
        std::string url = UrlOf(routes::kProfileInfoPath) + "?" + query;
        if (signedIn) url += "&ssid=" + engine::net::PercentEncode(alice.Session);
        HttpRequestInfo info = HttpRequestInfo::Get(url);
        if (signedIn) info.Headers = {{"Authorization", "Bearer " + alice.Token}};
        info.Options.RetryDelay = 1ms;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        return {request->ResponseCode(), ordered_json::parse(request->Body(), nullptr, false)};
    }

    SessionTicket alice;
    HttpClient client;
};

TEST_F(ProfileRoutesTest, ByNameOrIdAnswersOnlyThePublicProfile)
{
    for (const std::string query : {"name=Bo", "id=22"}) {
        const auto [status, body] = Get(query);
        ASSERT_EQ(status, 200) << query << body.dump();
        ASSERT_TRUE(body.is_object()) << body.dump();
        const ordered_json& bo = body;
        EXPECT_EQ(bo["user_id"], 22) << query;
        EXPECT_EQ(bo["name"], "Bo");
        EXPECT_EQ(bo["lvl"], 40);
        EXPECT_EQ(bo["plvl"], 2);
        EXPECT_EQ(bo["st_zk"], 7);
        EXPECT_EQ(bo["csl"], 14);
        EXPECT_EQ(bo["sps"], 3);
        EXPECT_EQ(bo["spu_a"], true);
        EXPECT_EQ(bo["hdl"], -1);
        EXPECT_EQ(bo["lar"], -1) << "never rated";
        EXPECT_EQ(bo["sr"], -1);
        EXPECT_EQ(bo["items"], ordered_json({{"Body", {{"uid", 5}, {"ilvl", 12}}}})) << "worn items only";
        EXPECT_FALSE(bo.contains("scr")) << "currencies are private";
        EXPECT_FALSE(bo.contains("mail"));
        EXPECT_EQ(body.dump().find("secret"), std::string::npos);
    }
}

TEST_F(ProfileRoutesTest, ARatedPlayerShowsTheArenaPlace)
{
    routes::SetArenaRating(Server(), 22, 5000);
    const auto [status, body] = Get("name=Bo");
    ASSERT_EQ(status, 200);
    EXPECT_EQ(body["lar"], 1);
}

TEST_F(ProfileRoutesTest, BadCallsGetClearErrors)
{
    struct Case {
        const char* query;
        long status;
    };
    const Case cases[] = {{"name=Nobody", 404}, {"id=999", 404}, {"id=abc", 400}, {"other=1", 400}, {"name=", 400}};
    for (const Case& c : cases) EXPECT_EQ(Get(c.query).first, c.status) << c.query;
    EXPECT_NE(Get("name=Bo", false).first, 200) << "only for a signed-in player";
}

TEST_F(ProfileRoutesTest, DimensionLevelAndSquadPlaceComeFromTheBoards)
{
    Database& db = Server().Db();
    db.Query("CREATE TABLE IF NOT EXISTS hub_dimension_board (user_id INTEGER PRIMARY KEY, lvl INTEGER NOT NULL, "
             "rar INTEGER NOT NULL, time REAL NOT NULL, dd TEXT)");
    db.Query("INSERT INTO hub_dimension_board (user_id, lvl, rar, time, dd) VALUES (22, 57, 4, 30.5, '{}')");
    // Squad 7 (Bo and 23) reaches 9 through 23; squad 3 also reaches 9 and
    // ranks first on the lower id; squad 5 reaches 12.
    for (const auto& [user, squad] : {std::pair{22, 7}, std::pair{23, 7}, std::pair{24, 3}, std::pair{25, 5}})
        db.Query("INSERT INTO squad_members (user_id, squad_id, version) VALUES (?1, ?2, 1)", {std::int64_t{user}, std::int64_t{squad}});
    for (const auto& [user, progression] : {std::pair{22, 2}, std::pair{23, 9}, std::pair{24, 9}, std::pair{25, 12}})
        db.Query("INSERT INTO squad_progression (user_id, progression, clear_time) VALUES (?1, ?2, 1.0)",
                 {std::int64_t{user}, std::int64_t{progression}});
    const auto [status, bo] = Get("id=22");
    ASSERT_EQ(status, 200) << bo.dump();
    EXPECT_EQ(bo["hdl"], 57);
    EXPECT_EQ(bo["sr"], 3);
    db.Query("DELETE FROM squad_members WHERE user_id = 22");
    EXPECT_EQ(Get("id=22").second["sr"], -1) << "outside a squad";
}

}  // namespace
}  // namespace devserver
