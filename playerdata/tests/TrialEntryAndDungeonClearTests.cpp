// The day's trial entries and the dungeon clear record against the dev
// server: counted entries are stored, an entry the stage flow refuses is
// given back (free and advert entries alike), a new server day starts the
// count again; a won floor raises the clear record, which reads back after a
// new sign-in and never falls; owned artifacts of a dungeon boost its
// artifact rewards.
#include "playerdata/tests/PlayerRulesFixture.h"

#include "devserver/routes/GameRoutes.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DungeonFloor.h"
#include "dimensions/TrialRules.h"
#include "dimensions/UserDimensionSaveData.h"
#include "items/Artifact.h"
#include "items/DropKinds.h"
#include "playerdata/UserDataSaveData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>

namespace Valdrenn::testing {
namespace {

using engine::services::AdOutcome;
using engine::services::RewardedAds;

class TrialEntryTest : public PlayerRulesFixture {
protected:
    void SetUp() override
    {
        PlayerRulesFixture::SetUp();
        design = manager->DimensionManager();
        ASSERT_TRUE(design);
        design->TrialEntriesPerDay = 1;
        design->TrialEntriesPerDayAds = 1;
        SaveAndWait();  // a new account posts its tables first
    }

    std::int32_t Count() { return CurrentDimensionSave()->TrialCountToday; }
    // The entry count the server holds after a save.
    std::int32_t StoredCount()
    {
        SaveAndWait();
        const auto row = devserver::routes::GetPlayerTable(Server(), kUserId, "user_dimension");
        if (!row || !row->Data) return -1;
        return nlohmann::ordered_json::parse(*row->Data).value("tct", 0);
    }

    std::shared_ptr<DimensionManagerData> design;
};

TEST_F(TrialEntryTest, EntriesAreStoredAndARefusedEntryCostsNothing)
{
    int flows = 0;
    std::function<void()> refuseLater;
    const TrialRules::EntryFlow refuse = [&](std::function<void()> refused) {
        ++flows;
        refused();
        refused();  // a second refusal gives nothing more back
    };
    const TrialRules::EntryFlow accept = [&](std::function<void()>) { ++flows; };
    const TrialRules::EntryFlow hold = [&](std::function<void()> refused) {
        ++flows;
        refuseLater = refused;
    };

    TrialRules::Enter(refuse);
    EXPECT_EQ(flows, 1);
    EXPECT_EQ(Count(), 0) << "the free entry was given back";
    EXPECT_EQ(StoredCount(), 0);

    TrialRules::Enter(accept);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(StoredCount(), 1);

    // The advert entry: counted once the advert is watched, given back when
    // the flow refuses later (a failed poll answers on a later frame).
    auto& client = RewardedAds::AddClient(3);
    client.Initialize();
    client.SetReady(true);
    client.ScriptShow(AdOutcome::Complete, 2.0);
    client.ScriptLoad(AdOutcome::NoAnswer);
    std::vector<bool> button;
    TrialRules::Enter(hold, [&button](bool usable) { button.push_back(usable); });
    EXPECT_EQ(Count(), 1) << "not before the advert ends";
    engine->StepFrames(4, 1.0);
    EXPECT_EQ(flows, 3);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(button, (std::vector<bool>{false, true}));
    ASSERT_TRUE(refuseLater);
    refuseLater();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(StoredCount(), 1) << "the advert entry was given back and stored";

    // All entries used: nothing runs.
    CurrentDimensionSave()->TrialCountToday = 2;
    TrialRules::Enter(accept);
    EXPECT_EQ(flows, 3);

    // The next server day starts the count again before it is compared.
    JumpServerClock(engine::TimeSpan::FromDays(1));
    TrialRules::Enter(accept);
    EXPECT_EQ(flows, 4);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(StoredCount(), 1);
}

class DungeonClearTest : public PlayerRulesFixture {
protected:
    void SetUp() override
    {
        PlayerRulesFixture::SetUp();
        design = manager->DimensionManager();
        ASSERT_TRUE(design);
        stage.DimensionStageId = 5;
        SaveAndWait();
    }

