// The leaderboard roads in the running client, on the built-in design data
// against the dev server. Three other guests sign in, save their progress
// and choose names as their clients do (one of them founds a squad and
// reports a squad mission) before the player's run, so every board holds
// rows besides the player's own; the tests compare what the hub's board and
// the leaderboard screen's tabs showed with what the server holds.
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "client/ClientRun.h"
#include "client/roads/Roads.h"
#include "devserver/routes/LeaderboardRoutes.h"
#include "devserver/routes/SocialRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/net/HttpClient.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include "client/tests/RoadTestFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using namespace std::chrono_literals;
using engine::net::HttpRequestInfo;
using Json = nlohmann::ordered_json;

struct OtherPlayer {
    const char* name;
    int level;
    int stageLevel;
};
// Each ranks above a new player on the story and hero boards; on the arena
// board all stand at the start rating, and an earlier account ranks first.
constexpr OtherPlayer kOthers[] = {{"Ashwin", 20, 9}, {"Brenna", 15, 6}, {"Corvin", 9, 4}};
constexpr const char* kSquadName = "Emberguard";
constexpr int kSquadMissions = 4;

class LeaderboardRoadTest : public RoadTestFixture {
protected:
    void SetUp() override
    {
        RoadTestFixture::SetUp();
        design = LoadBuiltInGameData<UIManagerData>();
        ASSERT_NE(design, nullptr);
    }
    Json Send(HttpRequestInfo info)
    {
        info.Options.Retries = 0;
        auto request = http.Send(std::move(info));
        EXPECT_TRUE(request->WaitFor(20s)) << "no answer";
        EXPECT_EQ(request->ResponseCode(), 200) << request->Url() << ": " << request->Body();
        return Json::parse(request->Body(), nullptr, false);
    }
    // A signed-in call of another player, as that player's client makes it.
    Json Post(const Json& ticket, const std::string& path, engine::net::QueryParams form)
    {
        form.emplace_back("ssid", ticket["session"].get<std::string>());
        HttpRequestInfo info = HttpRequestInfo::PostForm(UrlOf(path), form);
        info.Headers.emplace_back("Authorization", "Bearer " + ticket["token"].get<std::string>());
        return Send(std::move(info));
    }

    // The other players: each signs in as a guest of its own device, saves
    // its progress and chooses its name; the first founds a squad and
    // reports a squad mission.
    void OtherPlayersPlay()
    {
        bool first = true;
        for (const OtherPlayer& other : kOthers) {
            const Json ticket = Send(HttpRequestInfo::PostForm(UrlOf("login_platform"),
                {{"udid", fmt::format("leaderboard-guest-{}", other.name)}, {"login_type", "Guest"}, {"version", "10"}}));
            ASSERT_TRUE(ticket.is_object() && ticket.contains("session"));
            const std::string data = Json{{"lvl", other.level}, {"CurrentStageLevel", other.stageLevel}}.dump();
            Post(ticket, "v2/user/dataV2", {{"data", data}, {"hash", devserver::routes::TableDigest(data)}, {"version", "1"}});
            Post(ticket, "v2/user/name", {{"displayName", other.name}});
            if (first) {
                Post(ticket, "v2/user/squad/new", {{"cparam", Json{{"name", kSquadName}}.dump()}});
                Post(ticket, "v2/user/squad/update_progression",
                    {{"cparam", Json{{"progression", std::to_string(kSquadMissions)}, {"clear_time", "80.5"}}.dump()}});
                first = false;
            }
        }
    }

    // The player's rows on the boards kept from saves and the arena follow
    // the saved table and the start rating.
    void ExpectOwnRows(std::int64_t userId)
    {
        const Json user = ServerUser(userId);
        const auto score = [&](const char* kind) {
            const auto row = devserver::routes::BoardPlace(Server(), kind, userId);
            return row ? std::get<double>((*row)[3]) : -1.0;
        };
        EXPECT_EQ(score("stage"), user.value("CurrentStageLevel", -2)) << user.dump();
        EXPECT_EQ(score("level"), user.value("lvl", -2)) << user.dump();
        EXPECT_EQ(score("arena"), 1000.0) << "the start rating";
    }

    std::shared_ptr<UIManagerData> design;
    engine::net::HttpClient http;
};

