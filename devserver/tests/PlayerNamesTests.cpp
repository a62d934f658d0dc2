// Player names against a hostile player, over loopback: a name chosen over
// REST is the name the hub, chat and the profile path show; nobody takes
// another's name in any letter case or a default name's form, and a name
// leads to one player or none.
#include "devserver/Database.h"
#include "devserver/routes/PlayerNames.h"
#include "devserver/routes/ProfileRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "devserver/tests/HubPeerClient.h"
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
using nlohmann::json;
using testing::Arg;
using testing::HubPeerClient;
namespace hub = engine::net::hub;

struct Guest {
    std::int64_t id = 0;
    std::string session, token;
};

class PlayerNamesTest : public testing::DevServerFixture {
protected:
    std::pair<long, json> Send(HttpRequestInfo info, const std::string& token = {})
    {
        if (!token.empty()) info.Headers = {{"Authorization", "Bearer " + token}};
        info.Options.Retries = 0;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        return {request->ResponseCode(), json::parse(request->Body(), nullptr, false)};
    }
    Guest SignInGuest(const std::string& device)
    {
        const json user = Send(HttpRequestInfo::PostForm(UrlOf("login_platform"), {{"udid", device}, {"login_type", "Guest"}})).second;
        return {user["id"].get<std::int64_t>(), user["session"], user["token"]};
    }
    long Rename(const Guest& guest, const std::string& name)
    {
        return Send(HttpRequestInfo::PostForm(UrlOf("v2/user/name"), {{"ssid", guest.session}, {"displayName", name}}),
                    guest.token)
            .first;
    }
    // The account the profile path finds by that name; 0 for none.
    std::int64_t ProfileOf(const Guest& asker, const std::string& name)
    {
        const auto [status, body] = Send(HttpRequestInfo::Get(UrlOf(routes::kProfileInfoPath) + "?name="
                                                               + engine::net::PercentEncode(name) + "&ssid="
                                                               + engine::net::PercentEncode(asker.session)),
                                         asker.token);
        return status == 200 ? body["user_id"].get<std::int64_t>() : 0;
    }
    HttpClient client;
};

TEST_F(PlayerNamesTest, NobodyTakesAnothersNameOrADefaultNameInAnyLetterCase)
{
    const Guest victim = SignInGuest("victim"), attacker = SignInGuest("attacker"), quiet = SignInGuest("quiet");
    ASSERT_EQ(Rename(victim, "Seren"), 200);
    ASSERT_EQ(Rename(quiet, "\xC3\x86rin"), 200);  // Ærin
    struct Case {
        const char* name;
        long status;
    };
    const Case cases[] = {
        {"Seren", 400}, {"seren", 400}, {"SEREN", 400}, {"\xC3\xA6RIN", 400},  // æRIN
        {"Player1", 400}, {"player2", 400}, {"PLAYER77", 400},
        {"", 400}, {"ab", 400}, {"guest", 400}, {"9lives", 400}, {"se ren", 400},
        {"Corvin", 200}, {"CORVIN", 200} /* one's own name in another case */, {"Playerx", 200},
    };
    for (const Case& c : cases) EXPECT_EQ(Rename(attacker, c.name), c.status) << c.name;
    EXPECT_EQ(routes::PlayerName(Server().Db(), attacker.id), "Playerx");
    EXPECT_EQ(routes::PlayerName(Server().Db(), victim.id), "Seren") << "the victim keeps the name";

    // The profile path: one player per name, or none.
    EXPECT_EQ(ProfileOf(attacker, "Seren"), victim.id);
    EXPECT_EQ(ProfileOf(attacker, "Playerx"), attacker.id);
    const Guest nameless = SignInGuest("nameless");
    EXPECT_EQ(ProfileOf(attacker, "Player" + std::to_string(nameless.id)), nameless.id);
    EXPECT_EQ(ProfileOf(attacker, "Player" + std::to_string(victim.id)), 0) << "a named player is not its default";
    // Older data may give one name to two accounts: neither is picked.
    Database& db = Server().Db();
    for (const std::int64_t id : {SignInGuest("twin-a").id, SignInGuest("twin-b").id})
        db.Execute("UPDATE \"user\" SET name = 'Twin' WHERE id = ?1", {id});
    EXPECT_EQ(ProfileOf(attacker, "Twin"), 0);
    EXPECT_EQ(Rename(attacker, "twin"), 400) << "an older name counts too";
}

TEST_F(PlayerNamesTest, TheHubAndChatShowTheNameChosenOverRest)
{
    const Guest ana = SignInGuest("ana"), bo = SignInGuest("bo");
    ASSERT_EQ(Rename(ana, "Anwen"), 200);
    HubPeerClient anaHub, boHub;
    anaHub.Open(BaseUrl(), ana.token);
    boHub.Open(BaseUrl(), bo.token);
    const auto added = anaHub.Expect("AddPlayer");
    EXPECT_EQ(hub::ReadString(added.arguments[1]), "Player" + std::to_string(bo.id)) << "a nameless player";
    const std::string entry = json{{"chat_data", {{"message", "hello"}, {"role", 0}}}, {"sender", "Player1"}}.dump();
    anaHub.Invoke("ClientSendChatMessage", {hub::JsonString("client-chat"), hub::JsonString(entry)});
    const json line = Arg(boHub.Expect("SendChatMessage").arguments[0]);
    EXPECT_EQ(line["sender"], "Anwen");
    // The line's name leads to its sender's profile.
    EXPECT_EQ(ProfileOf(bo, line["sender"]), ana.id);
}

} // namespace
} // namespace devserver
