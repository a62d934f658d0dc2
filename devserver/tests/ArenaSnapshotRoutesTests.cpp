// The arena's snapshot paths: a player's own record, another player's build
// rebuilt from their saved tables, the ranking, and the opponent list kept
// per player, redrawn on request (repeatable under a seed) and marked as
// battles end.
#include "devserver/routes/ArenaRivals.h"
#include "devserver/routes/ArenaSnapshots.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/Database.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/TestKit.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace devserver {
namespace {

using namespace std::chrono_literals;
using engine::net::HttpClient;
using engine::net::HttpRequestInfo;
using engine::net::QueryParams;
using nlohmann::ordered_json;

// A saved inventory whose second loadout (the defence) wears items 7 and 9;
// item 8 is in the storage and not worn.
std::string InventoryWithDefence()
{
    // The fixture stores this text for players 12, 13 and 14, and the exact-form test expects its
    // fields back in this order, so changing a key or its place changes that expected answer too.
    ordered_json inventory;
    // An empty slot is stored as null, so whatever gathers the worn items has to pass over Helmet
    // without reading a uid from it.
    inventory["EquippedItems"] = {{"Body", {{"uid", 7}, {"ilvl", 20}}}, {"Helmet", nullptr}};
    // Item 3 lies in the same group as the worn item 9 but no loadout names it. A build that took
    // whole groups, not just the worn uids, would show it.
    inventory["inv0"] = ordered_json::array({{{"uid", 9}}, {{"uid", 3}}});
    inventory["sto0"] = ordered_json::array({{{"uid", 8}}});
    // "ei" names items by uid alone, so the items themselves have to be looked up elsewhere: 7 in
    // EquippedItems and 9 in inv0. The first loadout has no "ei" and would give a build without
    // items.
    inventory["cl"] = ordered_json::array({{{"ln", "first"}},
        {{"ln", "defence"}, {"ei", {{"Body", 7}, {"Stock", 9}}}, {"ac", {1, 2}}, {"skin", 3}, {"pet", 2},
            {"skin_data", {{"SkinId", 3}}}}});
    // Counted from zero: 1 picks the loadout "defence", and 0 would pick "first".
    inventory["defal"] = 1;
    return inventory.dump();
}

// Five rated players share one server. 12, 13 and 14 can be fought, 15 has a rating but no
// defence, and 11 (alice) makes the requests and has no saved tables of her own.
class ArenaSnapshotRoutesTest : public testing::DevServerFixture {
protected:
    // The base SetUp has to run first, because it creates the server that every later line uses.
    void SetUp() override
    {
        DevServerFixture::SetUp();
        alice = SignIn(11);
        // Each player gets a different rating, 1110 for 11 up to 1150 for 15, so the ranking has
        // just one right order: 15 takes place 1 and 11 takes place 5.
        for (std::int64_t id : {11, 12, 13, 14, 15}) routes::SetArenaRating(Server(), id, 1000 + 10 * int(id));
        for (std::int64_t id : {12, 13, 14}) routes::SetPlayerTable(Server(), id, "user_inventory", InventoryWithDefence(), 1);
        routes::SetPlayerTable(Server(), 15, "user_inventory", std::string(R"({"cl":[{}]})"), 1);  // no defence
        routes::SetPlayerTable(Server(), 12, "user_data", std::string(R"({"lvl":33})"), 1);
    }
    // Sends one signed request and returns the status with the parsed body. The session travels in
    // the query for a GET and in the form for a POST, the token in a header for both. `query` is
    // used by GET only and must begin with "&", since it follows the ssid.
    std::pair<long, ordered_json> Call(const SessionTicket& who, const std::string& method, const std::string& path,
        const std::string& query = {})
    {
        HttpRequestInfo info = method == "GET"
            ? HttpRequestInfo::Get(UrlOf(path) + "?ssid=" + engine::net::PercentEncode(who.Session) + query)
            : HttpRequestInfo::PostForm(UrlOf(path), QueryParams{{"ssid", who.Session}});
        info.Headers = {{"Authorization", "Bearer " + who.Token}};
        // Keeps the wait before a retry short, so that a failing request does not slow the test
        // down.
        info.Options.RetryDelay = 1ms;
        auto request = client.Send(std::move(info));
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        // With exceptions turned off, a body that is not JSON gives a discarded value, so a
        // refused request can still be judged by its status.
        return {request->ResponseCode(), ordered_json::parse(request->Body(), nullptr, false)};
    }
    // Keeps the order of the list, which the tests compare. The answer must hold "data": indexing
    // a const JSON object does not add a missing key.
    std::vector<int> Ids(const ordered_json& list)
    {
        std::vector<int> ids;
        for (const auto& row : list["data"]) ids.push_back(row["user_id"].get<int>());
        return ids;
    }

