// The player roads of `valdrenn --play` in the running client, on the
// built-in design data against the dev server: each road is played through
// the screens after sign-in and the start of play, and the test reads what
// the server holds afterwards. Also the road list's bad input, and the
// embedded dev server's state kept in the user folder from run to run.
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/settings/GameProgressionSettings.h"
#include "client/ClientRun.h"
#include "client/roads/Roads.h"
#include "combat/records/UnitAttributeType.h"
#include "devserver/routes/AccountRoutes.h"
#include "devserver/routes/ArenaRivals.h"
#include "devserver/routes/ProfileRoutes.h"
#include "devserver/routes/MailboxRoutes.h"
#include "devserver/routes/PlayerNames.h"
#include "devserver/routes/UserArenaRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/Database.h"
#include "devserver/testing/DevServerFixture.h"
#include "items/Currency.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TestKit.h"
#include "platform/services/SignInProviders.h"
#include "platform/system/DateTime.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "items/ui/CraftRows.h"
#include "items/Blueprint.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/shop/SkinData.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include "client/tests/RoadLogChecks.h"
#include "client/tests/RoadTestFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

class PlayRoadTest : public RoadTestFixture {
protected:
    // As the servers players reach: the arena has its rivals.
    devserver::DevServerOptions Options() const override
    {
        devserver::DevServerOptions options;
        options.ArenaRivals = true;
        return options;
    }
};

TEST(RoadList, NamesAreCheckedBeforeAnythingRuns)
{
    struct Case {
        const char* text;
        std::vector<std::string> roads;
        const char* error;  // a part of the one-line error; "" when accepted
    };
    const std::vector<Case> cases = {
        {"stage:1-1", {"stage:1-1"}, ""},
        {"retry,levelup,advert", {"retry", "levelup", "advert"}, ""},
        {"repeat,news,link", {"repeat", "news", "link"}, ""},
        {"daily", {"daily"}, ""},
        {"leaderboard,leaderboards", {"leaderboard", "leaderboards"}, ""},
        {"worldmap", {"worldmap"}, ""},
        {"events", {"events"}, ""},
        {"arena,mailbox", {"arena", "mailbox"}, ""},
        {"chat,profile", {"chat", "profile"}, ""},
        {"tutorials", {"tutorials"}, ""},
        {"all", {"all"}, ""},
        {"stage:1-2,all", {"stage:1-2", "all"}, ""},
        {"bogus", {}, "unknown road \"bogus\""},
        {"retry,", {}, "an empty road name"},
        {"stage:1", {}, "bad stage road \"stage:1\""},
        {"stage:0-1", {}, "bad stage road"},
        {"stage:a-b", {}, "bad stage road"},
        {"Retry", {}, "unknown road"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> roads;
        const std::string error = ParseRoadList(c.text, roads);
        if (std::string(c.error).empty()) {
            EXPECT_EQ(error, "") << c.text;
            EXPECT_EQ(roads, c.roads) << c.text;
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        }
    }
    const std::vector<std::string> help = RoadHelp();
    for (const char* name : {"stage:REGION-NODE", "retry", "levelup", "advert", "repeat", "news", "link", "daily",
             "leaderboard", "leaderboards", "worldmap", "events", "arena", "mailbox", "chat", "profile", "tutorials", "all"}) {
        EXPECT_TRUE(std::any_of(help.begin(), help.end(), [name](const std::string& line) { return line.starts_with(name); }))
            << name;
    }
}

TEST_F(PlayRoadTest, ANodeTheDesignDataDoesNotHaveStopsTheRunBeforeSignIn)
{
    const ClientResult result = Play("stage:1-1,stage:9-9");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.badInput, "no stage 9-9 in the design data");
    EXPECT_EQ(result.SummaryLine(), "valdrenn: no stage 9-9 in the design data");
    EXPECT_FALSE(result.report.signedIn);
    EXPECT_EQ(Server().RequestCount("login_platform"), 0) << "no account was made";
    EXPECT_TRUE(result.roads.empty()) << "nothing played";
}

TEST_F(PlayRoadTest, TheStageRoadWinsTheFirstStoryStageThroughTheStageSelectScreen)
{
    const ClientResult result = Play("stage:1-1");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "stage:1-1");
    ASSERT_NE(road, nullptr);
    EXPECT_NE(road->clause.find("stage 1-1 victory"), std::string::npos) << road->clause;
    EXPECT_NE(result.SummaryLine().find("; stage:1-1: stage 1-1 victory"), std::string::npos) << result.SummaryLine();
    const Json user = ServerUser(result.report.userId);
    EXPECT_EQ(user.value("CurrentStageLevel", -1), 2) << user.dump();
    EXPECT_GE(user.value("Gold", 0), 100) << "the stage's completion reward";
    EXPECT_GT(user.value("xp", 0), 0);
}

// The first two defeats are the start of play's battles, taken over: the
// direct intro's, then the one the intro chain's last step entered. The third
// stage road enters the stage as a player does: the hub's battle button, the
// stage-select tiles, the node and the fight button.
TEST_F(PlayRoadTest, ALaterStageRoadEntersThroughTheStageSelectScreen)
{
    ClientOptions options;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.timeoutSeconds = 120.0;
    options.roads = {"stage:1-1", "stage:1-1", "stage:1-1"};
    options.roadOptions.defeat = true;
    const ClientResult result = RunClient(options);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    ASSERT_EQ(result.roads.size(), 3u);
    for (std::size_t i : {0u, 1u}) {
        EXPECT_NE(result.roads[i].clause.find("taken over from the start of play"), std::string::npos)
            << result.roads[i].clause;
    }
    // The fight button showed the entry cost, and the defeat kept it paid.
    EXPECT_NE(result.roads[2].clause.find("stage 1-1 defeat: -20 gold, +0 xp, stage level 1 -> 1; back at the hub"),
        std::string::npos) << result.roads[2].clause;
    EXPECT_NE(result.roads[2].clause.find("; entered for 20"), std::string::npos) << result.roads[2].clause;
    EXPECT_EQ(result.roads[2].clause.find("taken over"), std::string::npos) << result.roads[2].clause;
    const Json user = ServerUser(result.report.userId);
    EXPECT_EQ(user.value("CurrentStageLevel", -1), 1) << user.dump();
    EXPECT_EQ(nlohmann::json(user.value("anas", Json::object())), nlohmann::json::parse(R"({"d":{"2":3},"v":{}})"))
        << "three defeats saved at the stage's level: " << user.dump();
}

TEST_F(PlayRoadTest, TheRetryRoadLosesRetriesFromTheGameOverScreenAndWins)
{
    const ClientResult result = Play("retry");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "retry");
    ASSERT_NE(road, nullptr);
    EXPECT_NE(road->clause.find("lost, retried from the game-over screen, then victory"), std::string::npos) << road->clause;
    const Json user = ServerUser(result.report.userId);
    EXPECT_EQ(user.value("CurrentStageLevel", -1), 2) << "the retried stage was won: " << user.dump();
    EXPECT_GE(user.value("Gold", 0), 100);
    // A new story level clears the per-level victory and defeat counts the
    // surrender added.
    EXPECT_EQ(nlohmann::json(user.value("anas", Json::object())), nlohmann::json::parse(R"({"d":{},"v":{}})"))
        << user.dump();
}

