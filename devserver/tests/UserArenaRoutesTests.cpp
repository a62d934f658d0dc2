// The end of an arena battle: both ratings move by the documented step and
// the answer carries them; a replayed, unknown or foreign session and a
// malformed record are refused with the error envelope and change nothing.
// A started session is bound to its attacker and opponent; each player reads
// only their own history.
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
using engine::net::QueryParams;
using nlohmann::ordered_json;

// Shared ground for the arena tests: two signed-in players with one open session between them,
// plus two senders that return the status and the parsed body. The senders take the ticket as an
// argument, apart from the ids in the path or record, so a test can let one player send another
// player's ids.
class ArenaRoutesTest : public testing::DevServerFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, as the sign-ins and the route helpers below work on its
        // server. Bob's 10 points are fewer than one rating step of 20, so a win against him also
        // exercises the floor at 0. The session s-1 is added directly, without the start route and
        // its checks.
        DevServerFixture::SetUp();
        alice = SignIn(11);
        bob = SignIn(12);
        routes::SetArenaRating(Server(), 11, 1200);
        routes::SetArenaRating(Server(), 12, 10);
        routes::AddArenaBattle(Server(), "s-1", 11, 12);
    }
    static std::string Record(const std::string& session, int my, int opponent, bool victory)
    {
        ordered_json data;
        data["battle_session"] = session;
        data["my_id"] = my;
        data["opponent_id"] = opponent;
        data["victory"] = victory;
        // The sender's own figure is deliberately wrong: the tests expect 1220 or 1180 in the
        // answer, so a server that echoed this 0 would fail them.
        data["my_new_rating"] = 0;
        return data.dump();
    }
    // Posts an end record as `who`. The opponent in the path is separate from the one inside
    // `data`, and `data` is raw text, so a test can make the two disagree or send something that
    // is not JSON.
    std::pair<long, ordered_json> End(const SessionTicket& who, const std::string& opponent, const std::string& data)
    {
        HttpRequestInfo info = HttpRequestInfo::PostForm(UrlOf("v2/user/arena/end/" + opponent),
            QueryParams{{"ssid", who.Session}, {"battle_data", data}});
        info.Headers = {{"Authorization", "Bearer " + who.Token}};
        info.Options.RetryDelay = 1ms;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        // With exceptions off, a body that is not JSON becomes a discarded value instead of
        // throwing; the is_object() checks in the tests then fail on it.
        return {request->ResponseCode(), ordered_json::parse(request->Body(), nullptr, false)};
    }

    std::pair<long, ordered_json> Call(const SessionTicket& who, const std::string& method, const std::string& path)
    {
        // A GET has no form, so the session goes into the query, percent-encoded to survive
        // characters that have a meaning there. Whatever method is not "GET" is sent as a POST.
        HttpRequestInfo info = method == "GET"
            ? HttpRequestInfo::Get(UrlOf(path) + "?ssid=" + engine::net::PercentEncode(who.Session))
            : HttpRequestInfo::PostForm(UrlOf(path), QueryParams{{"ssid", who.Session}});
        info.Headers = {{"Authorization", "Bearer " + who.Token}};
        info.Options.RetryDelay = 1ms;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        return {request->ResponseCode(), ordered_json::parse(request->Body(), nullptr, false)};
    }

    SessionTicket alice, bob;
    HttpClient client;
};

TEST_F(ArenaRoutesTest, AWonBattleMovesBothRatingsOnceAndAnswersThem)
{
    // Alice goes from 1200 to 1220. Bob would go from 10 to -10 and is held at 0.
    const auto [status, answer] = End(alice, "12", Record("s-1", 11, 12, true));
    ASSERT_EQ(status, 200) << answer.dump();
    EXPECT_EQ(answer["battle_session"], "s-1");
    EXPECT_EQ(answer["my_id"], 11);
    EXPECT_EQ(answer["opponent_id"], 12);
    EXPECT_EQ(answer["victory"], true);
    EXPECT_EQ(answer["my_old_rating"], 1200);
    EXPECT_EQ(answer["my_new_rating"], 1200 + routes::kArenaRatingStep);
    EXPECT_EQ(answer["opponent_old_rating"], 10);
    EXPECT_EQ(answer["opponent_new_rating"], 0) << "never below 0";
    EXPECT_EQ(routes::ArenaRating(Server(), 11), 1220);

    // The very same record again: counted twice it would bring Alice to 1240, so the rating is
    // read once more after the refusal.
    const auto [again, refused] = End(alice, "12", Record("s-1", 11, 12, true));
    EXPECT_EQ(again, 409) << "a replay is refused";
    EXPECT_EQ(routes::ArenaRating(Server(), 11), 1220);
}