    // Player 11. A test that restarts the server signs in again and replaces this ticket.
    SessionTicket alice;
    HttpClient client;
};

TEST_F(ArenaSnapshotRoutesTest, AnotherPlayersBuildIsRebuiltFromTheirSavedTables)
{
    const auto [status, build] = Call(alice, "GET", "v2/user/arena/opponentV5/12");
    ASSERT_EQ(status, 200) << build.dump();
    EXPECT_EQ(build["user_id"], 12);
    EXPECT_EQ(build["rating"], 1120);
    EXPECT_EQ(build["place"], 4) << "13, 14 and 15 rate higher";
    EXPECT_EQ(build["lvl"], 33);
    EXPECT_EQ(build["defender_loadout"]["ln"], "defence");
    std::set<int> items;
    // The set ignores order and repeats; item_len below checks the count, and the exact-form test
    // the order.
    for (const auto& item : build["all_items"]) items.insert(item["uid"].get<int>());
    EXPECT_EQ(items, (std::set<int>{7, 9})) << "only the worn items, from the equipped map and the groups";
    EXPECT_EQ(build["item_len"], 2);
    // Counts both entries of "cl", not just the defence.
    EXPECT_EQ(build["loadout_len"], 2);
    EXPECT_EQ(build["skin"], 3);
    EXPECT_EQ(build["pet"], 2);
    EXPECT_EQ(build["skindata"]["SkinId"], 3) << "the arena's key spelling";
    EXPECT_TRUE(build["items"].empty());
    EXPECT_TRUE(build["seasonEndTime"].is_string());

    // Player 99 has neither a rating nor a table and is not found, while 15 below is rated and so
    // gets an answer, only without a build.
    EXPECT_EQ(Call(alice, "GET", "v2/user/arena/opponentV5/99").first, 404);
    const auto [noneStatus, none] = Call(alice, "GET", "v2/user/arena/opponentV5/15");
    ASSERT_EQ(noneStatus, 200);
    EXPECT_FALSE(none.contains("defender_loadout")) << "a player without a defence has no build";
}

TEST_F(ArenaSnapshotRoutesTest, OwnRecordAndRanking)
{
    const auto [status, me] = Call(alice, "GET", "v2/user/arena/me");
    ASSERT_EQ(status, 200) << me.dump();
    EXPECT_EQ(me["user_id"], 11);
    EXPECT_EQ(me["rating"], 1110);
    EXPECT_EQ(me["place"], 5);

    const SessionTicket newcomer = SignIn(40);
    const auto [newStatus, fresh] = Call(newcomer, "GET", "v2/user/arena/me");
    ASSERT_EQ(newStatus, 200) << "a player never rated still has a record";
    EXPECT_EQ(fresh["rating"], routes::kArenaStartRating);

    const auto [rankStatus, ranking] = Call(alice, "GET", "v2/user/arena/leaderboards");
    ASSERT_EQ(rankStatus, 200);
    // Still five: player 40 has just read a record with the start rating, but that does not enter
    // the ranking. The size is asserted first because the loop indexes by it.
    ASSERT_EQ(ranking.size(), 5u);
    for (std::size_t i = 0; i < ranking.size(); ++i) {
        // Row 0 is player 15 with 1150 and row 4 is player 11 with 1110.
        EXPECT_EQ(ranking[i]["user_id"], 15 - int(i));
        EXPECT_EQ(ranking[i]["place"], int(i) + 1);
        EXPECT_FALSE(ranking[i].contains("defender_loadout"));
    }
}

TEST_F(ArenaSnapshotRoutesTest, OpponentListIsKeptRedrawnOnRequestAndMarkedByEndedBattles)
{
    // The seed must be set before the first request, since that request draws the list.
    routes::SetArenaSeed(Server(), 5);
    const auto [status, list] = Call(alice, "GET", "v2/user/arena/opponentV2");
    ASSERT_EQ(status, 200) << list.dump();
    const std::vector<int> first = Ids(list);
    // Compared as a set because the order comes from the draw. Player 15 is rated but has no
    // defence, so three remain.
    EXPECT_EQ(std::set<int>(first.begin(), first.end()), (std::set<int>{12, 13, 14}))
        << "other players holding a defence build, never oneself";
    EXPECT_EQ(list["attack_list"], ordered_json::array({0, 0, 0}));
    EXPECT_TRUE(list["refresh_time"].is_string());
    EXPECT_EQ(Ids(Call(alice, "GET", "v2/user/arena/opponentV2").second), first) << "kept without refresh";

    // Setting the seed again starts the draws over. Without it the refresh would continue from
    // where the first draw stopped and could give another order.
    routes::SetArenaSeed(Server(), 5);
    EXPECT_EQ(Ids(Call(alice, "GET", "v2/user/arena/opponentV2", "&refresh=1").second), first)
        << "the same seed draws the same list";

    // The answer carries the battle_session that the end request has to hand back.
    const auto [started, session] = Call(alice, "POST", "v2/user/arena/start/" + std::to_string(first[1]));
    ASSERT_EQ(started, 200);
    // Built by hand because Call posts nothing but the ssid. The battle result is JSON text inside
    // a single form field.
    HttpRequestInfo end = HttpRequestInfo::PostForm(UrlOf("v2/user/arena/end/" + std::to_string(first[1])),
        QueryParams{{"ssid", alice.Session},
            {"battle_data", ordered_json{{"battle_session", session["battle_session"]}, {"my_id", 11},
                                {"opponent_id", first[1]}, {"victory", true}}
                                .dump()}});
    end.Headers = {{"Authorization", "Bearer " + alice.Token}};
    auto ended = client.Send(std::move(end));
    ASSERT_TRUE(ended->WaitFor(20s));
    ASSERT_EQ(ended->ResponseCode(), 200) << ended->Body();
    // attack_list runs parallel to the listed players: the battle was against first[1], so only
    // the entry at index 1 changes.
    EXPECT_EQ(Call(alice, "GET", "v2/user/arena/opponentV2").second["attack_list"], ordered_json::array({0, 1, 0}));
}

// The answers about other players (the opponent list, the ranking, the
// friends list) read the summaries written with each save: with every
// stored table swapped for 1 MiB that does not parse, under its old digest,
// they answer byte for byte as before, and at once.
class PlayerSummaryTest : public ArenaSnapshotRoutesTest {
protected:
    // A named folder is what RestartServer needs to find the same data again.
    DevServerOptions Options() const override
    {
        DevServerOptions options;
        options.DataDir = dataDir.path().string();
        return options;
    }
    void SetUp() override
    {
        ArenaSnapshotRoutesTest::SetUp();
        // The clock is held at one moment, because the answers contain times and are compared byte
        // for byte.
        const auto fixed = std::chrono::system_clock::now();
        Server().SetClock([fixed] { return fixed; });
        routes::SetArenaSeed(Server(), 5);
        // Player 13 has a plvl and player 12, from the base set-up, has none, so the friends list
        // is tested both with and without that field.
        routes::SetPlayerTable(Server(), 13, "user_data", std::string(R"({"lvl":41,"plvl":6,"pad":"x"})"), 1);
        const std::string now = FormatIsoUtc(Server().Now());
        // A friendship is two rows, one for each direction, so 11 with 12 and 11 with 13 need
        // four.
        for (const auto& [user, other] : {std::pair{11, 12}, std::pair{11, 13}, std::pair{12, 11}, std::pair{13, 11}})
            Server().Db().Execute("INSERT INTO user_friends (user_id, friend_id, accepted, asked_by, updated_at) "
                                  "VALUES (?1, ?2, 1, 11, ?3)",
                {std::int64_t(user), std::int64_t(other), now});
    }
    // Returns the text unparsed, since parsing would hide differences in spacing or number form.
    std::string Body(const std::string& path, const std::string& query = {})
    {
        HttpRequestInfo info
            = HttpRequestInfo::Get(UrlOf(path) + "?ssid=" + engine::net::PercentEncode(alice.Session) + query);
        info.Headers = {{"Authorization", "Bearer " + alice.Token}};
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        EXPECT_EQ(request->ResponseCode(), 200) << path << ": " << request->Body();
        return request->Body();
    }
    // The tests rely on these positions: 0 is the opponent list, 1 the ranking, 2 the friends and
    // 3 the build of player 12. The requests run in this order.
    std::vector<std::string> Answers()
    {
        return {Body("v2/user/arena/opponentV2"), Body("v2/user/arena/leaderboards"), Body("v2/user/friends"),
            Body("v2/user/arena/opponentV5/12")};
    }
    // TearDown stops the server before the fixture's members are destroyed, so the folder outlasts
    // the server that uses it.
    engine::TemporaryFolder dataDir;
};

TEST_F(PlayerSummaryTest, OtherPlayersAnswersNeverParseTheirTables)
{
    const std::vector<std::string> before = Answers();
    const ordered_json list = ordered_json::parse(before[0]);
    ASSERT_EQ(list["data"].size(), 3u) << before[0];
    const ordered_json friends = ordered_json::parse(before[2]);
    ASSERT_EQ(friends.size(), 2u) << before[2];
    EXPECT_EQ(friends[0]["friend_lvl"], 33);
    EXPECT_FALSE(friends[0].contains("friend_plvl"));
    EXPECT_EQ(friends[1]["friend_lvl"], 41);
    EXPECT_EQ(friends[1]["friend_plvl"], 6);

    // Written straight to the database and not through SetPlayerTable, so no save takes place that
    // would renew the summaries. There is no WHERE: the rows of all players are overwritten.
    Server().Db().Execute("UPDATE player_tables SET data = ?1", {std::string(1024 * 1024, '[')});
    const auto started = std::chrono::steady_clock::now();
    routes::SetArenaSeed(Server(), 5);
    const std::vector<std::string> after = Answers();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "answer " << i;
    // Only the length is compared, since a redraw may list the same three players in another
    // order.
    EXPECT_EQ(Body("v2/user/arena/opponentV2", "&refresh=1").size(), before[0].size()) << "a new draw reads them too";
}

// The build read from the summary keeps the answer's bytes as the client
// reads them: key order, spellings and the items in inventory order.
TEST_F(PlayerSummaryTest, AnOpponentsBuildKeepsItsExactForm)
{
    const std::string season = FormatIsoUtc(routes::ArenaSeasonEnd(Server().Now()));
    const std::string now = FormatIsoUtc(Server().Now());
    // The items keep their stored fields, so 7 has an ilvl and 9 does not. 7 comes first because
    // EquippedItems stands before inv0. Skin and pet appear twice, inside the loadout and beside
    // it.
    EXPECT_EQ(Body("v2/user/arena/opponentV5/12"),
        R"({"id":12,"user_id":12,"rating":1120,"place":4,"lvl":33,"seasonEndTime":")" + season
            + R"(","updated_at":")" + now
            + R"(","items":{},"loadout_len":2,"defender_loadout":{"ln":"defence","ei":{"Body":7,"Stock":9},)"
              R"("ac":[1,2],"skin":3,"pet":2,"skin_data":{"SkinId":3}},"skin":3,"pet":2,"skindata":{"SkinId":3},)"
              R"("item_len":2,"all_items":[{"uid":7,"ilvl":20},{"uid":9}]})");
    // Player 15 has no user_data, which gives level 1. The single empty loadout still counts in
    // loadout_len, while the skin, pet and defender_loadout keys are left out altogether.
    EXPECT_EQ(Body("v2/user/arena/opponentV5/15"),
        R"({"id":15,"user_id":15,"rating":1150,"place":1,"lvl":1,"seasonEndTime":")" + season
            + R"(","updated_at":")" + now + R"(","items":{},"loadout_len":1,"item_len":0,"all_items":[]})")
        << "no defence loadout";
}