TEST_F(PlayRoadTest, TheLevelUpRoadShowsTheLevelUpScreenAndTheLevelRewardsOverview)
{
    // Whether the loaded design data lets a hero level up and opens the
    // overview from the hub, read while it is loaded.
    const auto levelling = std::make_shared<bool>(false);
    ClientOptions options;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.timeoutSeconds = 120.0;
    options.roads = {"levelup"};
    options.afterLoad = [levelling]() -> engine::Routine {
        GameDataManager* data = GameDataManager::RuntimeInstance();
        const auto game = data != nullptr ? data->GameManager() : nullptr;
        *levelling = game && game->Game && game->Game->XPCurveLevel && game->Game->EnableLevelUpRewardsButton;
        co_return;
    };
    const ClientResult result = RunClient(options);
    EXPECT_TRUE(*levelling) << "the built-in design data has an experience curve and the level rewards button";
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "levelup");
    ASSERT_NE(road, nullptr);
    EXPECT_NE(road->clause.find("level rewards overview"), std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find("level-up screen \"Level "), std::string::npos) << "closed once drawn: " << road->clause;
    const Json user = ServerUser(result.report.userId);
    EXPECT_GE(user.value("lvl", 0), 2) << user.dump();
}

// An unpaced run is bounded in wall-clock time: the limit ends it, and the
// roads it did not reach count as not played.
TEST_F(PlayRoadTest, TheWallClockLimitEndsAnUnpacedRun)
{
    ClientOptions options;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.timeoutSeconds = 0.001;
    options.roads = {"retry"};
    const ClientResult result = RunClient(options);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.timedOut);
    EXPECT_NE(result.SummaryLine().find("stopped by the wall-clock limit"), std::string::npos) << result.SummaryLine();
    EXPECT_NE(result.SummaryLine().find("retry not played: the run ended before it"), std::string::npos) << result.SummaryLine();
}

TEST_F(PlayRoadTest, TheAdvertRoadWatchesAnAdvertAndGrantsItsReward)
{
    const ClientResult result = Play("advert");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "advert");
    ASSERT_NE(road, nullptr);
    EXPECT_NE(road->clause.find("\"Watch an advert\" watched through the ad stand-in"), std::string::npos) << road->clause;
    const Json user = ServerUser(result.report.userId);
    // The start of play's battle (100 gold and what its kills dropped), then
    // the advert offer's 500 gold.
    EXPECT_GE(user.value("Gold", 0), 600) << user.dump();
    EXPECT_EQ(user.value("adlim", Json::array()).size(), 1u) << "one advert counted against the daily limit: " << user.dump();
}

TEST_F(PlayRoadTest, TheNewsRoadShowsTheTextTheServerServes)
{
    const std::string news = "The ferry to Saltmarsh runs again at dawn.";
    devserver::routes::SetNews(Server(), "android", news);
    const ClientResult result = Play("news");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "news");
    ASSERT_NE(road, nullptr);
    EXPECT_NE(road->clause.find("the settings screen's news button showed \"" + news + "\""), std::string::npos)
        << road->clause;
    EXPECT_EQ(Server().RequestCount("v2/game/news"), 1) << "one showing, one request";
    const auto rows = Server().Db().Query("SELECT text FROM news WHERE platform = ?1", {std::string("android")});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(devserver::AsText(rows.front()[0]), news) << "the server's text is what the screen showed";
    EXPECT_EQ(ServerUser(result.report.userId).value("CurrentStageLevel", -1), 2) << "the start of play's battle, nothing more";
}

TEST_F(PlayRoadTest, TheLinkRoadLinksAProviderToTheGuestsAccount)
{
    engine::services::GameServicesSignIn::Reset();
    const ClientResult result = Play("link");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "link");
    ASSERT_NE(road, nullptr);
    const std::string subject = fmt::format("valdrenn-dev-google-{}", result.report.userId);
    EXPECT_NE(road->clause.find("Google linked with the development credentials of \"" + subject + "\""),
        std::string::npos) << road->clause;
    const auto rows = Server().Db().Query("SELECT guest_id, google_id, fb_id FROM \"user\" WHERE id = ?1",
        {static_cast<std::int64_t>(result.report.userId)});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(devserver::AsText(rows.front()[0]).empty()) << "still the device's guest";
    EXPECT_EQ(devserver::AsText(rows.front()[1]), subject) << "the provider account linked to the guest's";
    EXPECT_EQ(devserver::AsText(rows.front()[2]), "") << "one provider linked";
    EXPECT_EQ(Server().RequestCount("v2/user/link_account"), 1);
    engine::services::GameServicesSignIn::Reset();
}

TEST_F(PlayRoadTest, TheRepeatRoadRunsThreeBattlesOfANodeFromTheAutomaticRepeatScreen)
{
    const ClientResult result = Play("repeat");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "repeat");
    ASSERT_NE(road, nullptr);
    EXPECT_NE(road->clause.find("3 battles (counter 1/10, 2/10, 3/10), stopped after completion"), std::string::npos)
        << road->clause;
    EXPECT_NE(road->clause.find("automatic-battle button"), std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find("stage 1-3 repeated"), std::string::npos) << "the first node that is not a story stage";
    const Json user = ServerUser(result.report.userId);
    EXPECT_EQ(user.value("CurrentStageLevel", -1), 5) << "the repeated node's level won: " << user.dump();
    // The first victory raised the stage level, which clears the per-level
    // counts; the two after it are counted at that level.
    EXPECT_EQ(nlohmann::json(user.value("anas", Json::object())), nlohmann::json::parse(R"({"d":{},"v":{"5":2}})"))
        << "three battles won, none lost: " << user.dump();
    EXPECT_GE(user.value("lvl", 0), 2) << user.dump();
}

// The daily road on the built-in data: today's login box claimed by the grid
// the hub's arrival shows, and the daily quests screen opened from the hub's
// button with today's set (the drawn quests and the complete-all quest),
// every row completed by playing stages and claimed. The server's daily
// table holds the set, the claims and today's login; the rewards reached
// the user record.
TEST_F(PlayRoadTest, TheDailyRoadClaimsTheLoginBoxAndEveryDailyQuest)
{
    const std::shared_ptr<QuestManagerData> design = LoadBuiltInGameData<QuestManagerData>();
    ASSERT_NE(design, nullptr);
    ASSERT_NE(design->CompleteAllMissionQuest, nullptr);
    ASSERT_FALSE(design->DailyLoginRewards.empty());
    const auto setSize = static_cast<std::size_t>(design->GenerateQuestCount) + 1;
    ASSERT_EQ(design->ClaimRewards.size(), setSize) << "a reward for every row of the set";

    engine::LogCapture log;
    const ClientResult result = Play("daily");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "daily");
    ASSERT_NE(road, nullptr);
    EXPECT_NE(road->clause.find(fmt::format("daily quests screen from the hub's button: {} rows", setSize)),
        std::string::npos) << "the screen shows the drawn quests and the complete-all quest: " << road->clause;
    EXPECT_NE(road->clause.find("login grid \"Daily Login Bonus\" (" + std::to_string(design->DailyLoginRewards.size())
                  + " days) cleared Day 1"), std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find("reward screen \"Daily 1 Reward\""), std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find(fmt::format("{}/{} rows claimed, the complete-all reward among them", setSize, setSize)),
        std::string::npos) << road->clause;
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_FALSE(ErrorLine(message))
            << "error logged: " << message.message;
    }

    const Json daily = ServerTable(result.report.userId, "user_quest_data");
    ASSERT_TRUE(daily.contains("ent")) << daily.dump();
    const Json& entries = daily.at("ent");
    ASSERT_EQ(entries.size(), setSize) << daily.dump();
    std::set<std::int32_t> drawn;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) drawn.insert(entries[i].value("qi", -1));
    EXPECT_EQ(drawn.size(), setSize - 1) << "different quests: " << daily.dump();
    EXPECT_EQ(entries.back().value("qi", 0), -2) << "the complete-all quest last";
    for (const Json& entry : entries) EXPECT_TRUE(entry.value("cl", false)) << "claimed: " << entry.dump();
    EXPECT_EQ(entries.back().value("pr", 0), design->GenerateQuestCount) << "advanced by each claim";
    ASSERT_TRUE(daily.contains("dlt")) << daily.dump();
    EXPECT_EQ(daily.at("dlt").size(), 1u) << "today's login registered once: " << daily.dump();

    // The complete-all row's coins and the first login day's gold reached
    // the server; a new player starts without mutated coins.
    const Json user = ServerUser(result.report.userId);
    const auto* coins = dynamic_cast<const Currency*>(design->ClaimRewards.back().get());
    ASSERT_NE(coins, nullptr);
    EXPECT_GE(user.value("MutatedCoin", 0), coins->Value) << user.dump();
}