TEST_F(ArenaRoutesTest, ForeignUnknownAndMalformedEndsChangeNothing)
{
    struct Case {
        const char* what;
        bool asBob;
        std::string opponent;
        std::string data;
        long status;
    };
    // The session s-1 belongs to 11 against 12. The table tells two refusals apart: 403 when the
    // record contradicts the caller or the path, 404 when those agree but no such session exists
    // for them. Bob sending my_id 12 therefore gets 404, and Bob sending my_id 11 gets 403. The
    // last two records are written out by hand because Record() always includes the victory and
    // these cases need exact text.
    const Case cases[] = {
        {"unknown session", false, "12", Record("s-9", 11, 12, true), 404},
        {"another player's session", true, "12", Record("s-1", 12, 12, true), 404},
        {"another player's id in the record", true, "12", Record("s-1", 11, 12, true), 403},
        {"the path names another opponent", false, "13", Record("s-1", 11, 13, true), 404},
        {"record and path disagree", false, "13", Record("s-1", 11, 12, true), 403},
        {"not JSON", false, "12", "{not json", 400},
        {"victory missing", false, "12", R"({"battle_session":"s-1","my_id":11,"opponent_id":12})", 400},
        {"ids out of range", false, "12", R"({"battle_session":"s-1","my_id":-1,"opponent_id":12,"victory":true})", 400},
    };
    for (const Case& c : cases) {
        const auto [status, answer] = End(c.asBob ? bob : alice, c.opponent, c.data);
        EXPECT_EQ(status, c.status) << c.what << ": " << answer.dump();
        EXPECT_TRUE(answer.is_object()) << c.what << ": the error envelope";
    }
    EXPECT_EQ(routes::ArenaRating(Server(), 11), 1200);
    EXPECT_EQ(routes::ArenaRating(Server(), 12), 10);
    // Ending s-1 for real proves that none of the refusals closed it. This time it is a loss, so
    // the step goes the other way: 1200 - 20 = 1180.
    const auto [status, answer] = End(alice, "12", Record("s-1", 11, 12, false));
    EXPECT_EQ(status, 200) << "the session is still open after the refusals";
    EXPECT_EQ(answer["my_new_rating"], 1180);
}

TEST_F(ArenaRoutesTest, AStartedBattleEndsOnceAndWritesBothPlayersHistory)
{
    // The start route accepts only opponents from the player's list, so Bob has to be put there
    // first.
    routes::SetArenaOpponents(Server(), 11, {12});
    const auto [started, session] = Call(alice, "POST", "v2/user/arena/start/12");
    ASSERT_EQ(started, 200) << session.dump();
    ASSERT_TRUE(session["battle_session"].is_string());
    EXPECT_EQ(session["my_id"], 11);
    EXPECT_EQ(session["opponent_id"], 12);
    const std::string token = session["battle_session"].get<std::string>();

    // Bob's record names himself, so it agrees with its sender and only the session's owner can be
    // the reason for the 404. It is sent while the session is still open, and the 200 on the next
    // line shows that it did not end it.
    EXPECT_EQ(End(bob, "12", Record(token, 12, 12, true)).first, 404) << "only the player it was issued to";
    ASSERT_EQ(End(alice, "12", Record(token, 11, 12, true)).first, 200);
    EXPECT_EQ(End(alice, "12", Record(token, 11, 12, true)).first, 409) << "ended once";

    const auto [attackStatus, attacks] = Call(alice, "GET", "v2/user/arena/history/attack/11");
    ASSERT_EQ(attackStatus, 200) << attacks.dump();
    // Alice also has s-1 from SetUp, which is still open; a single entry means that the history
    // lists ended battles only.
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0]["attacker_id"], 11);
    EXPECT_EQ(attacks[0]["defender_id"], 12);
    EXPECT_EQ(attacks[0]["victory"], true);
    EXPECT_EQ(attacks[0]["attacker_rating_delta"], routes::kArenaRatingStep);
    // The delta is the change really made, 10 to 0, and not the full step of 20.
    EXPECT_EQ(attacks[0]["defender_rating_delta"], -10) << "the defender's rating stops at 0";
    EXPECT_TRUE(attacks[0]["created_at"].is_string());

    const auto [defenseStatus, defenses] = Call(bob, "GET", "v2/user/arena/history/defense/12");
    ASSERT_EQ(defenseStatus, 200);
    ASSERT_EQ(defenses.size(), 1u);
    // One battle is one record seen from both sides: the same id appears in Alice's attacks and in
    // Bob's defences, while Bob's own attack list stays empty.
    EXPECT_EQ(defenses[0]["id"], attacks[0]["id"]);
    EXPECT_TRUE(Call(bob, "GET", "v2/user/arena/history/attack/12").second.empty());
}