// A data folder of an earlier server (no summaries, the arena tables
// without their later columns) loads: the summaries are filled when the
// server starts, the columns added in place.
TEST_F(PlayerSummaryTest, AnEarlierServersDataFolderIsMigratedInPlace)
{
    // Has to be read before the summaries are dropped, as it is the measure for the answers after
    // the restart.
    const std::vector<std::string> before = Answers();
    Server().Db().ExecuteScript("DROP TABLE player_summary;"
                                "ALTER TABLE arena_opponents DROP COLUMN started;"
                                "ALTER TABLE arena_battle DROP COLUMN ticket_version;");
    // The new server starts with its own clock and seed, so both are set again below.
    RestartServer();
    const auto fixed = Server().Now();
    Server().SetClock([fixed] { return fixed; });
    alice = SignIn(11);
    routes::SetArenaSeed(Server(), 5);
    const std::vector<std::string> after = Answers();
    ASSERT_EQ(after.size(), before.size());
    // Starts at 1: the opponent list is not compared with the earlier one but checked below, by
    // starting a battle from it.
    for (std::size_t i = 1; i < before.size(); ++i) {
        // The clock moved with the restart: compare without the times.
        const auto withoutTimes = [](std::string text) {
            ordered_json tree = ordered_json::parse(text);
            // Erasing a key that is not there does nothing, so one function serves all three kinds
            // of answer.
            const auto strip = [](ordered_json& row) {
                row.erase("updated_at");
                row.erase("seasonEndTime");
                row.erase("last_online_time");
            };
            // The ranking and the friends are arrays of rows, the build is a single object.
            if (tree.is_array())
                for (auto& row : tree) strip(row);
            else
                strip(tree);
            return tree;
        };
        // ordered_json compares objects with their key order, so a changed order fails here as
        // well.
        EXPECT_EQ(withoutTimes(after[i]), withoutTimes(before[i])) << "answer " << i;
    }
    const std::vector<int> listed = Ids(ordered_json::parse(after[0]));
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(Call(alice, "POST", "v2/user/arena/start/" + std::to_string(listed[0])).first, 200);
}