// The world map on the built-in data: reached from the stage-select
// screen's entry, the Outskirts event badge from the hub's answer, the
// region's node entered from its stage window (the intro chain entered the
// won first story stage again, which opened the next chapter, whose story
// stage the window shows), and the
// event node's stage won from its event stage window. The server holds the
// event progress of this player only, and the stage's record.
TEST_F(PlayRoadTest, TheWorldMapRoadWinsAStageAndTheRunningEventsStageFromTheMap)
{
    engine::LogCapture log;
    const ClientResult result = Play("worldmap");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "worldmap");
    ASSERT_NE(road, nullptr);
    for (const char* shown : {"stage-select screen's World Map entry", "Outskirts (1 event)", "Saltmarsh Docks (locked)",
             "1-5 Event", "stage 1-2 entered from its stage window: victory",
             "event \"The Drowned Bell\" stage 1-5 (level 3) entered from its event stage window: victory, event points 0 -> 10"}) {
        EXPECT_NE(road->clause.find(shown), std::string::npos) << shown << " in " << road->clause;
    }
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_NE(message.type, engine::LogType::Error) << message.message;
    }

    const std::int64_t userId = result.report.userId;
    const auto rows = Server().Db().Query(
        "SELECT user_id, event_instance_id, data FROM hub_worldmap_event_progress");
    ASSERT_EQ(rows.size(), 1u) << "one player's progress of one instance";
    EXPECT_EQ(devserver::AsInt(rows[0][0]), userId);
    EXPECT_EQ(devserver::AsInt(rows[0][1]) / 100000, 1) << "an instance of the built-in event";
    EXPECT_EQ(nlohmann::json::parse(devserver::AsText(rows[0][2])),
        nlohmann::json::parse(R"([{"node_id":5,"node_progress":1,"target_node_progress":1},
                                  {"node_id":5,"node_progress":0,"target_node_progress":2},
                                  {"node_id":5,"node_progress":0,"target_node_progress":1}])"))
        << "the first event node completed by the won event stage";
    const Json user = ServerUser(userId);
    EXPECT_EQ(user.value("CurrentChapter", -1), 1) << "the won first story stage entered again: " << user.dump();
    // Stage 1-2 won; the event stage raises no story level, and the stage
    // the next chapter's equipment tutorial would enter is not taken.
    EXPECT_EQ(user.value("CurrentStageLevel", -1), 3) << user.dump();
    EXPECT_EQ(user.value("evp", -1), 10) << "the Normal difficulty's event points: " << user.dump();
}

// A ranked fight against the lowest-rated rival of the fresh server: the
// server holds the ended battle, both ratings moved by one step, the history
// row, the ticket spent and saved, and the rewards the win granted.
TEST_F(PlayRoadTest, TheArenaRoadWinsARankedFightClaimsItsRewardsAndShowsTheHistory)
{
    const ClientResult result = Play("arena");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "arena");
    ASSERT_NE(road, nullptr);
    EXPECT_NE(road->clause.find("the stage-select screen's Arena entry opened the arena, 4 opponents listed"),
        std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find("in automatic mode: victory, rating 1020"), std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find("battle rewards claimed"), std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find("tickets 5 -> 4"), std::string::npos) << road->clause;
    const std::int64_t me = result.report.userId;
    EXPECT_EQ(devserver::routes::ArenaRating(Server(), me), devserver::routes::kArenaStartRating + devserver::routes::kArenaRatingStep);

    const auto fights = Server().Db().Query("SELECT attacker_id, defender_id, victory, attacker_rating_delta, "
                                            "defender_rating_delta FROM battle_arena_result");
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ(devserver::AsInt(fights[0][0]), me);
    EXPECT_EQ(devserver::AsInt(fights[0][2]), 1);
    EXPECT_EQ(devserver::AsInt(fights[0][3]), devserver::routes::kArenaRatingStep);
    EXPECT_EQ(devserver::AsInt(fights[0][4]), -devserver::routes::kArenaRatingStep);
    const std::int64_t rival = devserver::AsInt(fights[0][1]);
    const auto name = Server().Db().Query("SELECT name FROM player_names WHERE user_id = ?1", {rival});
    ASSERT_EQ(name.size(), 1u);
    const auto& rivals = devserver::routes::ArenaRivals();
    const auto fought = std::find_if(rivals.begin(), rivals.end(),
        [&](const devserver::routes::ArenaRival& r) { return devserver::AsText(name[0][0]) == r.Name; });
    ASSERT_NE(fought, rivals.end()) << "the opponent is one of the rivals";
    EXPECT_EQ(devserver::routes::ArenaRating(Server(), rival), fought->Rating - devserver::routes::kArenaRatingStep);
    EXPECT_NE(road->clause.find(std::string(fought->Name) + " (rating " + std::to_string(fought->Rating) + ")"),
        std::string::npos) << road->clause;
    EXPECT_EQ(devserver::AsInt(Server().Db().Query("SELECT COUNT(*) FROM arena_battle WHERE my_id = ?1 AND ended = 1",
                                   {me}).front()[0]),
        1);

    const Json user = ServerUser(me);
    EXPECT_EQ(user.value("ArenaTicket", -1), 4) << "one ticket spent and saved: " << user.dump();
    // The rating-reward tab has no button, so nothing of it is claimed.
    EXPECT_EQ(nlohmann::json(user.value("ace", Json::array())), nlohmann::json::array()) << user.dump();
    // The win's 12 points (at 1020) and its 6 hero tokens (the start of
    // play's battle paid some before).
    EXPECT_EQ(user.value("ArenaPoint", -1), 12) << user.dump();
    EXPECT_GE(user.value("h_xp", -1), 6) << user.dump();
}

