// The squad paths: the client's argument names and the older ones, who may
// do what (only the leader kicks, only an invited player joins, a player
// leaves only their own squad), the automatic search, moving between
// squads, malformed arguments refused without a change, and the tables
// surviving a restart.
#include "devserver/routes/SocialRoutes.h"
#include "devserver/routes/SquadRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/TestKit.h"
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
using engine::net::QueryParams;
using nlohmann::ordered_json;

class SquadRoutesTest : public testing::DevServerFixture {
protected:
    DevServerOptions Options() const override
    {
        DevServerOptions options;
        options.DataDir = dataDir.path().string();
        return options;
    }
    void SetUp() override
    {
        DevServerFixture::SetUp();
        SignInAll();
    }
    void SignInAll()
    {
        ana = SignIn(21);
        ben = SignIn(22);
        cid = SignIn(23);
    }

    struct Answer {
        long status = 0;
        ordered_json body;
    };
    Answer Send(HttpRequestInfo info, const SessionTicket& who)
    {
        info.Headers = {{"Authorization", "Bearer " + who.Token}};
        info.Options.RetryDelay = 1ms;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        return {request->ResponseCode(), ordered_json::parse(request->Body(), nullptr, false)};
    }
    // A squad action with its cparam (none: no cparam field).
    Answer Post(const SessionTicket& who, const std::string& action, const std::optional<std::string>& cparam)
    {
        QueryParams form{{"partial", "1"}, {"ssid", who.Session}};
        if (cparam) form.push_back({"cparam", *cparam});
        return Send(HttpRequestInfo::PostForm(UrlOf("v2/user/squad/" + action), form), who);
    }
    Answer Get(const SessionTicket& who, const std::string& path, const std::string& param = {})
    {
        std::string url = UrlOf(path) + "?ssid=" + engine::net::PercentEncode(who.Session);
        if (!param.empty()) url += "&param=" + engine::net::PercentEncode(param);
        return Send(HttpRequestInfo::Get(url), who);
    }
    ordered_json Row(const SessionTicket& who) { return Get(who, "v2/user/squad").body; }
    std::vector<std::int64_t> Members(const SessionTicket& who)
    {
        std::vector<std::int64_t> ids;
        const ordered_json row = Row(who);
        if (row.contains("squad_info"))
            for (const auto& m : row["squad_info"]["squad_member"]) ids.push_back(m["user_id"].get<std::int64_t>());
        return ids;
    }
    static std::string Arg(const std::string& key, std::int64_t id)
    {
        return ordered_json{{key, std::to_string(id)}}.dump();
    }
    // Ana leads a squad that has invited Ben; answers its id.
    std::int64_t AnaInvitesBen()
    {
        const Answer created = Post(ana, "new", std::nullopt);
        EXPECT_EQ(created.status, 200) << created.body.dump();
        EXPECT_EQ(Post(ana, "invite", Arg("invite_id", 22)).body, 1);
        return created.body.get<std::int64_t>();
    }

    engine::TemporaryFolder dataDir;
    SessionTicket ana, ben, cid;
    HttpClient client;
};