TEST_F(LeaderboardRoadTest, TheHubBoardShowsTheServedTopThreeOfEveryBoard)
{
    ASSERT_TRUE(design->EnableLeaderboardsInHub) << "the built-in data shows the board";
    OtherPlayersPlay();
    const ClientResult result = Play("leaderboard");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "leaderboard");
    ASSERT_NE(road, nullptr);
    // The top three of each player board: one rotation shows each once.
    int boards = 0;
    for (const LeaderboardTabData& tab : design->LeaderboardKeyDatas) {
        const std::vector<devserver::Database::Row> top = devserver::routes::BoardTop(Server(), tab.TabId, 3);
        if (top.empty()) continue;
        ++boards;
        std::vector<std::string> lines;
        for (const devserver::Database::Row& row : top) {
            lines.push_back(fmt::format("#{}: {}", std::get<std::int64_t>(row[4]), std::get<std::string>(row[2])));
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"#1: Ashwin", "#2: Brenna", "#3: Corvin"})) << tab.TabId;
        EXPECT_NE(road->clause.find(fmt::format("\"{}\" {}", tab.LeaderboardTitleName, fmt::join(lines, ", "))),
            std::string::npos) << tab.TabId << ": " << road->clause;
    }
    EXPECT_EQ(boards, 3) << "the story, hero and arena boards; squads are not on the hub's board";
    EXPECT_NE(road->clause.find("the hub's board showed 3 boards in one rotation"), std::string::npos) << road->clause;
    ExpectOwnRows(result.report.userId);
}

TEST_F(LeaderboardRoadTest, EveryTabListsTheServersRowsWithTheOwnRowPinned)
{
    OtherPlayersPlay();
    const ClientResult result = Play("leaderboards");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "leaderboards");
    ASSERT_NE(road, nullptr);
    const std::int64_t me = result.report.userId;
    ExpectOwnRows(me);
    const std::string myName = devserver::routes::PlayerNameOf(Server(), me);
    std::vector<std::string> tabs;
    for (const LeaderboardTabData& tab : design->LeaderboardKeyDatas) {
        std::vector<std::string> rows;
        std::string own = "no own row";
        if (tab.TabId == "squad") {
            // The one squad, with its member's names and missions; the
            // player has no squad, so none is pinned.
            rows.push_back(fmt::format("#1 • {} {}", kOthers[0].name, kSquadMissions));
        } else {
            for (const devserver::Database::Row& row : devserver::routes::BoardTop(Server(), tab.TabId, 100)) {
                rows.push_back(fmt::format("#{} • {} {}", std::get<std::int64_t>(row[4]), std::get<std::string>(row[2]),
                    static_cast<std::int64_t>(std::get<double>(row[3]))));
            }
            EXPECT_EQ(rows.size(), 4u) << tab.TabId << ": the other players and the player";
            const auto mine = devserver::routes::BoardPlace(Server(), tab.TabId, me);
            ASSERT_TRUE(mine.has_value()) << tab.TabId;
            EXPECT_EQ(std::get<std::int64_t>((*mine)[4]), 4) << tab.TabId << ": below the other players";
            own = fmt::format("own row #4 • {} {}", myName, static_cast<std::int64_t>(std::get<double>((*mine)[3])));
        }
        // The first two rows' players as models; squad rows name no player.
        const int models = tab.TabId == "squad" ? 0 : 2;
        tabs.push_back(fmt::format("{}: {} row{} ({}), {}, {} model{}", tab.TabName, rows.size(), rows.size() == 1 ? "" : "s",
            fmt::join(rows, ", "), own, models, models == 1 ? "" : "s"));
    }
    // After the start of play's battle, which the road plays first.
    const std::string expected = fmt::format("the hub's leaderboards button opened {} tabs: {}",
        design->LeaderboardKeyDatas.size(), fmt::join(tabs, "; "));
    EXPECT_TRUE(road->clause.ends_with(expected)) << road->clause << "\nexpected to end with\n" << expected;
    EXPECT_EQ(Server().RequestCount("v2/game/leaderboard2"), static_cast<int>(design->LeaderboardKeyDatas.size()))
        << "one standings request per tab";
}

}  // namespace
}  // namespace Valdrenn::testing