// The starter mail the server sent the new account, taken through the
// mailbox: delivered on the server, gone from the saved mailbox, its two
// items in the saved inventory and its gold in the user record.
TEST_F(PlayRoadTest, TheMailboxRoadTakesTheStarterMailsItems)
{
    const ClientResult result = Play("mailbox");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "mailbox");
    ASSERT_NE(road, nullptr);
    const std::string title = devserver::routes::kStarterMailName;
    EXPECT_NE(road->clause.find("\"" + title + "\" (expires in"), std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find("its row gone, 0 mails left"), std::string::npos) << road->clause;
    const std::int64_t me = result.report.userId;

    const auto mails = Server().Db().Query("SELECT data, delivered FROM user_remote_mail WHERE user_id = ?1", {me});
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(devserver::AsInt(mails[0][1]), 1) << "the starter mail claimed";
    std::vector<std::int64_t> mailed;
    const Json starter = Json::parse(devserver::AsText(mails[0][0]));
    for (const Json& content : starter["c"]) {
        if (content["ct"] == 3) mailed.push_back(Json::parse(content["da"].get<std::string>())["uid"].get<std::int64_t>());
    }
    ASSERT_EQ(mailed.size(), 2u);

    const auto mailbox = devserver::routes::GetPlayerTable(Server(), me, "user_mailbox");
    ASSERT_TRUE(mailbox && mailbox->Data) << "the mailbox table was saved";
    EXPECT_EQ(Json::parse(*mailbox->Data).value("entries", Json::array()).size(), 0u) << *mailbox->Data;

    const auto inventory = devserver::routes::GetPlayerTable(Server(), me, "user_inventory");
    ASSERT_TRUE(inventory && inventory->Data);
    std::vector<std::int64_t> held;
    const Json bag = Json::parse(*inventory->Data);
    for (const auto& [key, group] : bag.items()) {
        if (!key.starts_with("inv") || !group.is_array()) continue;
        for (const Json& item : group) {
            if (item.value("item_id", 0) == devserver::routes::kStarterMailItemId) held.push_back(item.value("uid", std::int64_t{-1}));
        }
    }
    std::sort(held.begin(), held.end());
    std::sort(mailed.begin(), mailed.end());
    // Besides any sidearm the start of play took off.
    EXPECT_TRUE(std::includes(held.begin(), held.end(), mailed.begin(), mailed.end()))
        << "the mail's two bodies in the bag: " << *inventory->Data;
    EXPECT_GE(ServerUser(me).value("Gold", 0), 100 + devserver::routes::kStarterMailGold)
        << "the start of play's 100 and the mail's gold";
}

// The chat on a fresh server: the history shows the first rival's line, the
// player's typed line comes back from the hub, and a tap on its sender's
// name opens the options. The hub's channel holds the rival's line and the
// player's, under the name the server gives the account.
TEST_F(PlayRoadTest, TheChatRoadSendsALineTheHubKeepsAndTapsItsSendersName)
{
    engine::LogCapture log;
    const ClientResult result = Play("chat");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "chat");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->Ok()) << road->Clause();
    EXPECT_NE(road->clause.find("\"Global Chat\" with 1 line of history"), std::string::npos) << road->clause;
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_NE(message.type, engine::LogType::Error) << message.message;
    }

    const std::string me = devserver::routes::PlayerName(Server().Db(), result.report.userId);
    const auto rows = Server().Db().Query("SELECT channel, entry FROM hub_chat ORDER BY chat_id");
    ASSERT_EQ(rows.size(), 2u) << "the rival's line and the player's";
    const Json rival = Json::parse(devserver::AsText(rows[0][1]));
    EXPECT_EQ(rival.value("sender", ""), devserver::routes::ArenaRivals().front().Name);
    EXPECT_EQ(devserver::AsText(rows[1][0]), "client-chat") << "the global channel";
    const Json mine = Json::parse(devserver::AsText(rows[1][1]));
    EXPECT_EQ(mine.value("sender", ""), me) << mine.dump();
    const std::string typed = mine["chat_data"].value("message", "");
    EXPECT_TRUE(typed.starts_with("Heading for the Saltmarsh docks")) << mine.dump();
    EXPECT_NE(road->clause.find("back from the hub as \"" + me + ": " + typed + "\""), std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find("the name \"" + me + "\" opened the options \"" + me + "\" (SHOW_PROFILE"),
        std::string::npos) << road->clause;
}

// Another player's profile from their line: the rival's name in the chat
// opens the profile the server builds for that account, asked for once.
TEST_F(PlayRoadTest, TheProfileRoadOpensTheRivalsProfileFromItsChatLine)
{
    engine::LogCapture log;
    const ClientResult result = Play("profile");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "profile");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->Ok()) << road->Clause();
    const devserver::routes::ArenaRival& rival = devserver::routes::ArenaRivals().front();
    EXPECT_NE(road->clause.find(fmt::format("\"{}: {}\"", rival.Name, devserver::routes::kRivalChatLine)),
        std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find(fmt::format("the profile of {} (level {},", rival.Name, rival.Level)), std::string::npos)
        << road->clause;
    EXPECT_NE(road->clause.find("arena rank 5"), std::string::npos) << "the lowest rated of four rivals and the player: "
                                                                      << road->clause;
    EXPECT_EQ(Server().RequestCount(devserver::routes::kProfileInfoPath), 1) << "one profile asked for";
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_NE(message.type, engine::LogType::Error) << message.message;
    }
    EXPECT_EQ(devserver::AsInt(Server().Db().Query("SELECT COUNT(*) FROM hub_chat").front()[0]), 1)
        << "the road only read the chat";
}

// What the crafting screen lists from the built-in data once the client has
// booted: the blueprints every player owns, each with its cost, and with
// the show-all switch on every blueprint of the design data.
TEST_F(PlayRoadTest, TheCraftingScreenListsTheBuiltInBlueprints)
{
    const std::shared_ptr<CraftManagerData> design = LoadBuiltInGameData<CraftManagerData>();
    ASSERT_NE(design, nullptr);
    ASSERT_GE(design->DefaultBlueprints.size(), 1u);
    struct Listed {
        std::vector<std::string> owned;
        std::size_t all = 0;
        std::size_t costs = 0;
        bool opened = false;
    };
    const auto listed = std::make_shared<Listed>();
    ClientOptions options;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.timeoutSeconds = kRoadSeconds;
    options.afterLoad = [listed]() -> engine::Routine {
        CraftMenu::Open();
        for (int frame = 0; frame < 600 && (CraftMenu::Current() == nullptr || !CraftMenu::Current()->IsOpen()); ++frame) {
            co_yield engine::WaitForNextFrame{};
        }
        CraftMenu* craft = CraftMenu::Current();
        if (craft == nullptr || !craft->IsOpen()) co_return;
        listed->opened = true;
        for (const auto& row : craft->BlueprintEntries()) {
            if (row && row->Blueprint() && row->HasBlueprintOwned()) listed->owned.push_back(row->Blueprint()->ToString());
        }
        if (!craft->BlueprintEntries().empty() && craft->BlueprintEntries().front()) {
            craft->SetActiveBlueprint(craft->BlueprintEntries().front().get());
            listed->costs = craft->CostEntries().size();
        }
        if (craft->ShowAllToggle) craft->ShowAllToggle->SetIsOn(!craft->ShowAllToggle->isOn());
        craft->ShowAllToggled(true);
        listed->all = craft->BlueprintEntries().size();
        craft->Hide();
    };
    engine::LogCapture log;
    const ClientResult result = RunClient(options);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    ASSERT_TRUE(listed->opened) << "the crafting screen opened";
    EXPECT_EQ(listed->owned.size(), design->DefaultBlueprints.size()) << fmt::format("{}", fmt::join(listed->owned, ", "));
    for (const std::string& name : listed->owned) EXPECT_EQ(name.find("null"), std::string::npos) << name << ": its template is there";
    EXPECT_GE(listed->costs, 1u) << "the first blueprint shows its cost";
    EXPECT_EQ(listed->all, design->AllBlueprints().size()) << "show-all lists every blueprint";
    for (const engine::LogMessage& message : log.messages()) EXPECT_NE(message.type, engine::LogType::Error) << message.message;
}

