// The trial road in the running client, on the built-in design data against
// the dev server: today's trial from the stage-select screen's Trial tile,
// two levels chosen and survived, then stopped; the test reads the day's
// entry count and the rewards the server holds afterwards.
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "client/ClientRun.h"
#include "client/roads/Roads.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "dimensions/TrialData.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"

#include "client/tests/RoadTestFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <string>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

class TrialRoadTest : public RoadTestFixture {
protected:
    void SetUp() override
    {
        RoadTestFixture::SetUp();
        design = LoadBuiltInGameData<DimensionManagerData>();
        ASSERT_NE(design, nullptr);
    }
    // The least gold any weekday's trial adds for leaving its first level.
    std::int32_t FirstLevelGold() const
    {
        std::int32_t least = std::numeric_limits<std::int32_t>::max();
        for (const auto& [day, trial] : design->TrialDataByDayOfWeek) {
            std::int32_t gold = 0;
            if (const auto found = trial->TrialExtraRewards.find(0); found != trial->TrialExtraRewards.end())
                for (const auto& reward : found->second)
                    if (const auto* coins = dynamic_cast<const Gold*>(reward.get())) gold += coins->Value;
            least = std::min(least, gold);
        }
        return least;
    }

    std::shared_ptr<DimensionManagerData> design;
};

// A new player enters today's trial with a free entry, plays two chosen
// levels and stops: the stop is a victory, the run's rewards (at least the
// first level's extra gold) reach the server, and the server's dimension
// record counts one trial entry today. No error is logged.
TEST_F(TrialRoadTest, TwoLevelsChosenThenAStopCountTheEntryAndGrantTheRunsRewards)
{
    const std::int32_t extraGold = FirstLevelGold();
    ASSERT_GT(extraGold, 0) << "every weekday's first level adds gold";
    ASSERT_GE(design->TrialEntriesPerDay, 1) << "a free entry";

    engine::LogCapture log;
    const ClientResult result = Play("trial");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "trial");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->failure.empty()) << road->failure;
    for (const char* shown : {"the Trial tile opened the trial screen", "\"Enter Trial?\" answered and entered at stage level",
             "choice 1 for", "choice 2 for", "enemies, stopped before", ": victory (+"}) {
        EXPECT_NE(road->clause.find(shown), std::string::npos) << shown << " in " << road->clause;
    }
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_NE(message.type, engine::LogType::Error) << message.message;
    }

    const Json dimensions = ServerTable(result.report.userId, "user_dimension");
    EXPECT_EQ(dimensions.value("tct", -1), 1) << "one entry today: " << dimensions.dump();
    EXPECT_GT(dimensions.value("ttt", std::int64_t{0}), 0) << "the entry's day: " << dimensions.dump();

    // The horde came: the hero met enemies, at a stage level of at least 1.
    const std::size_t against = road->clause.find("played against ");
    ASSERT_NE(against, std::string::npos) << road->clause;
    EXPECT_GE(std::stoi(road->clause.substr(against + 15)), 1) << road->clause;
    const std::size_t level = road->clause.find("stage level ");
    ASSERT_NE(level, std::string::npos) << road->clause;
    EXPECT_GE(std::stoi(road->clause.substr(level + 12)), 1) << road->clause;

    const std::size_t plus = road->clause.rfind("(+");
    ASSERT_NE(plus, std::string::npos) << road->clause;
    const std::int32_t gained = std::stoi(road->clause.substr(plus + 2));
    EXPECT_GE(gained, extraGold) << "the first level's extra gold among the run's rewards: " << road->clause;
    const Json user = ServerTable(result.report.userId, "user_data");
    EXPECT_GE(user.value("Gold", 0), gained) << "the server holds the gold the run granted: " << user.dump();
}

}  // namespace
}  // namespace Valdrenn::testing