TEST_F(SquadRoutesTest, TheClientsArgumentNamesInviteJoinKickAndDecline)
{
    const std::int64_t squad = AnaInvitesBen();
    ASSERT_GT(squad, 0);
    const ordered_json invited = Row(ben);
    ASSERT_EQ(invited["invite_list"].size(), 1u);
    EXPECT_EQ(invited["invite_list"][0]["id"], squad);
    EXPECT_EQ(invited["auto_find"], 0);

    EXPECT_EQ(Post(ben, "join", Arg("join_id", squad)).body, 1);
    EXPECT_EQ(Members(ana), (std::vector<std::int64_t>{21, 22}));
    EXPECT_TRUE(Row(ben)["invite_list"].empty()) << "the invitation is used up";

    EXPECT_EQ(Post(ana, "kick", Arg("kick_id", 22)).body, 1);
    EXPECT_EQ(Members(ana), (std::vector<std::int64_t>{21}));
    EXPECT_FALSE(Row(ben).contains("squad_info"));

    EXPECT_EQ(Post(ana, "invite", Arg("invite_id", 23)).body, 1);
    EXPECT_EQ(Post(cid, "decline_invite", Arg("decline_id", squad)).body, 1);
    EXPECT_TRUE(Row(cid)["invite_list"].empty());
    EXPECT_EQ(Post(cid, "join", Arg("join_id", squad)).status, 403) << "a declined invitation is gone";

    // The older names still work.
    EXPECT_EQ(Post(ana, "invite", Arg("friend_id", 23)).body, 1);
    EXPECT_EQ(Post(cid, "join", Arg("squad_id", squad)).body, 1);
    EXPECT_EQ(Post(ana, "kick", Arg("user_id", 23)).body, 1);
    EXPECT_EQ(Members(ana), (std::vector<std::int64_t>{21}));
}

TEST_F(SquadRoutesTest, OnlyTheLeaderKicksOnlyTheInvitedJoinAndEachLeavesOnlyTheirOwn)
{
    const std::int64_t squad = AnaInvitesBen();
    EXPECT_EQ(Post(cid, "join", Arg("join_id", squad)).status, 403) << "not invited";
    EXPECT_EQ(Post(ben, "join", Arg("join_id", squad)).body, 1);
    EXPECT_EQ(Post(ben, "kick", Arg("kick_id", 21)).status, 403) << "a member does not kick the leader";
    EXPECT_EQ(Post(cid, "kick", Arg("kick_id", 22)).status, 403) << "an outsider kicks nobody";
    EXPECT_EQ(Post(ana, "kick", Arg("kick_id", 21)).status, 400) << "the leader does not kick themself";
    EXPECT_EQ(Post(ana, "kick", Arg("kick_id", 23)).status, 404) << "not a member";
    EXPECT_EQ(Post(cid, "invite", Arg("invite_id", 24)).status, 403) << "only members invite";
    EXPECT_EQ(Post(cid, "leave", std::nullopt).status, 404) << "no squad of one's own to leave";
    EXPECT_EQ(Members(ana), (std::vector<std::int64_t>{21, 22})) << "nothing changed";

    // The leader leaves: the next member leads, the squad stays.
    EXPECT_EQ(Post(ana, "leave", std::nullopt).body, 1);
    EXPECT_EQ(Row(ben)["squad_info"]["squad_leader"], 22);
    EXPECT_EQ(Post(ben, "leave", std::nullopt).body, 1);
    EXPECT_FALSE(Row(ben).contains("squad_info"));
    EXPECT_EQ(routes::SquadOfPlayer(Server(), 22), 0);
}

TEST_F(SquadRoutesTest, JoiningAnotherSquadMovesThePlayer)
{
    const std::int64_t first = AnaInvitesBen();
    ASSERT_EQ(Post(ben, "join", Arg("join_id", first)).body, 1);
    const Answer second = Post(cid, "new", ordered_json{{"name", "Dawn"}}.dump());
    ASSERT_EQ(second.status, 200);
    ASSERT_EQ(Post(cid, "invite", Arg("invite_id", 22)).body, 1);
    EXPECT_EQ(Post(ben, "join", Arg("join_id", second.body.get<std::int64_t>())).body, 1);
    EXPECT_EQ(Members(ana), (std::vector<std::int64_t>{21}));
    EXPECT_EQ(Members(cid), (std::vector<std::int64_t>{22, 23}));
}