// The inventory road on a new player's bag (the built-in starting
// inventory): one item worn, one stored, withdrawn and powered up, one
// sold, the worn gear saved as a loadout and loaded back after a swap, the
// gear optimizer run, and an owned blueprint crafted, no error logged; the
// server's inventory table holds the result of every step.
TEST_F(PlayRoadTest, TheInventoryRoadPlaysEachInventoryScreenAndTheServerHoldsTheResult)
{
    const std::shared_ptr<GameManagerData> game = LoadBuiltInGameData<GameManagerData>();
    ASSERT_NE(game, nullptr);
    ASSERT_GE(game->Game->DefaultInventory.size(), 3u) << "the starting inventory the road works on";
    std::multiset<std::int32_t> starting;
    for (const auto& item : game->Game->DefaultInventory) starting.insert(item->ItemId);

    engine::LogCapture log;
    const ClientResult result = Play("inventory");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "inventory");
    ASSERT_NE(road, nullptr);
    for (const char* part : {"wore ", " to storage and back", "sold ", "power-up level 0 -> 1", "loaded \"",
             "the gear optimizer: \"Do you want to optimize your gear", "reforged ", "re-perked ", "\"Re-perk slot 1 (",
             "made the artifact ", "crafted Blueprint("}) {
        EXPECT_NE(road->clause.find(part), std::string::npos) << part << " in " << road->clause;
    }
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_NE(message.type, engine::LogType::Error) << message.message;
        if (!QuitCancellation(message)) {
            EXPECT_NE(message.type, engine::LogType::Exception) << message.message;
        }
    }

    // The uid of the item each step names ("... (uid N, level L)").
    const auto uidAfter = [&road](const std::string& step) {
        const std::size_t at = road->clause.find(step);
        const std::size_t uid = at == std::string::npos ? at : road->clause.find("(uid ", at);
        return uid == std::string::npos ? -1 : std::stoi(road->clause.substr(uid + 5));
    };
    const std::size_t back = road->clause.find(" to storage and back");
    const std::size_t storedAt = back == std::string::npos ? back : road->clause.rfind("(uid ", back);
    const int wornUid = uidAfter("wore "), soldUid = uidAfter("sold "), craftedUid = uidAfter("listed blueprints: ");
    const int storedUid = storedAt == std::string::npos ? -1 : std::stoi(road->clause.substr(storedAt + 5));
    ASSERT_GT(wornUid, 0) << road->clause;
    ASSERT_GT(soldUid, 0) << road->clause;
    ASSERT_GT(craftedUid, 0) << road->clause;

    const Json bag = ServerTable(result.report.userId, "user_inventory");
    ASSERT_TRUE(bag.contains("EquippedItems")) << bag.dump();
    const Json worn = bag["EquippedItems"].value("Body", Json());
    ASSERT_TRUE(worn.is_object()) << bag.dump();
    const std::size_t optimizer = road->clause.find("the gear optimizer: ");
    ASSERT_NE(optimizer, std::string::npos) << road->clause;
    const std::size_t arrow = road->clause.find(" -> ", road->clause.find("(body uid ", optimizer));
    ASSERT_NE(arrow, std::string::npos) << road->clause;
    EXPECT_EQ(worn.value("uid", 0), std::stoi(road->clause.substr(arrow + 4))) << "what the optimizer wore: " << worn.dump();
    ASSERT_TRUE(bag.value("cl", Json::array()).is_array() && !bag["cl"].empty()) << bag.dump();
    EXPECT_EQ(bag["cl"][0].value("ei", Json::object()).value("Body", 0), wornUid) << "the saved loadout: " << bag["cl"][0].dump();
    EXPECT_TRUE(starting.count(worn.value("item_id", 0)) > 0) << "a starting item: " << worn.dump();
    // Owned items by uid (bag and worn), and what storage holds.
    std::map<int, Json> owned{{worn.value("uid", 0), worn}};
    std::set<int> held;
    std::vector<Json> stored;
    for (const auto& [key, group] : bag.items()) {
        if (!group.is_array()) continue;
        for (const Json& item : group) {
            if (key.starts_with("sto")) stored.push_back(item);
            if (!key.starts_with("inv")) continue;
            held.insert(item.value("uid", 0));
            owned[item.value("uid", 0)] = item;
        }
    }
    EXPECT_TRUE(stored.empty()) << "the stored item was withdrawn again: " << bag.dump();
    ASSERT_EQ(owned.count(storedUid), 1u) << "the withdrawn item (uid " << storedUid << ") owned: " << bag.dump();
    EXPECT_EQ(owned[storedUid].value("pu_ilvl", -1), 1) << "the withdrawn item powered up once: " << bag.dump();
    EXPECT_EQ(owned.count(soldUid), 0u) << "the sold item (uid " << soldUid << ") gone: " << bag.dump();
    EXPECT_EQ(held.count(worn.value("uid", 0)), 0u) << "the worn item is not in the bag: " << bag.dump();
    EXPECT_EQ(held.count(craftedUid), 1u) << "the crafted item in the bag: " << bag.dump();
    EXPECT_NE(owned[craftedUid].value("bli", 0), 0) << "linked to its blueprint: " << bag.dump();

    // The upgraded item (bag or worn): reforged once with the new side kept
    // (sub stats where the starting bag has none), re-perked once to the
    // perk the road chose, carrying the artifact it made.
    const int upgradedUid = uidAfter("reforged ");
    ASSERT_GT(upgradedUid, 0) << road->clause;
    ASSERT_EQ(owned.count(upgradedUid), 1u) << "the upgraded item (uid " << upgradedUid << ") owned: " << bag.dump();
    const Json& upgraded = owned[upgradedUid];
    EXPECT_GE(upgraded.value("pu_ilvl", 0), 5) << "powered up to its first perk slot: " << upgraded.dump();
    EXPECT_EQ(upgraded.value("aref", 0), 1) << upgraded.dump();
    EXPECT_FALSE(upgraded.value("ss", Json::array()).empty()) << "the reforge rolled sub stats: " << upgraded.dump();
    for (const auto& item : game->Game->DefaultInventory) EXPECT_TRUE(item->SubStats.empty()) << "the starting bag's sub stats";
    EXPECT_EQ(upgraded.value("arep", 0), 1) << upgraded.dump();
    EXPECT_EQ(upgraded.value("repind", -1), 0) << "the re-perked slot fixed: " << upgraded.dump();
    EXPECT_NE(road->clause.find("later re-perks of this item change this slot only"), std::string::npos)
        << "the question is the design data's localized text: " << road->clause;
    const std::size_t reperked = road->clause.find(" -> ", road->clause.find("(perk ", road->clause.find("re-perked ")));
    ASSERT_NE(reperked, std::string::npos) << road->clause;
    const std::size_t perkId = road->clause.find("(perk id ", reperked);
    ASSERT_NE(perkId, std::string::npos) << road->clause;
    const Json perks = upgraded.value("ip", Json::array());
    ASSERT_FALSE(perks.empty()) << upgraded.dump();
    EXPECT_EQ(perks[0].value("Key", 0), std::stoi(road->clause.substr(perkId + 9))) << "the chosen perk: " << upgraded.dump();
    const std::size_t artifactAt = road->clause.find("(artifact id ");
    ASSERT_NE(artifactAt, std::string::npos) << road->clause;
    EXPECT_EQ(upgraded.value("ali", 0), std::stoi(road->clause.substr(artifactAt + 13))) << upgraded.dump();
    EXPECT_EQ(upgraded.value("aaa", 0), 1) << "one application: " << upgraded.dump();
    EXPECT_NE(upgraded.value("ali", 0), 0) << upgraded.dump();
    // The artifact tab listed every enabled artifact of the built-in data
    // (they fit any item type).
    const std::shared_ptr<DimensionManagerData> dimensions = LoadBuiltInGameData<DimensionManagerData>();
    ASSERT_NE(dimensions, nullptr);
    const auto& artifacts = dimensions->GetAllArtifacts();
    const auto enabled = std::count_if(artifacts.begin(), artifacts.end(), [](const auto& a) { return a && !a->IsDisabled; });
    EXPECT_GT(enabled, 0);
    EXPECT_NE(road->clause.find(fmt::format(" of {} listed (artifact id", enabled)), std::string::npos) << road->clause;
}