TEST_F(ArenaRoutesTest, PlayersReachOnlyTheirOwnHistoryAndFightOnlyOthers)
{
    struct Case {
        const char* what;
        std::string method;
        std::string path;
        long status;
    };
    // All of these are sent by Alice, who is 11. Player 99 has neither signed in nor been given a
    // rating, which is answered 404 rather than 403.
    const Case cases[] = {
        {"another player's defence history", "GET", "v2/user/arena/history/defense/12", 403},
        {"another player's attack history", "GET", "v2/user/arena/history/attack/12", 403},
        {"a fight against oneself", "POST", "v2/user/arena/start/11", 403},
        {"an unknown opponent", "POST", "v2/user/arena/start/99", 404},
    };
    for (const Case& c : cases) {
        const auto [status, answer] = Call(alice, c.method, c.path);
        EXPECT_EQ(status, c.status) << c.what << ": " << answer.dump();
    }
    // The one row is s-1 from SetUp; a start that was refused but still wrote its session would
    // make it two.
    EXPECT_EQ(Server().Db().Query("SELECT 1 FROM arena_battle").size(), 1u) << "no session issued";
    // The same route with her own id answers 200, so the 403 above comes from the id and not from
    // the route.
    EXPECT_EQ(Call(alice, "GET", "v2/user/arena/history/defense/11").first, 200);
}

// A hostile player's end records: a nested or oversized battle_data is
// refused with 400 before anything is built from it, and the session it
// names stays open.
TEST_F(ArenaRoutesTest, NestedOrOversizedBattleDataIsRefusedBeforeItIsBuilt)
{
    struct Case {
        const char* what;
        std::string data;
    };
    // Each case leaves one reason to refuse it. The 1000 brackets are balanced, hence valid JSON
    // of just 2000 bytes, and fail on depth. The padded record is complete and names Alice's open
    // session, but its padding alone fills the cap, so the remaining text takes it over.
    const Case cases[] = {
        {"1 MiB of [", std::string(1024 * 1024, '[')},
        {"nested past the reader's limit, under the size cap", std::string(1000, '[') + std::string(1000, ']')},
        {"a valid record past the size cap",
            R"({"battle_session":"s-1","my_id":11,"opponent_id":12,"victory":true,"pad":")"
                + std::string(routes::kMaxBattleDataBytes, 'x') + "\"}"},
    };
    for (const Case& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const auto [status, answer] = End(alice, "12", c.data);
        EXPECT_EQ(status, 400) << c.what << ": " << answer.dump();
        EXPECT_TRUE(answer.is_object()) << c.what << ": the error envelope";
        // Stricter than the 20 s wait inside End(), so an answer that arrives but took long to
        // work out still fails.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << c.what;
    }
    EXPECT_EQ(routes::ArenaRating(Server(), 11), 1200);
    EXPECT_EQ(routes::ArenaRating(Server(), 12), 10);
    EXPECT_EQ(End(alice, "12", Record("s-1", 11, 12, true)).first, 200) << "the session is still open";
}

