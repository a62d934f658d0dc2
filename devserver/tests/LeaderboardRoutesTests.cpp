// One board's standings: the best rows in place order with ties by user id,
// the caller's own row with its place wherever it stands, the squad board
// from the squads' progression, and malformed parameters refused.
#include "devserver/routes/LeaderboardRoutes.h"
#include "devserver/routes/SocialRoutes.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <string>

namespace devserver {
namespace {

using namespace std::chrono_literals;
using engine::net::HttpClient;
using engine::net::HttpRequestInfo;
using engine::net::QueryParams;
using nlohmann::ordered_json;

// Checks leaderboard answers over loopback HTTP: rows are put in place either by direct calls into
// the routes or by the same posts a client makes, then read back through one GET. The signed-in
// user 5 is the caller in these requests, so the answer's "me" entry speaks of that user or of the
// squad named in the query. Tests that post build their own small sender, since the shared helper
// only reads boards. Order matters inside a test, because later checks build on rows that earlier
// steps left behind.
class StandingsTest : public testing::DevServerFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because SignIn relies on the fixture it prepares.
        DevServerFixture::SetUp();
        me = SignIn(5);
    }
    // The query is appended as it stands after the session id, so it must begin with "&" or be
    // empty. That lets a test send a malformed or missing parameter. A body that is no JSON gives
    // a discarded value instead of an exception, and the status can still be checked.
    std::pair<long, ordered_json> Board(const std::string& query)
    {
        HttpRequestInfo info = HttpRequestInfo::Get(
            UrlOf("v2/game/leaderboard2") + "?ssid=" + engine::net::PercentEncode(me.Session) + query);
        info.Headers = {{"Authorization", "Bearer " + me.Token}};
        info.Options.RetryDelay = 1ms;
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        return {request->ResponseCode(), ordered_json::parse(request->Body(), nullptr, false)};
    }
    // Reads the user ids in the order the board gives them, so comparing with a vector checks both
    // membership and order.
    static std::vector<std::int64_t> Users(const ordered_json& board)
    {
        std::vector<std::int64_t> ids;
        for (const auto& e : board["ent"]) ids.push_back(e["user_id"].get<std::int64_t>());
        return ids;
    }
    SessionTicket me;
    HttpClient client;
};

TEST_F(StandingsTest, TheBestHundredInPlaceOrderAndTheCallersOwnPlace)
{
    // 150 players; the caller ranks 131st, one tie broken by user id.
    for (int i = 0; i < 150; ++i) routes::SetLeaderboardRow(Server(), "arena", 100 + i, "P" + std::to_string(i), 1000 - i);
    // Player i has user id 100 + i and score 1000 - i, so 870 is also the score of i = 130, user
    // 230. The 130 players with i from 0 to 129 stand above, and id 5 goes before 230 in the tie,
    // which gives place 131.
    routes::SetLeaderboardRow(Server(), "arena", 5, "Me", 870);
    // A row on a second board shows that the boards are kept apart: the level board below must
    // list user 5 alone.
    routes::SetLeaderboardRow(Server(), "level", 5, "Me", 3);
    const auto [status, board] = Board("&type=arena&id=5");
    ASSERT_EQ(status, 200) << board.dump();
    EXPECT_EQ(board["type"], "arena");
    ASSERT_EQ(board["ent"].size(), 100u);
    EXPECT_EQ(board["ent"][0]["user_id"], 100);
    EXPECT_EQ(board["ent"][0]["place"], 1);
    EXPECT_EQ(board["ent"][0]["data"], "1000.0");
    // The list ends at 100 rows although 151 are stored, so the caller at 131 can appear only in
    // "me".
    EXPECT_EQ(board["ent"][99]["place"], 100);
    ASSERT_TRUE(board["me"].is_object());
    EXPECT_EQ(board["me"]["user_id"], 5);
    EXPECT_EQ(board["me"]["place"], 131) << "after the 130 players above 870, before user 230 at 870";

    // No id is sent this time, yet "me" is filled, so the caller's own row does not hang on that
    // parameter.
    const auto [levelStatus, level] = Board("&type=level");
    EXPECT_EQ(Users(level), std::vector<std::int64_t>{5});
    EXPECT_EQ(level["me"]["place"], 1);
    const auto [emptyStatus, empty] = Board("&type=dimension");
    EXPECT_EQ(emptyStatus, 200);
    EXPECT_TRUE(empty["ent"].empty());
    // A board without rows is an ordinary 200 answer with an empty list and a null "me", not an
    // error.
    EXPECT_TRUE(empty["me"].is_null());
}