// The looks road after the summon road, whatever its chests drew: an owned
// skin is worn and a pet chosen. Then with every skin owned (the rest bought
// from the shop's daily skin offers, held by the server), the road previews
// another owned skin and still equips one.
TEST_F(PlayRoadTest, TheLooksRoadAfterTheSummonRoadEquipsAnOwnedSkinEvenWhenEverySkinIsOwned)
{
    const std::shared_ptr<ShopUIData> shop = LoadBuiltInGameData<ShopUIData>();
    ASSERT_NE(shop, nullptr);
    Json everySkin = Json::array();
    for (const std::shared_ptr<SkinData>& skin : shop->SkinObjects) {
        if (skin) everySkin.push_back(skin->SkinIndex);
    }
    ASSERT_GE(everySkin.size(), 2u);
    const auto worn = [](const Json& user) {
        const Json skins = user.value("pur_sk", Json::array());
        return std::find(skins.begin(), skins.end(), user.value("csk", -1)) != skins.end();
    };

    engine::LogCapture log;
    const ClientResult first = Play("summon,looks");
    ASSERT_TRUE(first.ok) << first.SummaryLine();
    const RoadOutcome* looks = Road(first, "looks");
    ASSERT_NE(looks, nullptr);
    ASSERT_TRUE(looks->Ok()) << looks->Clause();
    Json user = ServerUser(first.report.userId);
    EXPECT_TRUE(worn(user)) << "an owned skin is worn: " << user.dump();
    const bool allDrawn = user.value("pur_sk", Json::array()).size() >= everySkin.size();
    EXPECT_NE(looks->clause.find(allDrawn ? "(owned, as every skin is, select button on)" : "(not owned, select button off)"),
        std::string::npos) << looks->clause;

    const auto row = devserver::routes::GetPlayerTable(Server(), first.report.userId, "user_data");
    ASSERT_TRUE(row.has_value());
    user["pur_sk"] = everySkin;
    devserver::routes::SetPlayerTable(Server(), first.report.userId, "user_data", user.dump(), row->Version + 1);
    PlayerSaveData::DestroyInstance();
    RequestChangelog::CachedChangelogs().clear();
    const ClientResult second = Play("looks");
    ASSERT_TRUE(second.ok) << second.SummaryLine();
    EXPECT_EQ(second.report.userId, first.report.userId) << "the same account";
    looks = Road(second, "looks");
    ASSERT_NE(looks, nullptr);
    ASSERT_TRUE(looks->Ok()) << looks->Clause();
    EXPECT_NE(looks->clause.find("(owned, as every skin is, select button on)"), std::string::npos) << looks->clause;
    const Json after = ServerUser(second.report.userId);
    EXPECT_TRUE(worn(after)) << "an owned skin is worn: " << after.dump();
    EXPECT_NE(after.value("csk", -1), user.value("csk", -1)) << "another owned skin than the one worn: " << after.dump();
    EXPECT_EQ(after.value("pur_sk", Json::array()).size(), everySkin.size()) << after.dump();
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_NE(message.type, engine::LogType::Error) << message.message;
    }
}

// The contract road on the built-in data: the board from the hub's
// contract button, a contract taken in a free slot and played to complete,
// every complete contract claimed, then an exchange tile bought with the
// tokens. The server's user record holds the slots (the claimed one counting
// down, nothing held in it), the completion counted, the exchange's purchase
// keyed by its product and period, and what is left of the tokens.
TEST_F(PlayRoadTest, TheContractRoadClaimsAContractAndBuysInTheExchange)
{
    const std::shared_ptr<QuestManagerData> design = LoadBuiltInGameData<QuestManagerData>();
    ASSERT_NE(design, nullptr);
    ASSERT_GT(design->BountySlots, 0);
    ASSERT_TRUE(design->ContractShopTabs.has_value());
    const std::int64_t before = engine::DateTime::UtcNow().Ticks();

    engine::LogCapture log;
    const ClientResult result = Play("contracts");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "contracts");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->Ok()) << road->Clause();
    EXPECT_NE(road->clause.find("board tabs Contracts, Writ, Exchange"), std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find(fmt::format("; {} slot rows; ", design->BountySlots)), std::string::npos)
        << "a row per contract slot of the design data: " << road->clause;
    EXPECT_NE(road->clause.find("-> \"Contract\", then \"Next Contract "), std::string::npos)
        << "the claimed slot counts down to its next contract: " << road->clause;
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_FALSE(ErrorLine(message))
            << "error logged: " << message.message;
    }

    const Json user = ServerUser(result.report.userId);
    ASSERT_TRUE(user.contains("bdata")) << user.dump();
    const Json& slots = user.at("bdata");
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(design->BountySlots)) << user.dump();
    int cooling = 0;
    for (const Json& slot : slots) {
        if (slot.at("be").value("qi", 0) == -1 && slot.value("et", std::int64_t{0}) > before) ++cooling;
    }
    EXPECT_GE(cooling, 1) << "a claimed slot is empty until its cooldown ends: " << slots.dump();
    EXPECT_GE(user.value("st_bc", 0), 1) << user.dump();
    bool keyed = false;
    for (const Json& key : user.value("sp", Json::array())) {
        keyed = keyed || key.get<std::string>().starts_with("CSP_");
    }
    EXPECT_TRUE(keyed) << "the exchange's purchase is booked under its product and period: " << user.dump();
    ASSERT_NE(road->clause.find("contract tokens "), std::string::npos) << road->clause;
    EXPECT_TRUE(road->clause.ends_with(fmt::format("-> {}", user.value("ct", -1))))
        << "the server holds the tokens left after the purchase: " << road->clause << " / " << user.dump();
    EXPECT_GE(user.value("ct", -1), 0) << user.dump();
}