TEST_F(SquadRoutesTest, TheSearchSwitchesAndMatchesSearchers)
{
    Answer on = Get(ana, "v2/user/squad/find", R"({"find":"True"})");
    ASSERT_EQ(on.status, 200) << on.body.dump();
    EXPECT_TRUE(on.body["user_ids"].empty()) << "nobody else searches";
    EXPECT_EQ(Row(ana)["auto_find"], 1);
    EXPECT_EQ(Get(ana, "v2/user/squad/find", R"({"find":"False"})").body["user_ids"], ordered_json::array());
    EXPECT_EQ(Row(ana)["auto_find"], 0);

    // Two searchers form a squad; the first one waiting leads.
    Get(ana, "v2/user/squad/find", R"({"find":"True"})");
    on = Get(ben, "v2/user/squad/find", R"({"find":"True"})");
    EXPECT_EQ(on.body["user_ids"], ordered_json::array({21}));
    EXPECT_EQ(Members(ana), (std::vector<std::int64_t>{21, 22}));
    EXPECT_EQ(Row(ana)["squad_info"]["squad_leader"], 21);
    EXPECT_EQ(Row(ana)["auto_find"], 0);
    EXPECT_EQ(Get(ben, "v2/user/squad/find", R"({"find":"True"})").status, 409) << "in a squad already";
}

TEST_F(SquadRoutesTest, MalformedArgumentsAreRefusedAndChangeNothing)
{
    const std::int64_t squad = AnaInvitesBen();
    struct Case {
        const char* action;
        std::optional<std::string> cparam;
    };
    const Case cases[] = {
        {"join", std::nullopt},
        {"join", R"({"join_id":"x"})"},
        {"join", R"({"join_id":7})"},
        {"join", "not json"},
        {"decline_invite", R"({"decline_id":""})"},
        {"kick", R"([1])"},
        {"invite", R"({"invite_id":"-3"})"},
        {"new", R"({"name":""})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.cparam.value_or("(none)"));
        EXPECT_EQ(Post(ben, c.action, c.cparam).status, 400);
    }
    EXPECT_EQ(Get(ana, "v2/user/squad/find", R"({"find":"yes"})").status, 400);
    EXPECT_EQ(Get(ana, "v2/user/squad/find").status, 400);
    EXPECT_EQ(Members(ana), (std::vector<std::int64_t>{21}));
    EXPECT_EQ(Row(ben)["invite_list"].size(), 1u) << "the invitation stays";
    EXPECT_EQ(Row(ana)["auto_find"], 0);
    (void)squad;
}

// A hostile player's squad names: past the cap, or with characters the
// client's name input does not type, are refused and create nothing.
TEST_F(SquadRoutesTest, SquadNamesFollowTheClientsNameRuleAndCap)
{
    struct Case {
        const char* what;
        std::string name;
        long status;
    };
    const Case cases[] = {
        {"1 MiB", std::string(1024 * 1024, 'a'), 400},
        {"one past the cap", std::string(routes::kMaxSquadNameLength + 1, 'a'), 400},
        {"markup", "<b>Dawn</b>", 400},
        {"a space", "Dawn Patrol", 400},
        {"an apostrophe", "Ana's", 400},
        {"a control character", std::string("Da\x01wn"), 400},
        {"a right-to-left override", "Da\xE2\x80\xAEwn", 400},
        {"bytes that are not UTF-8", "Da\xFFwn", 400},
        {"the cap of letters beyond ASCII", "\xC3\x86" + std::string(routes::kMaxSquadNameLength - 1, 'z'), 200},
    };
    for (const Case& c : cases) {
        const Answer answer = Post(cid, "new", ordered_json{{"name", c.name}}.dump(-1, ' ', false,
            ordered_json::error_handler_t::replace));
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body.dump();
        if (c.status != 200) {
            EXPECT_EQ(routes::SquadOfPlayer(Server(), 23), 0) << c.what;
        }
    }
    const Answer digits = Post(ben, "new", ordered_json{{"name", "Squad42"}}.dump());
    EXPECT_EQ(digits.status, 200) << digits.body.dump();
}

// Strangers inviting one player: only existing players are invited, one
// player holds at most kMaxHeldSquadInvites, and each invitation lists what
// the invitation row shows.
TEST_F(SquadRoutesTest, InvitationsGoToExistingPlayersAndStayFewAndSmall)
{
    ASSERT_EQ(Post(ana, "new", std::nullopt).status, 200);
    EXPECT_EQ(Post(ana, "invite", Arg("invite_id", 9999)).status, 404) << "no such account";
    EXPECT_EQ(Server().Db().Query("SELECT 1 FROM squad_invites").size(), 0u);

    for (std::int64_t i = 0; i < routes::kMaxHeldSquadInvites; ++i) {
        const SessionTicket stranger = SignIn(100 + i);
        ASSERT_EQ(Post(stranger, "new", std::nullopt).status, 200);
        ASSERT_EQ(Post(stranger, "invite", Arg("invite_id", 22)).body, 1) << "stranger " << i;
        EXPECT_EQ(Post(stranger, "invite", Arg("invite_id", 22)).body, 1) << "inviting again holds no new one";
    }
    const Answer refused = Post(ana, "invite", Arg("invite_id", 22));
    EXPECT_EQ(refused.status, 409) << refused.body.dump();

    const ordered_json row = Row(ben);
    ASSERT_EQ(row["invite_list"].size(), static_cast<std::size_t>(routes::kMaxHeldSquadInvites));
    for (const ordered_json& invitation : row["invite_list"]) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : invitation.items()) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"id", "squad_leader", "squad_member"})) << invitation.dump();
        ASSERT_EQ(invitation["squad_member"].size(), 1u);
        EXPECT_TRUE(invitation["squad_member"][0]["player_name"].is_string());
    }
    // Declining one makes room for another.
    EXPECT_EQ(Post(ben, "decline_invite", Arg("decline_id", row["invite_list"][0]["id"].get<std::int64_t>())).body, 1);
    EXPECT_EQ(Post(ana, "invite", Arg("invite_id", 22)).body, 1);
}

