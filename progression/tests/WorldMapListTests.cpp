// The automatic-battle screen's region list, pressed like a player: which
// regions get a row and which one is selected on showing, the stage rows
// (level, objective, enter button, cleared marker, entry cost, icon), and
// the refusals of the enter button, none of which may take the entry cost.
#include "progression/tests/StageFixture.h"

#include "app/PopupNotices.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerTables.h"
#include "progression/RegionData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/quests/StageQuest.h"
#include "progression/stages/Stage.h"
#include "progression/ui/stages/WorldMapListMenu.h"
#include "progression/ui/stages/WorldMapRegion.h"
#include "tutorials/Tutorial.h"
#include "tutorials/TutorialManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Checks the automatic-battle list by seeding shared data tables, showing the real menu and
// reading back the rows it built. The fixture sets up four regions around a player at level 10,
// and each test changes that data or presses a control. Changed region or price data shows up
// after Show or UpdateStageList runs again, while the conditions for entering are read when the
// button is pressed. Notices land in a recorder, and spending is watched through the quest
// messages and the gold balance.
class ListPopups : public IPopupNotices {
public:
    std::vector<std::string> shown;
    void ShowOk(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
                Action) override
    {
        shown.push_back(title.value_or("") + ": " + description.value_or(""));
    }
};

// An amount of 0 is a valid price here and stands for free entry; the row then hides its cost
// text.
std::shared_ptr<Currency> GoldOf(std::int32_t amount)
{
    auto gold = std::make_shared<Gold>();
    gold->Value = amount;
    return gold;
}

// Every node gets the same quest type, the one key SetUp puts in QuestTypeStage, so normal nodes
// resolve to the "yard" stage without further setup.
std::shared_ptr<QuestNodeData> Node(std::int32_t id, std::int32_t level, NodeTypes type = NodeTypes::Normal)
{
    auto node = std::make_shared<QuestNodeData>();
    node->QuestNodeIdentifier = id;
    node->Level = level;
    node->NodeType = type;
    node->QuestType = QuestTypes::DangerousTargetChurch;
    return node;
}

// RegionId is left unset; SetUp fills it from the map key once the regions are in the table.
std::shared_ptr<RegionData> RegionOf(const std::string& name, std::vector<std::shared_ptr<QuestNodeData>> nodes,
                                     bool hidden = false)
{
    auto region = std::make_shared<RegionData>();
    region->FriendlyName = name;
    region->HideFromGPS = hidden;
    region->QuestNodeDatas = std::move(nodes);
    return region;
}

// A tutorial that runs until it is stopped.
class HoldingTutorial final : public MenuTutorial {
public:
    engine::Routine StartTutorial() override
    {
        // Yields once per frame and never returns, so the tutorial stays current until
        // StopActiveTutorial is called.
        for (;;) co_yield nullptr;
    }
};