// The pass road alone on a fresh folder: no tier reached, so a contract is
// worked first; then the writ from the board's pass button, a free tier
// claimed, the golden track bought through the store stand-in and a golden
// tier claimed. The server holds the season, the unlock, the points and both
// claimed tiers, and the store product's coins.
TEST_F(PlayRoadTest, ThePassRoadClaimsAReachedTierAndBuysTheGoldenTrack)
{
    const std::shared_ptr<QuestManagerData> design = LoadBuiltInGameData<QuestManagerData>();
    ASSERT_NE(design, nullptr);
    ASSERT_FALSE(design->PassSeasons.empty());
    ASSERT_NE(design->SlayerPassShopProduct, nullptr);
    ASSERT_TRUE(design->SlayerPassShopProduct->ProductId.has_value());

    engine::LogCapture log;
    const ClientResult result = Play("pass");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "pass");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->Ok()) << road->Clause();
    EXPECT_NE(road->clause.find("no tier reached at first"), std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find("claimed free tier 1 "), std::string::npos) << road->clause;
    EXPECT_NE(road->clause.find("golden tier 1 "), std::string::npos) << road->clause;
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_FALSE(ErrorLine(message))
            << "error logged: " << message.message;
    }

    const Json user = ServerUser(result.report.userId);
    EXPECT_EQ(user.value("sps", 0), design->PassSeasons.front()->Season) << user.dump();
    EXPECT_TRUE(user.value("spu", false)) << "the golden track bought: " << user.dump();
    EXPECT_GE(user.value("spp", 0), design->RequiredPassPointsPerReward) << "the contract's points: " << user.dump();
    EXPECT_EQ(user.value("spcfr", Json::array()), Json::array({1})) << user.dump();
    EXPECT_EQ(user.value("spcgr", Json::array()), Json::array({1})) << user.dump();
    EXPECT_GE(user.value("MutatedCoin", 0), 150) << "the store product's coins: " << user.dump();
}

// The dimension road on the built-in data: the compass screen from the
// stage-select screen's Dimensions tile, an unstable summon paid with the
// energy of the first claim, the info panel read, the dimension won and the
// dimension leaderboard shown. The server holds the spent energy, the won
// dimension consumed from the dimension table and its row on the board.
TEST_F(PlayRoadTest, TheDimensionRoadSummonsEntersAndWinsADimension)
{
    engine::LogCapture log;
    const ClientResult result = Play("dimension");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "dimension");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->failure.empty()) << road->failure;
    for (const char* shown : {"the Dimensions tile opened the compass screen", "the unstable summon took 20 of 60",
             "modifier", "entered and victory", "the leaderboard shows Valdrenn"}) {
        EXPECT_NE(road->clause.find(shown), std::string::npos) << shown << " in " << road->clause;
    }
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_NE(message.type, engine::LogType::Error) << message.message;
    }
    const std::int64_t me = result.report.userId;
    const Json dimension = ServerTable(me, "user_dimension");
    ASSERT_TRUE(dimension.contains("ad")) << dimension.dump();
    EXPECT_EQ(dimension["ad"].value("lvl", -1), 0) << "the won dimension's last try used: " << dimension.dump();
    EXPECT_GT(dimension.value("lct", std::int64_t{0}), 0) << "the energy claim stamped: " << dimension.dump();
    const auto board = Server().Db().Query("SELECT lvl, rar, dd FROM hub_dimension_board WHERE user_id = ?1", {me});
    ASSERT_EQ(board.size(), 1u) << "the won dimension on the board";
    EXPECT_GE(devserver::AsInt(board[0][0]), 1);
    const Json won = Json::parse(devserver::AsText(board[0][2]));
    EXPECT_NE(won["dsi"].value("id", 0), 0) << "a built-in dimension stage: " << won.dump();
    EXPECT_EQ(devserver::AsInt(board[0][1]), won.value("rar", -1));
    // The built-in set 303 rewards 5 unstable energy on completion.
    std::int64_t energyRewards = 0;
    for (const Json& set : won["param"]) energyRewards += set.value("id", 0) == 303 ? 5 : 0;
    EXPECT_EQ(ServerUser(me).value("unse", -1), 40 + energyRewards)
        << "the first claim's 60 less the summon's 20, and the won dimension's energy: " << won.dump();
}

// After the dungeon road (a player a chapter further on) the game shows the
// compass screen again once the dimension is won; the road reads the
// leaderboard there and goes on to the hub.
TEST_F(PlayRoadTest, TheDimensionRoadAfterTheDungeonRoadReadsTheBoardWhereverTheGameReturns)
{
    const ClientResult result = Play("dungeon,dimension");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "dimension");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->failure.empty()) << road->failure;
    EXPECT_NE(road->clause.find("the leaderboard shows Valdrenn"), std::string::npos) << road->clause;
    EXPECT_EQ(road->clause.find("did not close"), std::string::npos) << road->clause;
    const auto board = Server().Db().Query("SELECT lvl FROM hub_dimension_board WHERE user_id = ?1", {result.report.userId});
    EXPECT_EQ(board.size(), 1u) << "the won dimension on the board";
}

// The hunters road on the built-in data: both hunters' screens from their
// nodes on the compass screen's map, dimensions won until they paid for
// Victor's cheapest offer and cheapest first-level upgrade, then both
// bought. The server holds the antimatter left, the spent total counted
// into Victor's reputation and his raised upgrade level.
TEST_F(PlayRoadTest, TheHuntersRoadEarnsAntimatterAndBuysAnOfferAndAnUpgradeFromVictor)
{
    engine::LogCapture log;
    const ClientResult result = Play("hunters");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "hunters");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->failure.empty()) << road->failure;
    for (const char* shown : {"Victor's node showed Victor", "q511-90mn's node showed q511-90mn", "antimatter; ",
             "on \"Supplies\" for 8", "on \"Level 1\" for 10"}) {
        EXPECT_NE(road->clause.find(shown), std::string::npos) << shown << " in " << road->clause;
    }
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_NE(message.type, engine::LogType::Error) << message.message;
    }
    // "... antimatter 22 -> 12" ends the clause: what the client holds last.
    const std::size_t arrow = road->clause.rfind("-> ");
    ASSERT_NE(arrow, std::string::npos) << road->clause;
    const int left = std::stoi(road->clause.substr(arrow + 3));
    const std::int64_t me = result.report.userId;
    EXPECT_EQ(ServerUser(me).value("am", -1), left) << ServerUser(me).dump();
    const Json dimension = ServerTable(me, "user_dimension");
    ASSERT_TRUE(dimension.contains("h_vic")) << dimension.dump();
    const Json& victor = dimension["h_vic"];
    EXPECT_EQ(victor.value("TotalSpentAntiMatter", -1), 18) << "the offer's 8 and the upgrade's 10: " << victor.dump();
    const int raised = victor.value("uemu", 0) + victor.value("ueru", 0) + victor.value("uedu", 0) + victor.value("ueminru", 0);
    EXPECT_EQ(raised, 1) << "one first-level upgrade: " << victor.dump();
    if (dimension.contains("h_q51")) {
        EXPECT_EQ(dimension["h_q51"].value("TotalSpentAntiMatter", 0), 0) << dimension.dump();
    }
}