// A server with rivals lists them to the first player of a new data folder,
// with builds that can be fought; restarting over the folder seeds nothing
// more, and nobody can sign in to a rival. The first rival has a line in
// the global chat channel.
class ArenaRivalsTest : public testing::DevServerFixture {
protected:
    DevServerOptions Options() const override
    {
        DevServerOptions options;
        options.DataDir = dataDir.path().string();
        options.ArenaRivals = true;
        return options;
    }
    ordered_json Get(const SessionTicket& who, const std::string& path)
    {
        HttpRequestInfo info = HttpRequestInfo::Get(UrlOf(path) + "?ssid=" + engine::net::PercentEncode(who.Session));
        info.Headers = {{"Authorization", "Bearer " + who.Token}};
        auto request = client.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        EXPECT_EQ(request->ResponseCode(), 200) << path << ": " << request->Body();
        return ordered_json::parse(request->Body(), nullptr, false);
    }
    // A COUNT query gives one row even for an empty table, so front() has something to return.
    std::int64_t Accounts() { return AsInt(Server().Db().Query("SELECT COUNT(*) FROM \"user\"").front()[0]); }

    engine::TemporaryFolder dataDir;
    HttpClient client;
};

TEST_F(ArenaRivalsTest, ANewServerListsItsRivalsOnceWithBuildsToFight)
{
    const std::vector<routes::ArenaRival>& rivals = routes::ArenaRivals();
    // Counted before anyone signs in, so only seeded accounts can be in the number.
    ASSERT_EQ(Accounts(), static_cast<std::int64_t>(rivals.size()));
    const SessionTicket player = SignIn(100);
    const ordered_json list = Get(player, "v2/user/arena/opponentV2");
    ASSERT_EQ(list["data"].size(), rivals.size()) << list.dump();
    std::set<std::string> names;
    for (const ordered_json& row : list["data"]) {
        // A row without a name adds an empty string and does not throw; the check by rival name
        // below then fails with a readable message.
        names.insert(row.value("name", std::string()));
        const int id = row["user_id"].get<int>();
        const ordered_json build = Get(player, "v2/user/arena/opponentV5/" + std::to_string(id));
        ASSERT_EQ(build["all_items"].size(), 1u) << build.dump();
        EXPECT_EQ(build["all_items"][0]["item_id"], 611);
        // The loadout refers to its item by uid, so the two must agree or the rival would fight
        // without it.
        EXPECT_EQ(build["defender_loadout"]["ei"]["Body"], build["all_items"][0]["uid"]) << "the loadout wears it";
        EXPECT_EQ(build["lvl"], 1);
    }
    for (const routes::ArenaRival& rival : rivals) {
        EXPECT_EQ(names.count(rival.Name), 1u) << rival.Name;
    }
    // One filled column in any account is enough to raise the count above 0.
    EXPECT_EQ(AsInt(Server().Db().Query("SELECT COUNT(*) FROM \"user\" WHERE guest_id IS NOT NULL OR google_id IS NOT NULL "
                                        "OR gc_id IS NOT NULL OR apple_id IS NOT NULL OR fb_id IS NOT NULL")
                        .front()[0]),
        0) << "no way to sign in to a rival";

    // The first rival's line in the global channel, as that player's own.
    const auto chatRows = [this] { return Server().Db().Query("SELECT channel, entry FROM hub_chat"); };
    ASSERT_EQ(chatRows().size(), 1u);
    EXPECT_EQ(AsText(chatRows()[0][0]), "client-chat");
    const ordered_json line = ordered_json::parse(AsText(chatRows()[0][1]));
    EXPECT_EQ(line["sender"], rivals.front().Name);
    EXPECT_EQ(line["chat_data"]["message"], routes::kRivalChatLine);
    EXPECT_EQ(line["chat_id"], 1) << "the id the channel gave it";

    // Options() asks for rivals again, so the second start meets a folder that already holds them.
    RestartServer();
    EXPECT_EQ(Accounts(), static_cast<std::int64_t>(rivals.size())) << "seeded once per data folder";
    // chatRows asks Server() anew at each call, so this reads from the restarted server.
    EXPECT_EQ(chatRows().size(), 1u) << "the line too";
    const ordered_json ranking = Get(SignIn(100), "v2/user/arena/leaderboards");
    // Player 100 has signed in but has no rating, so only the rivals are ranked.
    EXPECT_EQ(ranking.size(), rivals.size());
    EXPECT_EQ(ranking[0]["rating"], 1040) << "highest first";
}

TEST(ArenaSeasonEndTest, SaturdayNineInTheEveningUtc)
{
    using namespace std::chrono;
    const auto at = [](int y, unsigned m, unsigned d, int h, int min) {
        return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min);
    };
    // 26 December 2026 is a Saturday, so one minute before nine the end is still ahead on the same
    // day.
    EXPECT_EQ(routes::ArenaSeasonEnd(at(2026, 12, 26, 20, 59)), at(2026, 12, 26, 21, 0));
    // For the last three hours of Saturday the answer lies in the past; callers cannot assume a
    // later time.
    EXPECT_EQ(routes::ArenaSeasonEnd(at(2026, 12, 26, 23, 0)), at(2026, 12, 26, 21, 0)) << "until midnight";
    // From Sunday at midnight the next Saturday counts, here across the turn of the year.
    EXPECT_EQ(routes::ArenaSeasonEnd(at(2026, 12, 27, 0, 0)), at(2027, 1, 2, 21, 0));
    EXPECT_EQ(routes::ArenaSeasonEnd(at(2026, 12, 24, 8, 0)), at(2026, 12, 26, 21, 0));
}

}  // namespace
}  // namespace devserver
