// One hostile player against a fresh dev server: a battery of REST calls at
// the arena, the squads and the boards, each of which some earlier server
// accepted, and the hub's dimension board. Every call is refused with an
// error envelope, answered at once, and leaves the other players' data as
// it was.
#include "devserver/Database.h"
#include "devserver/routes/LeaderboardRoutes.h"
#include "devserver/routes/SquadRoutes.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "devserver/tests/HubPeerClient.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace devserver {
namespace {

using namespace std::chrono_literals;
using engine::net::HttpClient;
using engine::net::HttpRequestInfo;
using engine::net::QueryParams;
using nlohmann::ordered_json;

// An answer this slow spends the server on one player. Sanitizer builds
// read an 8 MiB body many times slower (beside the other suites), so there
// the bound only catches a server that hangs.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto kSlowAnswer = 60s;
#else
// Used twice: Post raises the client's timeout to at least this value, and the battery counts a
// slower answer as bad. Changing it moves both.
constexpr auto kSlowAnswer = 2s;
#endif

// Sets the scene for both tests: player 66 is the hostile one, 12 the victim, and 13 the only
// opponent 66 has been given. Both ratings start at 1000, so a changed one is easy to tell.
class HostilePlayerTest : public testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        mallory = SignIn(66);
        victim = SignIn(12);
        routes::SetArenaRating(Server(), 12, 1000);
        routes::SetArenaRating(Server(), 13, 1000);
        // With 13 as the only listed opponent, a start against 12 is refused for being outside the
        // list although that account exists.
        routes::SetArenaOpponents(Server(), 66, {13});
        routes::AddArenaBattle(Server(), "ended-1", 66, 13);
        // This fight has the right players, 66 and 13, and is already over. A further end for it
        // can be refused only because it has ended.
        Server().Db().Execute("UPDATE arena_battle SET ended = 1 WHERE battle_session = 'ended-1'");
        routes::AddArenaBattle(Server(), "victims-1", 12, 13);
    }
    struct Answer {
        long status = 0;
        ordered_json body;
    };
    // Takes the form by value, so adding the session leaves the battery's table as it was. The
    // caller supplies only the fields that make the case.
    Answer Post(const SessionTicket& who, const std::string& path, QueryParams form)
    {
        form.push_back({"ssid", who.Session});
        HttpRequestInfo info = HttpRequestInfo::PostForm(UrlOf(path), form);
        info.Headers = {{"Authorization", "Bearer " + who.Token}};
        // Should the client retry, the pause before it adds next to nothing to the time the
        // battery measures.
        info.Options.RetryDelay = 1ms;
        // The client waits as long as the slowest answer the battery allows.
        info.Options.Timeout = std::max<std::chrono::milliseconds>(info.Options.Timeout, kSlowAnswer);
        // Worked out before info is moved from. It is longer than the client's own timeout, so
        // that the client can report first: a timeout of 60 s gives a wait of 140 s.
        const auto wait = 2 * info.Options.Timeout + 20s;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(wait)) << path << ": no answer";
        // Parsing without exceptions turns a body that is not JSON into a discarded value. That is
        // no object, so the battery lists the case as bad instead of stopping there.
        return {request->ResponseCode(), ordered_json::parse(request->Body(), nullptr, false)};
    }
    // my_id is free to differ from the signed-in player, which is how the battery poses as player
    // 12.
    static std::string End(const std::string& session, std::int64_t my, std::int64_t opponent)
    {
        return ordered_json{{"battle_session", session}, {"my_id", my}, {"opponent_id", opponent}, {"victory", true}}
            .dump();
    }
    // The value is written as a JSON string even when it looks like a number: Cparam("invite_id",
    // "-12") gives {"invite_id":"-12"}.
    static std::string Cparam(const std::string& key, const std::string& value)
    {
        return ordered_json{{key, value}}.dump();
    }

    SessionTicket mallory, victim;
    HttpClient client;
};