TEST_F(StandingsTest, TheSquadBoardRanksSquadsByProgression)
{
    const SessionTicket other = SignIn(6);
    routes::SetPlayerName(Server(), 5, "Ana");
    routes::SetPlayerName(Server(), 6, "Ben");
    // The cparam field is left out when empty, as for creating a squad. The status is not checked
    // here; a refused creation would show when its answer fails to convert to a number.
    auto post = [&](const SessionTicket& who, const std::string& path, const std::string& cparam) {
        QueryParams form{{"ssid", who.Session}};
        if (!cparam.empty()) form.push_back({"cparam", cparam});
        HttpRequestInfo info = HttpRequestInfo::PostForm(UrlOf(path), form);
        info.Headers = {{"Authorization", "Bearer " + who.Token}};
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s));
        return ordered_json::parse(request->Body(), nullptr, false);
    };
    const std::int64_t mine = post(me, "v2/user/squad/new", "").get<std::int64_t>();
    const std::int64_t theirs = post(other, "v2/user/squad/new", "").get<std::int64_t>();
    // Both squads report the same clear time, so progression alone decides: 5 goes before 2.
    post(me, "v2/user/squad/update_progression", R"({"progression":"2","clear_time":"1"})");
    post(other, "v2/user/squad/update_progression", R"({"progression":"5","clear_time":"1"})");
    const auto [status, board] = Board("&type=squad&squad_id=" + std::to_string(mine));
    ASSERT_EQ(status, 200) << board.dump();
    ASSERT_EQ(board["ent"].size(), 2u);
    EXPECT_EQ(board["ent"][0]["id"], theirs);
    EXPECT_EQ(board["ent"][0]["names"], ordered_json::array({"Ben"}));
    EXPECT_EQ(board["ent"][0]["data"], "5");
    // A squad row is told by its id and member names; its user_id is 0, unlike the rows of the
    // player boards.
    EXPECT_EQ(board["ent"][0]["user_id"], 0);
    EXPECT_EQ(board["me"]["id"], mine);
    // The squad_id in the query picks the "me" row here, and the caller's squad is second of two.
    EXPECT_EQ(board["me"]["place"], 2);
}

// The story, hero and arena boards follow what the player does: each
// user_data save, each stored arena rating and each rename; a reset drops
// the rows that came from saves.
TEST_F(StandingsTest, TheBoardsFollowTheSavesTheRatingAndTheName)
{
    const auto post = [&](const std::string& path, QueryParams form) {
        form.push_back({"ssid", me.Session});
        HttpRequestInfo info = HttpRequestInfo::PostForm(UrlOf(path), form);
        info.Headers = {{"Authorization", "Bearer " + me.Token}};
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        EXPECT_EQ(request->ResponseCode(), 200) << path << ": " << request->Body();
    };
    int version = 0;
    // Each save carries the digest of exactly the text it sends and a version one above the last,
    // so the four saves go out as versions 1 to 4.
    const auto save = [&](const std::string& data) {
        post("v2/user/dataV2", {{"data", data}, {"hash", routes::TableDigest(data)}, {"version", std::to_string(++version)}});
    };
    const auto mine = [&](const std::string& kind) {
        const auto [status, board] = Board("&type=" + kind);
        EXPECT_EQ(status, 200) << board.dump();
        return board["me"];
    };
    EXPECT_TRUE(mine("stage").is_null()) << "no row before a save";

    save(R"({"lvl":3,"CurrentStageLevel":7,"Gold":10})");
    EXPECT_EQ(mine("stage")["data"], "7.0");
    EXPECT_EQ(mine("level")["data"], "3.0");
    // The save holds no rating, yet an arena row appears with the start value.
    EXPECT_EQ(mine("arena")["data"], "1000.0") << "the start rating";
    // No name has been set yet, so the row shows one made from the user id.
    EXPECT_EQ(mine("level")["name"], "Player5");

    // Members that are no score within the range leave the rows as they were.
    save(R"({"lvl":"9","CurrentStageLevel":10001})");
    // The level came as a string and the stage as 10001. The post above was still answered 200, so
    // such members do not refuse the save; they only leave the board rows alone.
    EXPECT_EQ(mine("stage")["data"], "7.0");
    EXPECT_EQ(mine("level")["data"], "3.0");
    save(R"({"lvl":4,"CurrentStageLevel":8})");
    EXPECT_EQ(mine("stage")["data"], "8.0");

    routes::SetArenaRating(Server(), 5, 1040);
    EXPECT_EQ(mine("arena")["data"], "1040.0");
    save(R"({"lvl":4,"CurrentStageLevel":8})");
    // The start rating must not be written over a rating already stored, or every save would throw
    // the player back to 1000.
    EXPECT_EQ(mine("arena")["data"], "1040.0") << "a save keeps the rating";

    // (The name path itself renames through the same store; the client's
    // leaderboard road tests choose names that way.)
    routes::SetPlayerName(Server(), 5, "Ana");
    // No save comes between the rename and this check, so the rename itself has to reach the rows
    // already stored on all three boards.
    for (const char* kind : {"stage", "level", "arena"}) EXPECT_EQ(mine(kind)["name"], "Ana") << kind;

    post("v2/user/reset_game", {});
    EXPECT_TRUE(mine("stage").is_null());
    EXPECT_TRUE(mine("level").is_null());
    EXPECT_EQ(mine("arena")["data"], "1040.0") << "the arena keeps its rating";
}

