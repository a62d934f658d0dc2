// The paragon road in the running client, on the built-in design data against
// the dev server: the shop's experience tome bought through the store
// stand-in takes a new hero past the highest level, and a paragon point is
// spent on the paragon screen; the test reads the user record the server
// holds afterwards.
#include "client/ClientRun.h"
#include "client/roads/Roads.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"

#include "client/tests/RoadLogChecks.h"
#include "client/tests/RoadTestFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

class ParagonRoadTest : public RoadTestFixture {};

TEST_F(ParagonRoadTest, TheExperienceTomeTakesTheHeroPastTheHighestLevelAndOneParagonPointIsSpentAndStored)
{
    engine::LogCapture log;
    const ClientResult result = Play("paragon");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    ASSERT_EQ(result.roads.size(), 1u);
    const RoadOutcome& road = result.roads.front();
    ASSERT_TRUE(road.Ok()) << road.Clause();
    for (const char* part : {"through the store stand-in: level ", " -> 60, paragon level 0 -> ", "one spent on \"",
             "the inventory's paragon button"}) {
        EXPECT_NE(road.clause.find(part), std::string::npos) << part << " in " << road.clause;
    }
    EXPECT_EQ(road.clause.find("the hub did not show again"), std::string::npos) << road.clause;
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_FALSE(ErrorLine(message)) << message.message;
    }

    const Json user = ServerUser(result.report.userId);
    EXPECT_EQ(user.value("lvl", -1), 60) << user.dump();
    const int paragonLevel = user.value("plvl", -1);
    EXPECT_GE(paragonLevel, 1) << user.dump();
    // One point on one attribute; the rest still free.
    const Json spent = user.value("par_att", Json::object());
    ASSERT_TRUE(spent.is_object()) << user.dump();
    int points = 0;
    for (const auto& [attribute, value] : spent.items()) {
        ASSERT_TRUE(value.is_number_integer()) << attribute << ": " << user.dump();
        points += value.get<int>();
    }
    EXPECT_EQ(points, 1) << user.dump();
    EXPECT_EQ(spent.size(), 1u) << user.dump();
    EXPECT_NE(road.clause.find(std::to_string(paragonLevel - 1) + " left"), std::string::npos) << road.clause;
    // The tome is a single purchase.
    EXPECT_NE(user.dump().find("veteran_tome"), std::string::npos) << "the limited purchase is counted: " << user.dump();
}

}  // namespace
}  // namespace Valdrenn::testing