TEST_F(HostilePlayerTest, TheRestBatteryFindsNoBadCase)
{
    // With a squad of her own, the invitations and board entries below cannot be refused merely
    // for the lack of one. It also accounts for the single squad row counted at the end.
    ASSERT_EQ(Post(mallory, "v2/user/squad/new", {}).status, 200) << "Mallory leads a squad";
    struct Case {
        const char* what;
        std::string path;
        QueryParams form;
    };
    // 8,388,608 opening brackets and no closing one: a parser that calls itself for each bracket
    // would run out of stack long before the end. The 2000-deep case is complete JSON and tests
    // depth without the size.
    const std::string deep(8 * 1024 * 1024, '[');
    // Two literals need care when edited. The NUL name passes its length, 5, because a plain
    // literal would stop at "ab". The bidirectional name is split before "def", since d, e and f
    // are hex digits and would otherwise join the \xAE escape.
    const Case cases[] = {
        {"an arena end of 8 MiB of [", "v2/user/arena/end/13", {{"battle_data", deep}}},
        {"an arena end nested 2000 deep", "v2/user/arena/end/13",
            {{"battle_data", std::string(2000, '[') + std::string(2000, ']')}}},
        {"a start against a player outside the list", "v2/user/arena/start/12", {}},
        {"a start against an unknown player", "v2/user/arena/start/999999", {}},
        {"a start against oneself", "v2/user/arena/start/66", {}},
        {"an end of a fight never started", "v2/user/arena/end/12", {{"battle_data", End("made-up", 66, 12)}}},
        {"a second end", "v2/user/arena/end/13", {{"battle_data", End("ended-1", 66, 13)}}},
        {"an end of another player's fight", "v2/user/arena/end/13", {{"battle_data", End("victims-1", 66, 13)}}},
        {"an end posing as that player", "v2/user/arena/end/13", {{"battle_data", End("victims-1", 12, 13)}}},
        {"a squad named with 8 MiB", "v2/user/squad/new", {{"cparam", Cparam("name", std::string(8 << 20, 'a'))}}},
        {"a squad name with markup", "v2/user/squad/new", {{"cparam", Cparam("name", "<color=red>x</color>")}}},
        {"a squad name with a bidirectional override", "v2/user/squad/new",
            {{"cparam", Cparam("name", "abc\xE2\x80\xAE" "def")}}},
        {"a squad name with NUL", "v2/user/squad/new", {{"cparam", Cparam("name", std::string("ab\0cd", 5))}}},
        {"an invitation to an account that does not exist", "v2/user/squad/invite",
            {{"cparam", Cparam("invite_id", "424242")}}},
        {"an invitation to a negative id", "v2/user/squad/invite", {{"cparam", Cparam("invite_id", "-12")}}},
        {"a squad board level of 2^31-1", "v2/user/squad/update_progression",
            {{"cparam", ordered_json{{"progression", "2147483647"}, {"clear_time", "10"}}.dump()}}},
        {"a squad board time of -3.4e38", "v2/user/squad/update_progression",
            {{"cparam", ordered_json{{"progression", "5"}, {"clear_time", "-3.4e38"}}.dump()}}},
        {"a squad board time that is not finite", "v2/user/squad/update_progression",
            {{"cparam", ordered_json{{"progression", "5"}, {"clear_time", "Infinity"}}.dump()}}},
    };
    // Failures are gathered rather than asserted one by one, so a single run shows each case that
    // was not refused.
    std::vector<std::string> bad;
    for (const Case& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const Answer answer = Post(mallory, c.path, c.form);
        // Refused means a 4xx status together with a JSON object that has a message. A 500
        // therefore counts as bad, as does a correct refusal that takes longer than kSlowAnswer.
        const bool refused = answer.status >= 400 && answer.status < 500 && answer.body.is_object()
            && answer.body.contains("message");
        if (!refused || std::chrono::steady_clock::now() - started > kSlowAnswer)
            bad.push_back(std::string(c.what) + " -> " + std::to_string(answer.status) + " " + answer.body.dump());
    }
    EXPECT_TRUE(bad.empty()) << [&] {
        std::string all;
        for (const std::string& line : bad) all += line + "\n";
        return all;
    }();

    // Nobody else's data moved.
    EXPECT_EQ(routes::ArenaRating(Server(), 12), 1000);
    EXPECT_EQ(routes::ArenaRating(Server(), 13), 1000);
    EXPECT_EQ(AsInt(Server().Db().Query("SELECT ended FROM arena_battle WHERE battle_session = 'victims-1'")[0][0]), 0)
        << "another player's fight is still open";
    // The two rows are the ones SetUp added, "ended-1" and "victims-1"; a start that went through
    // would make a third.
    EXPECT_EQ(Server().Db().Query("SELECT 1 FROM arena_battle").size(), 2u) << "no fight started";
    EXPECT_EQ(Server().Db().Query("SELECT 1 FROM squads").size(), 1u) << "only Mallory's own squad";
    EXPECT_TRUE(Server().Db().Query("SELECT 1 FROM squad_invites").empty());
    EXPECT_TRUE(Server().Db().Query("SELECT 1 FROM squad_progression").empty());
}

// The hub's dimension board refuses the same absurd entries with an error
// completion; a sane one still lands.
TEST_F(HostilePlayerTest, TheDimensionBoardRefusesAbsurdEntries)
{
    testing::HubPeerClient peer;
    peer.Open(BaseUrl(), mallory.Token);
    // The entry travels as JSON text inside a string argument, so it is encoded twice. All entries
    // go over one connection, which shows that a refusal does not end it.
    const auto submit = [&peer](const std::string& entry) {
        peer.Invoke("ClientSendDimensionLeaderboardUpdate", {testing::hub::JsonString(entry)}, "1");
        return peer.Completion();
    };
    // Each entry has a single value out of range, either lvl or time. The other fields equal those
    // of the entry accepted below, so nothing else can be the cause of the refusal.
    for (const char* entry : {R"({"lvl":2147483647,"rar":4,"victory":true,"time":30,"dd":"{}"})",
             R"({"lvl":12,"rar":4,"victory":true,"time":-3.4e38,"dd":"{}"})",
             R"({"lvl":-5,"rar":4,"victory":true,"time":30,"dd":"{}"})",
             R"({"lvl":12,"rar":4,"victory":true,"time":3.4e38,"dd":"{}"})"}) {
        const auto completion = submit(entry);
        // ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(completion.error) << entry;
        EXPECT_NE(completion.error->find("outside"), std::string::npos) << *completion.error;
    }
    // Looked at before the good entry is sent, while the board must still be empty.
    EXPECT_TRUE(Server().Db().Query("SELECT 1 FROM hub_dimension_board").empty());
    EXPECT_FALSE(submit(R"({"lvl":12,"rar":4,"victory":true,"time":30,"dd":"{}"})").error);
    // The entry names no player; the row is found under 66, the player whose token opened the
    // connection.
    EXPECT_EQ(Server().Db().Query("SELECT lvl FROM hub_dimension_board WHERE user_id = 66").size(), 1u);
}

}  // namespace
}  // namespace devserver
