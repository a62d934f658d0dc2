// The dimension table against the dev server: an active dimension saved by
// difference reads back identical after a new sign-in (with its short keys),
// and damaged stored tables read without failure.

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "dimensions/UserDimensionSaveData.h"
#include "framework/JsonExtensions.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/tests/PlayerDataFixture.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;

// Sends a dimension record from the client through the dev server's stored JSON and back, then
// loads rows that are damaged on purpose. SetUp adds the built-in game data to the player fixture;
// Dimension() gives the client's record and Stored() the server's row, so a test can compare both
// ends. The order matters in the round trip: the first save posts whole tables, and only a later
// one is written as a difference. Reset followed by Load stands for a new sign-in.
class DimensionTableTest : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        data = GameDataManager::Create(CreateBuiltInHolderTemplates());
        ASSERT_NE(data, nullptr);
    }
    std::shared_ptr<UserDimensionSaveData> Dimension() { return Save().Dimension().CurrentData()->GetData(true); }
    Json Stored()
    {
        const auto row = devserver::routes::GetPlayerTable(Server(), kUserId, "user_dimension");
        // A missing row or one without data becomes a null JSON value, on which contains() is
        // false, so the test fails with a message instead of a parse exception.
        return row && row->Data ? Json::parse(*row->Data) : Json();
    }
    static DimensionData Sample()
    {
        DimensionData d;
        d.DimensionStageId.DimensionStageId = 4;
        d.DimensionBossId.DimensionBossId = 9;
        d.MapParameters = {VelkoMapParametersId{12}, VelkoMapParametersId{3}};
        d.Rarity = Rarities::Epic;
        d.Level = 57;
        d.RollValue = 0.38f;
        d.Durability = 3;
        d.AttributeType = static_cast<UnitAttributeType>(2);
        d.DimensionSlotCurrencyName = "Gold";
        d.DimensionSlotCurrencyValue = 5;
        d.IsTrial = true;
        d.DimensionSlotLocked = true;
        // The empty second list is deliberate: inner lists must keep their number and order, even
        // where one holds nothing.
        d.RewardRolls = std::vector<std::vector<float>>{{0.5f, 0.75f}, {}};
        d.RewardSetRolls = std::vector<std::vector<VelkoRewardSetId>>{{VelkoRewardSetId(6)}, {}};
        d.OverrideRewardLevel = 40;
        return d;
    }
    GameDataManager* data = nullptr;
};

TEST_F(DimensionTableTest, AnActiveDimensionSavedByDifferenceReadsBackIdentical)
{
    ASSERT_TRUE(Load());
    SaveAndWait();  // a new account posts its whole tables first
    auto record = Dimension();
    ASSERT_TRUE(record && record->ActiveDimension);
    // Owning no dimension is an empty object, not a null pointer.
    EXPECT_TRUE(record->ActiveDimension->IsEmpty(false)) << "a new account owns no dimension";
    record->ActiveDimension = std::make_shared<DimensionData>(Sample());
    record->TrialCountToday = 2;
    record->TrialTodayTicks = 638000000000000000;
    Save().Dimension().CurrentData()->SaveData(record);
    SaveAndWait();

    const Json stored = Stored();
    ASSERT_TRUE(stored.contains("ad")) << stored.dump();
    const Json& ad = stored["ad"];
    for (const char* key : {"dsi", "dmi", "param", "rar", "lvl", "roll", "dur", "attr", "tri", "dscn", "dscv", "dsl",
             "rr2", "rsr"})
        EXPECT_TRUE(ad.contains(key)) << key << " in " << ad.dump();
    // The fourteen keys checked above are therefore the exact set; one more field written would
    // make it 15.
    EXPECT_EQ(ad.size(), 14u) << "the reward-level override is not written: " << ad.dump();
    EXPECT_EQ(ad["dsi"], Json({{"id", 4}}));
    // The order of the parameters is kept, 12 before 3, and each id is wrapped in an object of its
    // own.
    EXPECT_EQ(ad["param"], Json::array({{{"id", 12}}, {{"id", 3}}}));
    EXPECT_EQ(stored.value("tct", 0), 2);

    // Drops the client's state, so what is compared below has come from the stored row.
    Save().Reset();
    ASSERT_TRUE(Load());
    const auto again = Dimension();
    ASSERT_TRUE(again && again->ActiveDimension);
    DimensionData expected = Sample();
    expected.OverrideRewardLevel.reset();
    // Comparing the JSON covers the serialized fields at once; the override is not among them and
    // needs the separate check that follows.
    EXPECT_EQ(VelkoCore::JsonExtensions::SerializeToJson(*again->ActiveDimension),
              VelkoCore::JsonExtensions::SerializeToJson(expected));
    EXPECT_FALSE(again->ActiveDimension->OverrideRewardLevel.has_value());
    EXPECT_EQ(again->TrialCountToday, 2);
    EXPECT_EQ(again->TrialTodayTicks, 638000000000000000);
    // If reading alone produced a difference, a sign-in would leave something to post without any
    // change by the player.
    EXPECT_FALSE(Save().Dimension().CurrentData()->GetDirty()) << "the stored record reads back unchanged";
}

TEST_F(DimensionTableTest, DamagedStoredTablesReadWithoutFailure)
{
    struct Case {
        const char* name;
        const char* stored;
    };
    // The damage sits at different depths: text that does not parse, a wrong top-level type, an
    // absent member, numbers at or beyond their limits, and members of the wrong type.
    const Case cases[] = {
        {"unreadable", "{not json"},
        {"not an object", "[1,2]"},
        {"no active dimension", R"({"h_vic":{"uemu":2}})"},
        {"absurd values",
         R"({"ad":{"lvl":2147483647,"dur":-2147483648,"dscn":"NoSuchKind","dscv":2147483647,"rr2":[[],[1e30,-5],[0.1,0.2,0.3,0.4,0.5,0.6]],"rsr":[[{"id":-1}]],"param":[{"id":99}]},"h_vic":{"uemu":2147483647},"h_q51":{"uemu":2147483647},"tct":-4})"},
        {"wrong types", R"({"ad":"x","h_vic":5,"lct":"soon"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Save().Reset();
        devserver::routes::SetPlayerTable(Server(), kUserId, "user_dimension", std::string(c.stored), 1);
        ASSERT_TRUE(Load());
        const auto record = Dimension();
        ASSERT_TRUE(record);
        // Holds even where "ad" is absent or a string, so later reads can use the pointer
        // directly.
        ASSERT_TRUE(record->ActiveDimension);
        ASSERT_TRUE(record->Hunter_Victor && record->Hunter_q51190mn);
        // None of the stored texts contains a hunter id, so loading has to fill it in.
        EXPECT_EQ(record->Hunter_Victor->HunterId, VelkoHunterId::Victor);
        EXPECT_EQ(record->Hunter_q51190mn->HunterId, VelkoHunterId::Q51190mn);
        // Every read of the record answers.
        (void)record->ActiveDimension->GetEvaluatedDimensionLevel(true);
        (void)record->ActiveDimension->GetMapParameters();
        // Two hunters at 2147483647 each would wrap to -2 in a 32-bit sum.
        EXPECT_GE(record->GetUnstableEnergyMaxUpgrade(), 0) << "sums saturate";
        // "NoSuchKind" names no currency, so no kind may result, despite the large value stored
        // beside it.
        EXPECT_FALSE(record->ActiveDimension->SlotCurrencyKind().has_value() && std::string(c.name) == "absurd values");
    }
}

}  // namespace
}  // namespace Valdrenn::testing
