// The dungeon road in the running client, on the built-in design data against
// the dev server: the dungeon screen from the stage-select screen's Dungeons
// tile, its first floor entered, won and shown cleared; the test reads the
// clear record and the currencies the server holds afterwards.
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "client/ClientRun.h"
#include "client/roads/Roads.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "dimensions/DimensionRecords.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"

#include "client/tests/RoadTestFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

class DungeonRoadTest : public RoadTestFixture {
protected:
    void SetUp() override
    {
        RoadTestFixture::SetUp();
        design = LoadBuiltInGameData<DimensionManagerData>();
        ASSERT_NE(design, nullptr);
    }
    std::shared_ptr<DimensionManagerData> design;
};

// The first floor of the dungeon the screen selects first is entered for its
// gold, won, and shows cleared; the server holds the clear record of floor 1
// and the floor's fixed key, which opens the second floor.
TEST_F(DungeonRoadTest, TheFirstFloorIsEnteredWonAndRecordedAsCleared)
{
    const auto floors = design->Dungeons.find(design->DefaultSelectedDungeon);
    ASSERT_NE(floors, design->Dungeons.end());
    ASSERT_GE(floors->second.size(), 2u);
    const auto& first = floors->second.front();
    ASSERT_NE(first->EntryCost, nullptr);
    std::int32_t fixedKeys = 0;
    for (const auto& reward : first->FixedRewards) {
        if (auto* key = dynamic_cast<ForgottenLairKey*>(reward.get())) fixedKeys += key->GetValue();
    }
    ASSERT_GT(fixedKeys, 0) << "the first floor's fixed rewards hold the key of the next floor";

    engine::LogCapture log;
    const ClientResult result = Play("dungeon");
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    const RoadOutcome* road = Road(result, "dungeon");
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->failure.empty()) << road->failure;
    for (const std::string& shown : {std::string("the Dungeons tile opened the dungeon screen on The Sunken Vault"),
             "B1 (level " + std::to_string(first->Level) + ", cost " + std::to_string(first->EntryCost->GetValue()) + ")",
             "entered for " + std::to_string(first->EntryCost->GetValue()) + " gold and victory",
             std::string("B1 shows cleared and B2"), std::string(" open")}) {
        EXPECT_NE(road->clause.find(shown), std::string::npos) << shown << " in " << road->clause;
    }
    for (const engine::LogMessage& message : log.messages()) {
        EXPECT_NE(message.type, engine::LogType::Error) << message.message;
    }
    const Json user = ServerUser(result.report.userId);
    ASSERT_TRUE(user.contains("sc")) << user.dump();
    Json record;
    for (const Json& clear : user["sc"])
        if (clear.value("s", 0) == design->DefaultSelectedDungeon.DimensionStageId) record = clear;
    ASSERT_FALSE(record.is_null()) << "the dungeon's clear record: " << user.dump();
    EXPECT_EQ(record.value("f", 0), 1) << user.dump();
    EXPECT_GE(user.value("ForgottenLairKey", 0), fixedKeys) << "the floor's fixed key: " << user.dump();
}

}  // namespace
}  // namespace Valdrenn::testing
