// The game-event road in the running client, on the built-in design data
// against the dev server: the hub's events button, the tabs of the weekly
// and the monthly event, a stage won and the reached goals claimed; the test
// reads the game event and user tables the server holds afterwards, and what
// the screen shows when the player opens it once more.
#include "client/ClientRun.h"
#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "client/roads/RoadKit.h"
#include "client/roads/Roads.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "progression/ui/events/GameEventEntryPanel.h"
#include "progression/ui/events/GameEventUI.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/SmallControls.h"

#include "client/tests/RoadLogChecks.h"
#include "client/tests/RoadTestFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

class EventRoadTest : public RoadTestFixture {};

// What the game event screen shows when the player opens it again after
// the road.
struct ScreenSeen {
    bool opened = false;
    std::string openBefore;  // the screens over the hub when it was opened
    std::vector<std::string> tabs;
    std::string title;
    std::string total;
    std::vector<std::string> claimedGoals;  // the rows showing claimed
    std::size_t rows = 0;
};

engine::Routine OpenEventScreen(std::shared_ptr<ScreenSeen> seen)
{
    // The hub's arrival after the road may have led into a battle (a
    // tutorial's stage): the player plays it out and comes back first.
    if (StageBattleRunning()) {
        StageRunOptions running;
        running.play = true;
        const auto report = std::make_shared<StageRunReport>();
        engine::Routine battle = FinishRunningBattle(running, report);
        co_yield std::move(battle);
        engine::Routine hub = WaitForTheHub(20.0);
        co_yield std::move(hub);
    }
    seen->openBefore = (HubShown() ? "hub shown; " : "hub not shown; ") + OpenScreens();
    const auto budget = std::make_shared<RoadBudget>(600, 20.0);
    const auto met = std::make_shared<bool>(false);
    const auto screen = [] {
        UIManager* screens = UIManager::Instance();
        GameEventUI* shown = screens != nullptr ? screens->FindInstantiatedMenu<GameEventUI>() : nullptr;
        return ScreenOpen(shown) ? shown : nullptr;
    };
    engine::Routine open = WaitFor([screen] {
        if (screen() != nullptr) return true;
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->EventsButton.get());
        return false;
    }, budget, met);
    co_yield std::move(open);
    GameEventUI* shown = screen();
    seen->opened = shown != nullptr;
    if (shown == nullptr) co_return;
    for (const auto& tab : shown->TabEntries) {
        if (tab && tab->gameObject()->activeInHierarchy() && tab->ButtonText) seen->tabs.push_back(tab->ButtonText->text());
    }
    seen->title = shown->EventTitleText ? shown->EventTitleText->text() : std::string();
    seen->total = shown->EventGoalTotalText ? shown->EventGoalTotalText->text() : std::string();
    seen->rows = shown->Entries.size();
    for (const auto& row : shown->Entries) {
        if (row && row->ClaimedText && row->ClaimedText->activeInHierarchy()) {
            seen->claimedGoals.push_back(std::to_string(row->TargetGoal));
        }
    }
    Tap(shown->CloseButton.get());
}

const Json* EntryOf(const Json& table, bool weekly)
{
    const auto entries = table.find("gee");
    if (entries == table.end() || !entries->is_array()) return nullptr;
    for (const Json& entry : *entries) {
        const std::int32_t id = entry.at("ent").value("qi", 0);
        if (weekly ? (id >= 10000 && id < 20000) : id >= 20000) return &entry;
    }
    return nullptr;
}

bool Holds(const Json& list, std::int32_t value)
{
    return list.is_array() && std::find(list.begin(), list.end(), Json(value)) != list.end();
}

TEST_F(EventRoadTest, TheEventsRoadClaimsTheReachedGoalsOfTheWeeklyAndTheMonthlyEventAfterAStageWon)
{
    const auto seen = std::make_shared<ScreenSeen>();
    ClientOptions options;
    options.userDir = userDir.path().string();
    options.server = &Server();
    options.timeoutSeconds = 120.0;
    options.roads = {"events"};
    options.afterLoad = [seen] { return OpenEventScreen(seen); };
    engine::LogCapture log;
    const ClientResult result = RunClient(options);
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    ASSERT_EQ(result.roads.size(), 1u);
    const RoadOutcome& road = result.roads.front();
    EXPECT_NE(road.clause.find("the hub's events button showed 2 tabs: Hollow Cull ("), std::string::npos) << road.clause;
    EXPECT_NE(road.clause.find("Salvage Season (\"Gold salvaged this month: "), std::string::npos) << road.clause;
    EXPECT_NE(road.clause.find("Hollow Cull: goal 4: ReforgeToken x2"), std::string::npos) << road.clause;
    EXPECT_NE(road.clause.find("Salvage Season: goal 100: ReperkToken x2"), std::string::npos) << road.clause;
    for (const engine::LogMessage& message : log.messages()) {
        if (ErrorLine(message)) {
            ADD_FAILURE() << "error logged: " << message.message;
        }
    }

    // The server's game event table: one entry per running event, with the
    // progress the stages gave and the goals claimed, none beyond it.
    const Json events = ServerTable(result.report.userId, "user_game_event");
    ASSERT_EQ(events.value("gee", Json::array()).size(), 2u) << events.dump();
    const Json* weekly = EntryOf(events, true);
    const Json* monthly = EntryOf(events, false);
    ASSERT_NE(weekly, nullptr) << events.dump();
    ASSERT_NE(monthly, nullptr) << events.dump();
    const std::int32_t kills = weekly->at("ent").value("pr", 0);
    const std::int32_t gold = monthly->at("ent").value("pr", 0);
    EXPECT_GE(kills, 4) << events.dump();
    EXPECT_LE(kills, 40) << "the weekly daily limit: " << events.dump();
    EXPECT_EQ(weekly->value("cdl", -1), kills) << "all of it counted today";
    EXPECT_GE(gold, 100) << events.dump();
    EXPECT_TRUE(Holds(weekly->value("ce", Json::array()), 4)) << events.dump();
    EXPECT_TRUE(Holds(monthly->value("ce", Json::array()), 100)) << events.dump();
    for (const Json* entry : {weekly, monthly}) {
        for (const Json& goal : entry->value("ce", Json::array())) {
            EXPECT_LE(goal.get<std::int32_t>(), entry->at("ent").value("pr", 0)) << "claimed beyond the progress: " << events.dump();
        }
    }

    // The rewards of the two first goals reached the user table.
    const Json user = ServerTable(result.report.userId, "user_data");
    EXPECT_GE(user.value("rt", 0), 2) << "the weekly first goal's reforge tokens: " << user.dump();
    EXPECT_GE(user.value("rpt", 0), 2) << "the monthly first goal's reperk tokens: " << user.dump();

    // Opened again, the screen shows both tabs, on the event last selected
    // (the monthly one, whose claims the road made last), its first goal
    // claimed.
    ASSERT_TRUE(seen->opened) << "the hub's events button opened the screen again; before: " << seen->openBefore;
    EXPECT_EQ(seen->tabs, (std::vector<std::string>{"Hollow Cull", "Salvage Season"}));
    EXPECT_EQ(seen->title, "Salvage Season");
    EXPECT_EQ(seen->total, "Gold salvaged this month: " + std::to_string(gold) + "/6000");
    EXPECT_EQ(seen->rows, 4u) << "one row per goal";
    ASSERT_FALSE(seen->claimedGoals.empty());
    EXPECT_EQ(seen->claimedGoals.front(), "100");
}

}  // namespace
}  // namespace Valdrenn::testing
