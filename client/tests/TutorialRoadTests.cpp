// The help screen's tutorials road in the running client, on the built-in
// design data against the dev server: the inventory's help screen starts the
// equip, upgrade and sell tutorials, the player follows each one's
// highlighted controls and finishes the power-up and the sale; the test reads
// the completion records and the inventory the server holds afterwards.
#include "client/ClientRun.h"
#include "client/roads/Roads.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"

#include <gmock/gmock.h>
#include "client/tests/RoadLogChecks.h"
#include "client/tests/RoadTestFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

class TutorialRoadTest : public RoadTestFixture {};

// The number after `marker` that follows `step` in the clause; -1 without.
int NumberAfter(const std::string& clause, const std::string& step, const std::string& marker)
{
    // The marker is searched only from the step onward, so the same marker earlier in the clause
    // is passed over. With step " sold " and marker "(uid ", the text "wore A (uid 7), sold B (uid
    // 9)" gives 9, not 7.
    const std::size_t at = clause.find(step);
    const std::size_t number = at == std::string::npos ? at : clause.find(marker, at);
    // stoi stops at the first character after the digits, but throws when no number follows the
    // marker; -1 covers only a missing step or marker.
    return number == std::string::npos ? -1 : std::stoi(clause.substr(number + marker.size()));
}

TEST_F(TutorialRoadTest, TheHelpScreensTutorialsLeadTheNewPlayerToEquipUpgradeAndSellAndTheServerKeepsIt)
{
    engine::LogCapture log;
    const ClientResult result = Play("tutorials");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    ASSERT_EQ(result.roads.size(), 1u);
    const RoadOutcome& road = result.roads.front();
    ASSERT_TRUE(road.Ok()) << road.Clause();
    // Each part is searched from the start of the clause, so this loop proves presence, not order;
    // only the last part fixes the order of the three names.
    for (const char* part : {"EquipTutorial (", "EquipItemButton) wore ", "UpgradeTutorial (", "PowerUpItemButton) then",
             "SellTutorial (", "SellButton) then sold ", "completed: EquipTutorial, UpgradeTutorial, SellTutorial"}) {
        EXPECT_NE(road.clause.find(part), std::string::npos) << part << " in " << road.clause;
    }
    // An error entry fails the test in every case, while an exception entry is excused when
    // QuitCancellation accepts it.
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_NE(message.type, engine::LogType::Error) << message.message;
        if (!QuitCancellation(message)) {
            EXPECT_NE(message.type, engine::LogType::Exception) << message.message;
        }
    }
    const int wornUid = NumberAfter(road.clause, " wore ", "(uid ");
    const int upgradedUid = NumberAfter(road.clause, " powered ", "(uid ");
    // For "power-up level 0 -> 1" this reads 1, the level after the upgrade.
    const int levelAfter = NumberAfter(road.clause, "power-up level ", " -> ");
    const int soldUid = NumberAfter(road.clause, " sold ", "(uid ");
    // Zero is refused as well as -1, because the maps below file an item without a uid under key
    // 0.
    ASSERT_GT(wornUid, 0) << road.clause;
    ASSERT_GT(upgradedUid, 0) << road.clause;
    ASSERT_GT(levelAfter, 0) << road.clause;
    ASSERT_GT(soldUid, 0) << road.clause;

    const Json user = ServerTable(result.report.userId, "user_data");
    const Json done = user.value("tutorials", Json::array());
    for (const char* name : {"EquipTutorial", "UpgradeTutorial", "SellTutorial"}) {
        EXPECT_THAT(done, ::testing::Contains(name)) << user.dump();
    }

    const Json bag = ServerTable(result.report.userId, "user_inventory");
    // Worn items go into both maps, so the upgraded item is found whether it is worn or stored.
    std::map<int, Json> worn, owned;
    const Json equipped = bag.value("EquippedItems", Json::object());
    for (const auto& [slot, item] : equipped.items()) {
        // A slot without an item object is skipped, as value() throws on null.
        if (!item.is_object()) continue;
        worn[item.value("uid", 0)] = item;
        owned[item.value("uid", 0)] = item;
    }
    for (const auto& [key, group] : bag.items()) {
        if (!group.is_array() || !(key.starts_with("inv") || key.starts_with("sto"))) continue;
        for (const Json& item : group) owned[item.value("uid", 0)] = item;
    }
    EXPECT_EQ(worn.count(wornUid), 1u) << "the equipped item is worn: " << bag.dump();
    // This has to stop the test on failure: operator[] below would otherwise insert a null entry,
    // and value() on it would throw.
    ASSERT_EQ(owned.count(upgradedUid), 1u) << bag.dump();
    // The default -1 can't equal levelAfter, already known to be positive, so a missing level
    // fails.
    EXPECT_EQ(owned[upgradedUid].value("pu_ilvl", -1), levelAfter) << "the powered-up item: " << bag.dump();
    EXPECT_EQ(owned.count(soldUid), 0u) << "the sold item is gone: " << bag.dump();
}

}  // namespace
}  // namespace Valdrenn::testing