class WorldMapListTest : public StageWorldData {
protected:
    void SetUp() override
    {
        StageWorldData::SetUp();
        // Two difficulties line up with the two prices set below: index 0 costs 5 gold, index 1
        // costs nothing.
        levels->StageDifficulties = std::vector<std::string>{"Normal", "Hard"};
        levels->LevelsPerDifficulty = 0;
        levels->Chapters.resize(2);
        auto stage = std::make_shared<Stage>();
        // The quest id is the link to the objective text: the stage says "yard", and the
        // StageQuests entry under that key supplies the heading.
        stage->QuestId = "yard";
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, stage}};
        auto story = std::make_shared<Stage>();
        story->QuestId = "yard";
        levels->Chapters[0].Story = story;
        auto objective = std::make_shared<StageQuest>();
        objective->HeadingText = "Clear the yard";
        quests->StageQuests["yard"] = objective;
        configuration->Game->ScenarioStageCurrencyCosts = std::vector<std::shared_ptr<Currency>>{GoldOf(5), GoldOf(0)};

        inventoryTable = std::make_shared<InventoryDB>();
        inventory = std::make_shared<InventorySaveData>();
        // Gives the record an empty set of equipped items instead of no value.
        inventory->EquippedItems.emplace();
        inventory->InventorySlotsUnlocked = 10;
        inventory->SetInventory({});
        inventoryTable->SaveData(inventory);
        // Cleared after the record is stored, so the table starts each test without a pending
        // change.
        inventoryTable->SetDirty(false);
        PlayerSaveData::Instance().Inventory().SetCurrentData(inventoryTable);
        // 100 gold covers the price of 5 many times over, so a refusal must come from the
        // condition a test arranges. Level 10 puts the nodes at 9 and 10 in reach and the ones at
        // 40 out of it.
        User().Gold = 100;
        User().CurrentStageLevel = 10;

        // Region 3 is out of reach (level 40), region 4 is hidden.
        levels->RegionData = {{1, RegionOf("Outskirts", {Node(1, 5), Node(2, 8)})},
                              {2, RegionOf("Church", {Node(1, 9), Node(2, 10, NodeTypes::Story), Node(3, 11, NodeTypes::Event), Node(4, 40)})},
                              {3, RegionOf("Harbour", {Node(1, 40)})},
                              {4, RegionOf("Secret", {Node(1, 5)}, true)}};
        // Copies each map key into its region, so the id a row reports and the id used for lookup
        // agree.
        for (auto& [id, region] : levels->RegionData) region->RegionId = id;

        // The tables above must be filled first, and InternalInit must run before the first Show,
        // because the tests go straight to showing the screen.
        screen = engine::Object::Instantiate(WorldMapListMenuTemplate())->GetComponent<WorldMapListMenu>();
        screen->InternalInit();
        driver = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    }

    // Reads the visible labels in row order, so comparing the result checks names, order and
    // absent rows at once.
    std::vector<std::string> RegionNames() const
    {
        std::vector<std::string> names;
        for (const auto& row : screen->RegionEntries) names.push_back(row->StageNameText->text());
        return names;
    }
    // Uses at(), so a missing row throws instead of reading past the end. Selecting a region or
    // changing the difficulty rebuilds the list, so fetch the row again afterwards.
    StoryStageEntry& Row(std::size_t i) { return *screen->StoryStageEntries.at(i); }

    VelkoCore::ScopedSeam<IPopupNotices> popupsInstalled{popups};
    ListPopups popups;
    std::shared_ptr<InventoryDB> inventoryTable;
    std::shared_ptr<InventorySaveData> inventory;
    WorldMapListMenu* screen = nullptr;
    LevelManager* driver = nullptr;
};

TEST_F(WorldMapListTest, ShowingListsTheVisibleRegionsAndSelectsTheNewestEnterableOne)
{
    // Harbour is listed last but holds just a level 40 node, so the selection falls back to
    // Church, whose level 9 node can be entered at level 10.
    screen->Show();
    EXPECT_EQ(RegionNames(), (std::vector<std::string>{"Outskirts", "Church", "Harbour"})) << "hidden regions get no row";
    ASSERT_EQ(screen->LastSelectedRegion, std::optional<std::int32_t>(2)) << "the last region with an enterable stage";
    EXPECT_FALSE(screen->RegionEntries[0]->SelectedBorder->activeSelf());
    EXPECT_TRUE(screen->RegionEntries[1]->SelectedBorder->activeSelf());
    // Church has four nodes; dropping the event node leaves three. The level 40 node keeps its
    // row, since being out of reach disables a row but does not remove it.
    EXPECT_EQ(screen->StoryStageEntries.size(), 3u) << "every node but the event node";
    ASSERT_EQ(screen->StageDifficultyDropdown->options.size(), 2u);
    EXPECT_EQ(screen->StageDifficultyDropdown->options[1].text, "Hard");

    // Pressing a region row selects it and rebuilds the stage rows.
    ASSERT_TRUE(screen->RegionEntries[0]->SelectButton->Press());
    EXPECT_EQ(screen->LastSelectedRegion, std::optional<std::int32_t>(1));
    EXPECT_TRUE(screen->RegionEntries[0]->SelectedBorder->activeSelf());
    EXPECT_FALSE(screen->RegionEntries[1]->SelectedBorder->activeSelf());
    EXPECT_EQ(screen->StoryStageEntries.size(), 2u);

    // An id without a row: no border, no stage rows.
    screen->SelectRegionEntry(9);
    for (const auto& row : screen->RegionEntries) EXPECT_FALSE(row->SelectedBorder->activeSelf());
    EXPECT_TRUE(screen->StoryStageEntries.empty());

    // Without any enterable stage the held selection stays.
    User().CurrentStageLevel = 0;
    User().CurrentChapter = 0;
    // With regions 1 and 2 gone, only the level 40 region and the hidden one remain. Show then has
    // nothing to pick, so the remembered 9 must survive.
    levels->RegionData.erase(1);
    levels->RegionData.erase(2);
    screen->Show();
    EXPECT_EQ(screen->LastSelectedRegion, std::optional<std::int32_t>(9));
}

