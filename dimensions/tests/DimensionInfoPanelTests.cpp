// The dimension information panel pressed like a player: its texts, the
// enemy list grouped by unit, the slot shown, and every way out of the entry
// flow (no free map, no room, failed poll, the slot question answered either
// way, a locked slot, the caller's check vetoing, a stage that does not
// resolve, a save that never takes the table up).
#include "dimensions/tests/DimensionPanelFixture.h"

#include "app/SubsystemSeams.h"
#include "devserver/routes/GameRoutes.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/RaritiesExtensions.h"
#include "progression/stages/EnemyInfo.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace Valdrenn::testing {
namespace {

// The wording is singular for 0 and 1. Above 100000 the placeholder becomes empty text, which also
// covers 2147483647, the durability a dimension gets when its rarity has no durability entry.
TEST(DimensionEnterText, TriesUpToAHundredThousandAndNothingBeyond)
{
    const struct {
        const char* format;
        std::int32_t durability;
        const char* expected;
    } cases[] = {
        {"Enter ({Durability})", 1, "Enter (1 try left)"},
        {"Enter ({Durability})", 5, "Enter (5 tries left)"},
        {"Enter ({Durability})", 100000, "Enter (100000 tries left)"},
        {"Enter ({Durability})", 100001, "Enter ()"},
        {"Enter ({Durability})", 2147483647, "Enter ()"},
        {"{Durability}", 0, "0 try left"},
        {"Enter", 5, "Enter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.durability);
        EXPECT_EQ(DimensionInfoPanel::EnterText(c.format, c.durability), c.expected);
    }
}

// An automatic battle that runs while `busy` (the game manager's answer).
struct BusyBattle final : IGameScreens {
    bool busy = false;
    bool AutoBattleActive() override { return busy; }
};

class DimensionInfoPanelTest : public DimensionPanelFixture {
public:
    // The seam below holds a reference to this object, so it has to come first. Rows of the entry
    // flow test flip its flag to make the flow find the map taken.
    BusyBattle battle;
    VelkoCore::ScopedSeam<IGameScreens> battleSeam{battle};

    // An empty guid makes a spawn that names no unit, which the panel is expected to leave out of
    // its list.
    SpawnInfo Spawn(const char* guid, int min, int max)
    {
        SpawnInfo spawn;
        spawn.UnitAssetReference.AssetGUID = guid;
        spawn.Amount = {min, max};
        return spawn;
    }
    // Reads the rows from the live hierarchy in child order and passes over children without the
    // row component. The pointers are good until the next redraw, so call it again after one.
    std::vector<EnemyInfoEntry*> EnemyRows() const
    {
        std::vector<EnemyInfoEntry*> rows;
        for (engine::Transform* child : panel->EnemyInfoEntryRoot->children())
            if (auto* row = child->gameObject()->GetComponent<EnemyInfoEntry>()) rows.push_back(row);
        return rows;
    }
};

TEST_F(DimensionInfoPanelTest, NameRarityAttributeAndTriesFollowTheRecord)
{
    // Each BruteShard in the slot adds one level, so two of them lift the record's level from 20
    // to 22. The currency name on the record is written in lower case to show that the lookup
    // ignores case.
    dimensions->DimensionSlotLevelIncrease["BruteShard"] = 1.0f;
    active->DimensionSlotCurrencyName = "bruteshard";  // case ignored
    active->DimensionSlotCurrencyValue = 2;
    ShowActive();
    EXPECT_EQ(Text("Name"), "[22] Ashen Rift") << "the evaluated level with the slot shards";
    EXPECT_EQ(Text("Rarity"), "<color=#" + RaritiesExtensions::ColorHex(Rarities::Legendary) + ">Legendary</color>");
    EXPECT_EQ(Text("EnterButton/Text"), "Enter (3 tries left)");
    ASSERT_TRUE(panel->DimensionSlotEntry->Data);
    const auto* shard = dynamic_cast<const Currency*>(panel->DimensionSlotEntry->Data.get());
    ASSERT_NE(shard, nullptr);
    // The cast above would accept a class derived from Currency of whatever kind. Comparing the
    // type ids pins the exact one.
    EXPECT_EQ(std::type_index(typeid(*shard)), std::type_index(typeid(BruteShard)));
    EXPECT_EQ(shard->Value, 2);

    const struct {
        UnitAttributeType attribute;
        bool red, green, blue;
    } markers[] = {
        {UnitAttributeType::Red, true, false, false},
        {UnitAttributeType::Green, false, true, false},
        {UnitAttributeType::Blue, false, false, true},
        {UnitAttributeType::Neutral, false, false, false},
    };
    // The same panel is updated in place for each attribute, so a marker left on from the previous
    // pass would be caught. Neutral comes last and must clear all three.
    for (const auto& m : markers) {
        active->AttributeType = m.attribute;
        panel->UpdateVisuals();
        EXPECT_EQ(Shown("Red"), m.red);
        EXPECT_EQ(Shown("Green"), m.green);
        EXPECT_EQ(Shown("Blue"), m.blue);
    }

    // The value of 2 stays on the record, yet the level falls back to 20: shards of an unknown
    // kind add nothing.
    active->DimensionSlotCurrencyName = "NoSuchKind";
    ShowActive();
    EXPECT_FALSE(panel->DimensionSlotEntry->Data) << "a name that names no kind empties the slot";
    EXPECT_EQ(Text("Name"), "[20] Ashen Rift");
}

// The second show runs on the same panel, so it must bring back what the read-only one hid and not
// rely on the template's initial state.
TEST_F(DimensionInfoPanelTest, ReadOnlyHidesEnteringAndReadWriteShowsIt)
{
    ShowActive(DimensionInfoSettings::ReadOnly(true));
    EXPECT_TRUE(Shown("CloseButton"));
    EXPECT_FALSE(Shown("EnterButton"));
    EXPECT_FALSE(Shown("LoadoutsButton"));
    EXPECT_FALSE(Shown("Slot"));
    ShowActive(DimensionInfoSettings::ReadWrite(false));
    EXPECT_FALSE(Shown("CloseButton"));
    EXPECT_TRUE(Shown("EnterButton"));
    EXPECT_TRUE(Shown("LoadoutsButton"));
    EXPECT_TRUE(Shown("Slot"));
}

TEST_F(DimensionInfoPanelTest, EnemiesAreGroupedByUnitWithSummedAmounts)
{
    // The two spawns of unit-a are separated by unit-b, so merging neighbours alone would not
    // pass. Minimum and maximum are summed apart: 2 + 1 and 3 + 1 give 3 to 4. Rows keep the order
    // in which units first appear.
    stageDesign->SpawnInfos = {Spawn("unit-a", 2, 3), Spawn("unit-b", 1, 1), Spawn("unit-a", 1, 1), Spawn("", 5, 5)};
    ShowActive();
    std::vector<EnemyInfoEntry*> rows = EnemyRows();
    ASSERT_EQ(rows.size(), 2u) << "spawns without a unit are not listed";
    EXPECT_EQ(rows[0]->Data->AssetGUID, "unit-a");
    EXPECT_EQ(rows[0]->AmountText->text(), EnemyInfo::AmountText(3, 4));
    EXPECT_EQ(rows[0]->LevelText->text(), "20");
    EXPECT_EQ(rows[1]->Data->AssetGUID, "unit-b");
    EXPECT_EQ(rows[1]->AmountText->text(), EnemyInfo::AmountText(1, 1));

    ShowActive();
    // The count is taken after one more frame, so the test says nothing about which rows exist
    // during the frame of the redraw itself.
    engine->Step();
    EXPECT_EQ(EnemyRows().size(), 2u) << "a redraw replaces the rows";
}

// The entry flow, one way out per row. The caller's check vetoes every load
// (no map exists in this fixture), so a row that gets that far shows it ran.
TEST_F(DimensionInfoPanelTest, EntryFlowWaysOut)
{
    struct Case {
        const char* name;
        // Runs after the common reset of each pass and before the panel is shown, so it needs to
        // set just what its row changes.
        std::function<void(DimensionInfoPanelTest&)> arrange;
        // What the popup fake replies to the question about locking the slot. Rows that are not
        // asked carry a value as well, and their popup list shows that no question came up.
        std::optional<bool> answer;
        std::int32_t durability;  // tries left afterwards (3 before)
        bool locked;
        std::int32_t shardsLeft;  // of 5
        bool checkRan;
        std::vector<std::string> popups;
    };
    // Puts three of the five owned shards into the slot. Paying for the entry therefore leaves
    // two, and backing out leaves five.
    const auto withShards = [](DimensionInfoPanelTest& t) {
        t.active->DimensionSlotCurrencyName = "BlobberShard";
        t.active->DimensionSlotCurrencyValue = 3;
    };
    // The rows also fix when payment happens. A taken map, a full inventory, a failed poll, a
    // refusal and an unresolved stage all leave three tries and five shards. A slot that is
    // already locked costs a try but no shards, since they were consumed when it was locked.
    const std::vector<Case> cases = {
        {"no free map", [](DimensionInfoPanelTest& t) { t.battle.busy = true; },
         true, 3, false, 5, false, {"Error"}},
        {"no room", [](DimensionInfoPanelTest&) {
             auto inventory = PlayerSaveData::Instance().Inventory().CurrentData()->GetData(true);
             inventory->InventorySize = inventory->InventorySlotsUnlocked + 1;
         }, true, 3, false, 5, false, {"Notice"}},
        {"failed poll", [](DimensionInfoPanelTest& t) { devserver::routes::SetPollAnswer(t.Dev(), "0"); },
         true, 3, false, 5, false, {"Error"}},
        {"question answered no", withShards, false, 3, false, 5, false, {"Notice"}},
        {"question answered yes", withShards, true, 2, true, 2, true, {"Notice"}},
        {"slot already locked", [withShards](DimensionInfoPanelTest& t) { withShards(t); t.active->DimensionSlotLocked = true; },
         true, 2, true, 5, true, {}},
        {"no slot currency: locked silently", [](DimensionInfoPanelTest&) {}, true, 2, true, 5, true, {}},
        {"stage does not resolve", [](DimensionInfoPanelTest& t) { t.active->DimensionStageId.DimensionStageId = 404; },
         true, 3, false, 5, false, {"Error"}},
    };
    // All rows share one panel, one server and one save, so whatever a row may have changed is put
    // back first. Without that, the failed poll or the full inventory would decide the rows after
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *active = DimensionData();
        active->DimensionStageId.DimensionStageId = 4;
        active->Level = 20;
        active->Durability = 3;
        active->Rarity = Rarities::Rare;
        popups.shown.clear();
        popups.answer = c.answer;
        devserver::routes::SetPollAnswer(Server(), std::string("1"));
        battle.busy = false;
        if (auto inventory = Save().Inventory().CurrentData()->GetData(true)) inventory->InventorySize = 0;
        ICurrencySaveDataHelper& shards = Holder(typeid(BlobberShard));
        // Emptying the balance before adding makes it exactly 5, whatever the previous row spent.
        shards.Consume(shards.GetValue());
        shards.Add(5);
        c.arrange(*this);
        bool checkRan = false;
        // The panel must keep this closure until the routine has ended: a coroutine lambda reaches
        // its captures through the closure object. The flag is local to one pass, which is another
        // reason to wait for the flow to end before the next row begins.
        panel->CustomPollEnumerator = [this, &checkRan](std::shared_ptr<DimensionData>) -> engine::Routine {
            checkRan = true;
            panel->CustomPollResult = false;
            co_return;
        };
        ShowActive();
        ASSERT_TRUE(panel->EnterDimensionButton->Press());
        // A flow may already have finished inside the press, in which case the button can be free
        // again. Only a flow that is still running must hold it locked.
        EXPECT_TRUE(!panel->EntryRunning() || !panel->EnterDimensionButton->interactable()) << "locked from the press";
        ASSERT_TRUE(StepUntil([this] { return !panel->EntryRunning(); })) << "the flow never ended";
        EXPECT_EQ(active->Durability, c.durability);
        EXPECT_EQ(active->DimensionSlotLocked, c.locked);
        EXPECT_EQ(shards.GetValue(), c.shardsLeft);
        EXPECT_EQ(checkRan, c.checkRan);
        EXPECT_EQ(popups.Titles(), c.popups);
        const bool roomPopup = std::string(c.name) == "no room";
        // In the full inventory row the flow is over but the button stays locked until the notice
        // is confirmed. The other rows release it when the flow ends.
        EXPECT_EQ(panel->EnterDimensionButton->interactable(), !roomPopup) << "released, except behind the room notice";
        if (roomPopup) {
            ASSERT_EQ(popups.okActions.size(), 1u);
            EXPECT_NE(popups.shown.front().description.find("Required inventory space: 0"), std::string::npos);
            popups.okActions.front()();
            EXPECT_TRUE(panel->EnterDimensionButton->interactable()) << "its Ok releases the button";
        }
        // Callbacks left by a row would add to the next one's, and the full inventory row expects
        // exactly one.
        popups.okActions.clear();
        if (c.answer == std::optional<bool>(true) && std::string(c.name) == "question answered yes") {
            // The question shows the amount and a spaced display name, so three of BlobberShard
            // read as "x3 Blobber Shard".
            EXPECT_EQ(popups.shown.front().description,
                      "Entering the dimension will lock and consume the applied x3 Blobber Shard.\nAre you sure you want to continue?");
            EXPECT_EQ(popups.shown.front().yes, "Enter Dimension");
        }
    }
}

TEST_F(DimensionInfoPanelTest, ASpentTryIsStoredOnTheServerBeforeTheCheckRuns)
{
    bool checkRan = false;
    panel->CustomPollEnumerator = [this, &checkRan](std::shared_ptr<DimensionData>) -> engine::Routine {
        checkRan = true;
        const std::shared_ptr<UserDimensionDB> table = Save().Dimension().CurrentData();
        // A clean table at this moment means the save has already picked up the spent try. If the
        // check ran earlier, a player could be in the map while the server still counted the old
        // number.
        EXPECT_FALSE(table->GetDirty()) << "the save took the table up before the check";
        panel->CustomPollResult = false;
        co_return;
    };
    ShowActive();
    ASSERT_TRUE(panel->EnterDimensionButton->Press());
    ASSERT_TRUE(StepUntil([this] { return !panel->EntryRunning(); }));
    EXPECT_TRUE(checkRan);
    // The local tables are dropped after pending saves have finished, so the values read after
    // loading are the ones the server kept. The record is looked up anew, because `active` was set
    // before the reset.
    WaitForSaves();
    Save().Reset();
    ASSERT_TRUE(Load());
    EXPECT_EQ(CurrentDimensionSave()->ActiveDimension->Durability, 2);
    EXPECT_TRUE(CurrentDimensionSave()->ActiveDimension->DimensionSlotLocked);
}

TEST_F(DimensionInfoPanelTest, ASaveThatNeverTakesTheTableUpGivesTheTryBack)
{
    bool checkRan = false;
    panel->CustomPollEnumerator = [&checkRan](std::shared_ptr<DimensionData>) -> engine::Routine {
        checkRan = true;
        co_return;
    };
    ShowActive();
    // Saving is switched off after the panel is shown and before the press, so the table stays
    // dirty and the flow waits on it until it gives up.
    Save().SetAllowSaveData(false);
    ASSERT_TRUE(panel->EnterDimensionButton->Press());
    // The state in between has to be seen: 3 falls to 2 and returns to 3. Checking the end alone
    // would also pass for a flow that never charged the try.
    ASSERT_TRUE(StepUntil([this] { return active->Durability == 2; })) << "the try is paid";
    EXPECT_TRUE(panel->EntryRunning()) << "waiting for the save";
    ASSERT_TRUE(StepFramesUntil([this] { return !panel->EntryRunning(); }, 40, 1.0));
    EXPECT_EQ(active->Durability, 3) << "given back";
    EXPECT_FALSE(checkRan);
    EXPECT_EQ(popups.Titles(), std::vector<std::string>{"Error"});
    EXPECT_TRUE(panel->EnterDimensionButton->interactable());
}

TEST_F(DimensionInfoPanelTest, PressingAgainRestartsTheFlowOnce)
{
    int checks = 0;
    panel->CustomPollEnumerator = [this, &checks](std::shared_ptr<DimensionData>) -> engine::Routine {
        ++checks;
        panel->CustomPollResult = false;
        co_return;
    };
    // The flow starts with a liveness poll; one answered before the
    // routine's first step ends runs the whole flow inside the first press.
    // The server holds the answer so the second press falls while it runs.
    Dev().InjectFault(GameHelper::PollPath, devserver::Fault::Delay(std::chrono::milliseconds(300)).Only(1));
    ShowActive();
    // Called directly and not through Press, because the button is locked while the first flow
    // waits and a second press would not get through.
    panel->EnterDimensionClickedButton();
    ASSERT_TRUE(panel->EntryRunning()) << "the flow waits for the poll's answer";
    panel->EnterDimensionClickedButton();
    ASSERT_TRUE(StepUntil([this] { return !panel->EntryRunning(); }));
    EXPECT_EQ(checks, 1);
    // From three tries exactly one is spent. Had the first flow also paid before it was stopped,
    // one try would be left.
    EXPECT_EQ(active->Durability, 2) << "the stopped flow paid nothing";
}

}  // namespace
}  // namespace Valdrenn::testing