    DungeonFloor Row(std::int32_t floorLevel)
    {
        DungeonFloor row;
        row.DataStage = stage;
        row.DataDungeon = std::make_shared<DimensionDungeon>();
        row.FloorLevel = floorLevel;
        return row;
    }
    bool Cleared(std::int32_t floor) { return Save().HasCleared(stage, floor); }

    std::shared_ptr<DimensionManagerData> design;
    VelkoDimensionStageId stage;
};

TEST_F(DungeonClearTest, TheClearRecordOnlyRisesAndReadsBackAfterSigningInAgain)
{
    EXPECT_TRUE(Row(1).UpdateCanEnter()) << "the first floor of a dungeon without record";
    EXPECT_FALSE(Row(2).UpdateCanEnter());
    Row(3).RecordClear(false);
    EXPECT_FALSE(Cleared(1)) << "a defeat records nothing";

    Row(3).RecordClear(true);
    SaveAndWait();
    Save().Reset();
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Cleared(3));
    EXPECT_FALSE(Cleared(4));
    struct Case {
        std::int32_t floor;
        bool canEnter;
        bool cleared;
    };
    const Case cases[] = {{1, true, true}, {3, true, true}, {4, true, false}, {5, false, false}};
    for (const Case& c : cases) {
        DungeonFloor row = Row(c.floor);
        EXPECT_EQ(row.UpdateCanEnter(), c.canEnter) << c.floor;
        EXPECT_EQ(row.CanEnterStage, c.canEnter);
        EXPECT_EQ(row.IsCleared(), c.cleared) << c.floor;
    }

    Row(2).RecordClear(true);
    EXPECT_TRUE(Cleared(3)) << "a lower floor never lowers the record";
    EXPECT_FALSE(Cleared(4));
    Row(6).RecordClear(true);
    SaveAndWait();
    Save().Reset();
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Cleared(6));
    ASSERT_TRUE(User().StageCleared && User().StageCleared->is_array());
    EXPECT_EQ(User().StageCleared->size(), 1u) << "one record per dungeon";
}

TEST_F(DungeonClearTest, OwnedArtifactsOfTheDungeonBoostItsArtifactRewards)
{
    ArtifactList list;
    for (std::int32_t id : {41, 42, 43}) {
        auto artifact = std::make_shared<Artifact>();
        artifact->ArtifactId = id;
        list.Artifacts.push_back(artifact);
    }
    design->StageArtifacts[stage] = list;
    VelkoDimensionStageId other;
    other.DimensionStageId = 6;
    auto elsewhere = std::make_shared<Artifact>();
    elsewhere->ArtifactId = 50;
    design->StageArtifacts[other].Artifacts = {elsewhere};
    design->OnAllDataLoaded();
    User().Artifacts = std::vector<VelkoArtifactId>{VelkoArtifactId(41), VelkoArtifactId(43), VelkoArtifactId(50)};
    design->ArtifactRecipeDropBoost = {{2, 3.0f}};

    DungeonFloor row = Row(1);
    auto floor = std::make_shared<DimensionDungeon>();
    auto drop = std::make_shared<ArtifactDrop>();
    floor->DropTableHiddenSingle = {VelkoCore::VelkoPair<std::shared_ptr<IDropable>, float>(drop, 0.1f)};
    row.DataDungeon = floor;

    class Fixed final : public VelkoCore::IRandomizer {
    public:
        explicit Fixed(double v) : value(v) {}
        int Next(int min, int) override { return min; }
        double NextDouble() override { return value; }
        double value;
    };
    struct Case {
        double roll;
        bool wins;
    };
    for (const Case c : {Case{0.29, true}, Case{0.31, false}}) {
        Fixed random(c.roll);
        EXPECT_EQ(row.GenerateRewards(false, &random).size(), c.wins ? 1u : 0u) << c.roll;
    }
    design->ArtifactRecipeDropBoost = {{3, 3.0f}};
    Fixed random(0.29);
    EXPECT_TRUE(row.GenerateRewards(false, &random).empty()) << "no boost for two owned artifacts";
}

}  // namespace
}  // namespace Valdrenn::testing