TEST_F(WorldMapListTest, StageRowsShowLevelObjectiveCostAndWhetherTheyCanBeEntered)
{
    screen->Show();
    ASSERT_EQ(screen->StoryStageEntries.size(), 3u);
    // The cases run parallel to the rows by index: Church's nodes in order without the event node,
    // giving levels 9, 10 and 40.
    const struct {
        const char* what;
        std::string level;
        bool enterable;
        std::string objective;
    } cases[] = {
        {"a reachable normal node", "9", true, "Clear the yard"},
        {"the chapter's story node is listed only", "10", false, "Clear the yard"},
        {"a node out of reach", "40", false, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        StoryStageEntry& row = Row(i);
        EXPECT_EQ(row.LevelText->text(), cases[i].level);
        EXPECT_EQ(row.CanEnterStage(), cases[i].enterable);
        EXPECT_EQ(row.EnterButton->interactable(), cases[i].enterable);
        // In this data the cleared marker goes with being enterable: the story row and the
        // unreachable row both lack it.
        EXPECT_EQ(row.ClearedTransform->activeSelf(), cases[i].enterable);
        // The objective does not depend on entry: the story row shows it though its button is off,
        // while the unreachable row stays blank.
        EXPECT_EQ(row.MissionTypeText->text(), cases[i].objective);
    }
    EXPECT_TRUE(Row(0).EntryCostText->gameObject()->activeSelf());
    EXPECT_EQ(Row(0).EntryCostText->text(), "5");
    ASSERT_TRUE(Row(0).Stage && Row(0).Stage->EntryCost);
    // Compares the pointers, not the amounts. Sharing the object would let a change to one stage's
    // cost alter the configured price for all.
    EXPECT_NE(Row(0).Stage->EntryCost, configuration->Game->ScenarioStageCurrencyCosts->front()) << "a copy";

    // The second difficulty costs 0: the cost text hides; a difficulty past
    // the list takes its last price.
    screen->StageDifficultyDropdown->SetValue(1);
    // Changing the dropdown rebuilds the rows, so Row(0) is looked up anew from here on.
    ASSERT_FALSE(screen->StoryStageEntries.empty());
    EXPECT_FALSE(Row(0).EntryCostText->gameObject()->activeSelf());
    // Difficulty index 1 is still selected but the list now has one entry, so the index is held to
    // 0 and the price reads 7.
    configuration->Game->ScenarioStageCurrencyCosts = std::vector<std::shared_ptr<Currency>>{GoldOf(7)};
    screen->UpdateStageList();
    EXPECT_EQ(Row(0).EntryCostText->text(), "7");
}

// The node type is looked at before the quest type: Escort has an icon on a normal node but yields
// none on an event node or on the unlisted node type 7.
TEST(StoryStageEntryIcon, FollowsTheQuestTypeAndLeavesEventNodesBlank)
{
    const struct {
        NodeTypes node;
        QuestTypes quest;
        std::optional<NodeIcon> icon;
    } cases[] = {
        {NodeTypes::Normal, QuestTypes::DangerousTargetChurch, NodeIcon::Skull},
        {NodeTypes::Story, QuestTypes::DangerousTargetOutskirts, NodeIcon::Skull},
        {NodeTypes::Boss, QuestTypes::Missing, NodeIcon::Question},
        {NodeTypes::Normal, QuestTypes::GoShopping, NodeIcon::Store},
        {NodeTypes::Normal, QuestTypes::GatherMedicalSupplies, NodeIcon::Gather},
        {NodeTypes::Normal, QuestTypes::Escort, NodeIcon::Escort},
        {NodeTypes::Event, QuestTypes::Escort, std::nullopt},
        {static_cast<NodeTypes>(7), QuestTypes::Escort, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoryStageEntry::GetNodeSprite(c.node, c.quest), c.icon) << static_cast<int>(c.node) << "/" << static_cast<int>(c.quest);
    }
    // A normal node passes the node type check, so the unknown quest type reaches the icon lookup
    // and throws instead of giving a blank.
    EXPECT_THROW(StoryStageEntry::GetNodeSprite(NodeTypes::Normal, static_cast<QuestTypes>(42)), std::out_of_range);
}

TEST_F(WorldMapListTest, RefusedStartsKeepTheEntryCost)
{
    int spent = 0;
    const auto token = QuestManager::MessageSent().AddListener([&spent](const QuestObject& message, bool) {
        // Other quest messages may pass through the same channel; only spending reports count.
        if (dynamic_cast<const SpendCurrencyQuest*>(&message) != nullptr) ++spent;
    });
    auto* tutorials = engine::GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
    // Each arrange step breaks one condition on top of the state the loop resets, so the expected
    // popup can be traced to a single cause.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string popup;
    };
    // The two inventory refusals share this text and differ in the next word, "quest" or
    // "mission", which tells which of the two checks refused.
    const std::string room = "Notice: You don't have enough inventory space to start this ";
    const Case cases[] = {
        {"another battle is loaded",
         [this] { driver->CurrentMap = engine::Ref<Map>(engine::GameObject::Create("Map")->AddComponent<Map>()); },
         "Error: Unable to start another battle."},
        {"an over-full inventory", [this] { inventory->InventorySlotsUnlocked = 3; inventory->InventorySize = 4; },
         room + "quest.\nRequired inventory space: 5"},
        // The load's own check has no tutorial exception; it runs before paying.
        {"an over-full inventory during a tutorial",
         [this, tutorials] {
             inventory->InventorySlotsUnlocked = 3;
             inventory->InventorySize = 4;
             tutorials->StartTutorial(std::make_shared<HoldingTutorial>());
             // Proves the tutorial is really running before the press; otherwise this case would
             // repeat the plain inventory case.
             ASSERT_TRUE(tutorials->CurrentTutorial());
         },
         room + "mission.\nRequired inventory space: 5"},
        {"a short balance", [this] { User().Gold = 4; }, "Insufficient funds: Not enough Gold to enter this area."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back everything an earlier case may have changed, including the loaded map and the
        // running tutorial.
        popups.shown.clear();
        User().Gold = 100;
        inventory->InventorySlotsUnlocked = 10;
        inventory->InventorySize = 0;
        driver->CurrentMap = {};
        tutorials->StopActiveTutorial();
        // Shown while entry is still allowed, then the condition is broken. The row is therefore
        // enabled and the refusal has to come from the press itself.
        screen->Show();
        c.arrange();
        // Read after arranging, because the short-balance case lowers the gold to 4, one less than
        // the price of 5.
        const std::int32_t gold = User().Gold;
        // A successful press shows the button was enabled, so the popup comes from its handler.
        ASSERT_TRUE(Row(0).EnterButton->Press());
        // Gives a start that was wrongly let through a few frames to take the cost or enter the
        // battle before the checks.
        engine.StepFrames(3);
        // Comparing the whole list also fails on a second popup, so one refusal must not set off
        // another.
        EXPECT_EQ(popups.shown, std::vector<std::string>{c.popup});
        EXPECT_EQ(User().Gold, gold) << "the cost stays with the player";
        EXPECT_EQ(spent, 0);
        EXPECT_FALSE(driver->IsInGame);
    }
    tutorials->StopActiveTutorial();
    // The listener refers to the local counter, so it must not stay registered once this test body
    // ends.
    QuestManager::MessageSent().RemoveListener(token);
}

}  // namespace
}  // namespace Valdrenn::testing