TEST_F(SquadRoutesTest, SquadsInvitationsAndSearchesOutlastARestart)
{
    const std::int64_t squad = AnaInvitesBen();
    Get(cid, "v2/user/squad/find", R"({"find":"True"})");
    RestartServer();
    SignInAll();
    EXPECT_EQ(Members(ana), (std::vector<std::int64_t>{21}));
    EXPECT_EQ(Row(ben)["invite_list"][0]["id"], squad);
    EXPECT_EQ(Row(cid)["auto_find"], 1);
}

TEST_F(SquadRoutesTest, TheSquadPlaysTheMissionAfterItsMembersHighestWin)
{
    const std::int64_t squad = AnaInvitesBen();
    EXPECT_EQ(Row(ana)["squad_info"]["squad_data"]["pr"], 1) << "none reported yet: the first mission";
    ASSERT_EQ(Post(ben, "join", Arg("join_id", squad)).body, 1);
    const Answer reported = Send(HttpRequestInfo::PostForm(UrlOf("v2/user/squad/update_progression"),
        QueryParams{{"ssid", ben.Session}, {"cparam", R"({"progression":"3","clear_time":"12.5"})"}}), ben);
    ASSERT_EQ(reported.body, 1);
    EXPECT_EQ(Row(ana)["squad_info"]["squad_data"]["pr"], 4) << "mission 3 won: the fourth is next";
}

TEST_F(SquadRoutesTest, MembersCarryTheLevelsOfTheirLastSave)
{
    routes::SetPlayerTable(Server(), 21, "user_data", std::string(R"({"lvl":17,"plvl":2})"), 1);
    const std::int64_t squad = AnaInvitesBen();
    ASSERT_EQ(Post(ben, "join", Arg("join_id", squad)).body, 1);
    const ordered_json members = Row(ben)["squad_info"]["squad_member"];
    ASSERT_EQ(members.size(), 2u) << members.dump();
    EXPECT_EQ(members[0]["lvl"], 17);
    EXPECT_EQ(members[0]["plvl"], 2);
    EXPECT_FALSE(members[1].contains("lvl")) << "Ben has saved nothing";
}

}  // namespace
}  // namespace devserver