TEST_F(StandingsTest, MalformedParametersAreRefused)
{
    // A missing and an empty type are both refused. The squad_id is checked on the arena board
    // too, where the earlier test got its answer without one.
    for (const char* query : {"", "&type=", "&type=arena&squad_id=x", "&type=arena&squad_id=-1"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(Board(query).first, 400);
    }
}

// A hostile player's board entries: absurd levels and times are refused
// with a message naming the value, and the squad board keeps what it had.
TEST_F(StandingsTest, AbsurdBoardEntriesAreRefused)
{
    // Both values travel as JSON strings, which is how "nan" and "inf" can be sent at all: JSON
    // numbers cannot express them.
    const auto post = [&](const std::string& progression, const std::string& time) {
        HttpRequestInfo info = HttpRequestInfo::PostForm(UrlOf("v2/user/squad/update_progression"),
            QueryParams{{"ssid", me.Session},
                {"cparam", ordered_json{{"progression", progression}, {"clear_time", time}}.dump()}});
        info.Headers = {{"Authorization", "Bearer " + me.Token}};
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        return std::pair{request->ResponseCode(), ordered_json::parse(request->Body(), nullptr, false)};
    };
    struct Case {
        const char* progression;
        const char* time;
        // A piece of text the message must contain. For -3.4e38 only the leading digits are
        // compared, so the exponent may be written in another form.
        const char* named;  // in the refusal
    };
    const Case cases[] = {
        {"2147483647", "12.5", "2147483647"},
        {"10001", "12.5", "10001"},
        {"3", "-3.4e38", "-3.4"},
        {"3", "86401", "86401"},
        {"3", "nan", "finite"},
        {"3", "inf", "finite"},
        {"-1", "12.5", "non-negative"},
    };
    for (const Case& c : cases) {
        const auto [status, answer] = post(c.progression, c.time);
        EXPECT_EQ(status, 400) << c.progression << " " << c.time << ": " << answer.dump();
        EXPECT_NE(answer.value("message", std::string()).find(c.named), std::string::npos) << answer.dump();
    }
    // This has to run before the accepted entry below, which would otherwise be free to leave a
    // row in the table.
    EXPECT_TRUE(Server().Db().Query("SELECT 1 FROM squad_progression").empty()) << "nothing stored";
    // Paired with 10001 and 86401 in the cases above, this pins both upper limits as inclusive.
    EXPECT_EQ(post("10000", "86400").second, 1) << "the ends of the ranges";

    // The same ranges for the dimension board (the hub's entries).
    EXPECT_FALSE(routes::BoardEntryRefusal(0, 0.0));
    EXPECT_TRUE(routes::BoardEntryRefusal(2147483647, 30.0));
    EXPECT_TRUE(routes::BoardEntryRefusal(40, -3.4e38));
    // NaN compares false with every number, so plain less-than and greater-than tests would let it
    // through; it needs a check of its own.
    EXPECT_TRUE(routes::BoardEntryRefusal(40, std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace
}  // namespace devserver