// The rating drain: a hostile player (Mallory) wins fight after fight
// against a player who is not in her list, or the same entry again, or ends
// one fight twice. Only one fight against a listed entry counts, once.
TEST_F(ArenaRoutesTest, AHostilePlayerCannotDrainAnotherPlayersRating)
{
    const SessionTicket mallory = SignIn(13);
    // Raised from 10 so that the floor cannot hide repeated losses: from 10, one lost step and
    // five both end at 0, while from 1000 they give 980 and 900.
    routes::SetArenaRating(Server(), 12, 1000);
    routes::SetArenaOpponents(Server(), 13, {14});

    // 25 starts against a player outside her list: every one refused.
    for (int i = 0; i < 25; ++i) {
        const auto [status, answer] = Call(mallory, "POST", "v2/user/arena/start/12");
        ASSERT_EQ(status, 403) << "start " << i << ": " << answer.dump();
    }
    // Filtered by player, because SetUp's s-1 is in the same table under my_id 11.
    EXPECT_EQ(Server().Db().Query("SELECT 1 FROM arena_battle WHERE my_id = 13").size(), 0u) << "no session issued";

    // Bob is in her next list: one start, then the entry is used.
    routes::SetArenaOpponents(Server(), 13, {14, 12});
    // Mallory has no save and so starts on a new account's tickets, fewer than the 25 refused
    // starts above. This 200 therefore also shows that a refused start spends none.
    const auto [started, session] = Call(mallory, "POST", "v2/user/arena/start/12");
    ASSERT_EQ(started, 200) << session.dump();
    const std::string token = session["battle_session"].get<std::string>();
    EXPECT_EQ(Call(mallory, "POST", "v2/user/arena/start/12").first, 409) << "a second start against the same entry";

    EXPECT_EQ(End(alice, "12", Record(token, 11, 12, true)).first, 404) << "only the player who started it ends it";
    ASSERT_EQ(End(mallory, "12", Record(token, 13, 12, true)).first, 200);
    EXPECT_EQ(End(mallory, "12", Record(token, 13, 12, true)).first, 409) << "a second end";
    // The entry stays used after its fight has ended, so finishing a battle does not open the way
    // to another one against the same player.
    EXPECT_EQ(Call(mallory, "POST", "v2/user/arena/start/12").first, 409) << "the entry is attacked now";
    EXPECT_EQ(routes::ArenaRating(Server(), 12), 1000 - routes::kArenaRatingStep) << "one fight, one step";
}

// The client's ticket rule: each ranked start spends a ticket of the last
// user_data save, and the client saves after spending it.
TEST_F(ArenaRoutesTest, EachStartSpendsATicketOfTheLastSave)
{
    const SessionTicket mallory = SignIn(13);
    routes::SetArenaOpponents(Server(), 13, {11, 12, 14});
    // Gives a rating to the opponents used below that SetUp did not cover; 11 and 12 already have
    // theirs.
    for (std::int64_t id : {13, 14, 16, 17}) routes::SetArenaRating(Server(), id, 1000);
    // One ticket and two starts against different entries, so the second cannot fail with the 409
    // of a used entry. No save comes between them: the server itself has to count the first start
    // against the saved ticket.
    routes::SetPlayerTable(Server(), 13, "user_data", std::string(R"({"ArenaTicket":1})"), 1);
    ASSERT_EQ(Call(mallory, "POST", "v2/user/arena/start/11").first, 200);
    const auto [status, answer] = Call(mallory, "POST", "v2/user/arena/start/12");
    EXPECT_EQ(status, 403) << "the one ticket is spent: " << answer.dump();
    // The message is checked too, since an opponent outside the list is also answered 403.
    EXPECT_EQ(answer["message"], "Not enough Arena Ticket to start a battle.") << answer.dump();

    routes::SetPlayerTable(Server(), 13, "user_data", std::string(R"({"ArenaTicket":0})"), 2);
    EXPECT_EQ(Call(mallory, "POST", "v2/user/arena/start/12").first, 403) << "the save says none are left";
    // A newer save starts the count afresh. Were the earlier start still held against it, 1 - 1
    // would leave nothing and this would be refused.
    routes::SetPlayerTable(Server(), 13, "user_data", std::string(R"({"ArenaTicket":1})"), 3);
    EXPECT_EQ(Call(mallory, "POST", "v2/user/arena/start/12").first, 200) << "a ticket came back";

    const SessionTicket newcomer = SignIn(15);
    // Six different opponents, so no start meets a used entry and only the tickets can run out.
    // The list has to stay longer than kArenaNewAccountTickets, or the last start would succeed
    // and the final check for 403 would fail.
    routes::SetArenaOpponents(Server(), 15, {11, 12, 13, 14, 16, 17});
    long last = 0;
    int started = 0;
    for (std::int64_t id : {11, 12, 13, 14, 16, 17}) {
        last = Call(newcomer, "POST", "v2/user/arena/start/" + std::to_string(id)).first;
        if (last == 200) ++started;
    }
    EXPECT_EQ(started, routes::kArenaNewAccountTickets) << "never saved: a new account's tickets";
    EXPECT_EQ(last, 403);
}

}  // namespace
}  // namespace devserver