// The awaken road on the built-in data: Victor's skin button opens the hero
// upgrade screen on the equipped skin, dimensions are won until the kills
// unlock its awaken button, the skin is awakened to the first colour and a
// star attempt paid with hero tokens. The server holds the skin record's
// colour, the kills that unlocked it and the tokens the attempt left.
TEST_F(PlayRoadTest, TheAwakenRoadAwakensTheEquippedSkinFromVictorsSkinButton)
{
    engine::LogCapture log;
    const ClientResult result = Play("awaken");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "awaken");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->failure.empty()) << road->failure;
    // The worn skin: the starter skin the intro chain's summon handed over.
    EXPECT_NE(road->clause.find(" awakened to Red"), std::string::npos) << road->clause;
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_NE(message.type, engine::LogType::Error) << message.message;
    }
    const Json user = ServerUser(result.report.userId);
    EXPECT_GE(user.value("st_zk", 0), 10) << "the lowest awaken kill count: " << user.dump();
    const std::int32_t equipped = user.value("csk", -1);
    ASSERT_TRUE(user.contains("sk_data")) << user.dump();
    int awakened = 0;
    for (const Json& skin : user["sk_data"]) {
        if (skin.value("s_id", -1) == equipped) {
            EXPECT_EQ(skin.value("s_attr", 0), static_cast<int>(UnitAttributeType::Red)) << skin.dump();
            ++awakened;
        } else {
            EXPECT_EQ(skin.value("s_attr", 0), static_cast<int>(UnitAttributeType::Neutral)) << "only the equipped skin: " << skin.dump();
        }
    }
    EXPECT_EQ(awakened, 1) << user.dump();
    // "... hero tokens (20 -> 10) ...": the star attempt's price left the server's tokens.
    const std::size_t attempt = road->clause.find("a star attempt for ");
    ASSERT_NE(attempt, std::string::npos) << road->clause;
    const std::size_t arrow = road->clause.find("-> ", attempt);
    ASSERT_NE(arrow, std::string::npos) << road->clause;
    EXPECT_EQ(user.value("h_xp", -1), std::stoi(road->clause.substr(arrow + 3))) << user.dump();
}

// Every road of "all" on a fresh folder: the stage roads in the order the
// player reaches the nodes (the second chapter opened by entering the won
// first stage again, the regions opened by the stage levels won), then the
// named roads, with no error logged but the hub model's aim mixer without
// clips.
TEST_F(PlayRoadTest, AllRoadsPlayEveryNodeInTheOrderAPlayerReachesThem)
{
    const std::shared_ptr<LevelManagerData> design = LoadBuiltInGameData<LevelManagerData>();
    ASSERT_NE(design, nullptr);
    std::vector<std::string> expected;
    std::int32_t topLevel = 0;
    for (const auto& [region, data] : design->RegionData) {
        ASSERT_NE(data, nullptr);
        for (const std::shared_ptr<QuestNodeData>& node : data->QuestNodeDatas.value_or(std::vector<std::shared_ptr<QuestNodeData>>{})) {
            expected.push_back(fmt::format("stage:{}-{}", region, node->QuestNodeIdentifier));
            topLevel = std::max(topLevel, node->Level);
        }
    }
    std::sort(expected.begin(), expected.end());
    for (const char* named : {"retry", "levelup", "advert", "repeat", "news", "link", "skills", "talents", "daily",
             "leaderboard", "leaderboards", "worldmap", "arena", "mailbox", "chat", "profile", "summon", "shop", "looks"}) {
        expected.emplace_back(named);
    }

    engine::LogCapture log;
    const ClientResult result = Play("all");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    std::vector<std::string> played;
    for (const RoadOutcome& road : result.roads) played.push_back(road.name);
    EXPECT_EQ(played, expected);
    const std::string line = result.SummaryLine();
    for (const RoadOutcome& road : result.roads) {
        EXPECT_TRUE(road.Ok()) << road.Clause();
        EXPECT_NE(line.find("; " + road.Clause()), std::string::npos) << "one clause per road: " << road.name;
    }
    // The intro chain's last step entered the won stage 1-1 again, which
    // opened the next chapter before stage 1-2's road began.
    EXPECT_EQ(result.roads[1].clause.find("the next chapter opened by entering the won stage"), std::string::npos)
        << result.roads[1].clause;
    EXPECT_NE(result.roads[1].clause.find("stage 1-2 victory"), std::string::npos) << result.roads[1].clause;

    int errors = 0;
    for (const engine::LogMessage& message : log.messages()) {
        const bool error = ErrorLine(message);
        if (!error) continue;
        ++errors;
        ADD_FAILURE() << "error logged: " << message.message;
    }
    EXPECT_EQ(errors, 0);

    const Json user = ServerUser(result.report.userId);
    EXPECT_EQ(user.value("CurrentStageLevel", -1), topLevel) << "every node won: " << user.dump();
    EXPECT_EQ(user.value("CurrentChapter", -1), 1) << user.dump();
    EXPECT_GE(user.value("Gold", 0), 500) << "the advert's gold besides the stages': " << user.dump();
    EXPECT_GE(user.value("lvl", 0), 3) << user.dump();
    EXPECT_EQ(user.value("adlim", Json::array()).size(), 1u) << user.dump();
    const auto account = Server().Db().Query("SELECT google_id FROM \"user\" WHERE id = ?1",
        {static_cast<std::int64_t>(result.report.userId)});
    ASSERT_EQ(account.size(), 1u);
    EXPECT_EQ(devserver::AsText(account.front()[0]), fmt::format("valdrenn-dev-google-{}", result.report.userId))
        << "the link road's provider account";
    EXPECT_EQ(devserver::AsInt(Server().Db().Query("SELECT MIN(delivered) FROM user_remote_mail WHERE user_id = ?1",
                                   {static_cast<std::int64_t>(result.report.userId)}).front()[0]),
        1) << "the mailbox road took the starter mail";
    const std::string me = devserver::routes::PlayerName(Server().Db(), result.report.userId);
    EXPECT_EQ(devserver::AsInt(Server().Db().Query("SELECT COUNT(*) FROM hub_chat WHERE json_extract(entry, '$.sender') = ?1",
                                   {me}).front()[0]),
        1) << "the chat road's line";
    EXPECT_GE(Server().RequestCount(devserver::routes::kProfileInfoPath), 1) << "the profile road's profile";
    EXPECT_EQ(devserver::AsInt(Server().Db().Query("SELECT COUNT(*) FROM battle_arena_result WHERE attacker_id = ?1 AND "
                                                   "victory = 1", {static_cast<std::int64_t>(result.report.userId)})
                                   .front()[0]),
        1) << "the arena road's won fight";
}

// The embedded dev server keeps its state in the user folder: the second run
// finds the account with the stage level the first run reached.
TEST(EmbeddedServerState, TwoRunsKeepTheStageLevel)
{
    engine::TemporaryFolder userDir;
    PlayerSaveData::DestroyInstance();
    ClientOptions options;
    options.userDir = userDir.path().string();
    options.timeoutSeconds = 120.0;
    options.stage.play = true;
    const ClientResult first = RunClient(options);
    ASSERT_TRUE(first.ok) << first.SummaryLine();
    EXPECT_EQ(first.stage.stageLevelAfter, 2);
    EXPECT_TRUE(std::filesystem::exists(userDir.path() / "devserver")) << "the server's folder beside the device store";

    const auto level = std::make_shared<std::int32_t>(-1);
    ClientOptions again;
    again.userDir = userDir.path().string();
    again.frames = 200000;
    again.afterLoad = [level]() -> engine::Routine {
        if (const auto user = PlayerSaveData::Instance().UserRecord()) *level = user->CurrentStageLevel;
        co_return;
    };
    const ClientResult second = RunClient(again);
    ASSERT_TRUE(second.ok) << second.SummaryLine();
    EXPECT_EQ(second.report.userId, first.report.userId) << "the same account";
    EXPECT_EQ(*level, 2) << "the stage level the first run reached";
    engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
    PlayerSaveData::DestroyInstance();
}

}  // namespace
}  // namespace Valdrenn::testing
