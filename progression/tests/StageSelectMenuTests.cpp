// The stage-select screen pressed like a player: the root tiles, a scenario's
// region tiles and their unlocking, the stage map's columns, glow and paths,
// the remembered node, the difficulty kept in the device store, and the
// back buttons.
#include "progression/tests/StageFixture.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/RegionData.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "ui/widgets/GameLockButton.h"

#include "items/CurrencyKinds.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"

#include <gtest/gtest.h>


#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// These tests press the stage-select screen's buttons over design records held in memory and read
// the result from the screen's entries, its remembered selection and the active flags of its
// objects. The fixture fills the records first and creates the screen after them; a test then
// shows the screen and descends from the root tiles to a scenario's regions and on to a region's
// level columns. The player's stage level, the stored difficulty and the remembered selection
// carry over between steps of one test. A test that changes the level or the stored difficulty
// therefore clears the selection, hides and shows again.
std::shared_ptr<QuestNodeData> Node(int id, int level, NodeTypes type = NodeTypes::Normal,
                                    QuestTypes quest = QuestTypes::DangerousTargetChurch)
{
    auto node = std::make_shared<QuestNodeData>();
    node->QuestNodeIdentifier = id;
    node->Level = level;
    node->NodeType = type;
    node->QuestType = quest;
    return node;
}

// A path that finds nothing counts as hidden, so a false result does not prove that the child
// exists. The flag read is the object's own; an inactive parent does not change the answer.
bool Shown(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at != nullptr && at->gameObject()->activeSelf();
}

class StageSelectScreen : public StageWorldData {
protected:
    // The records are filled before the screen is instantiated, and InternalInit runs before the
    // first Show. Tests may still change the records and the user afterwards, because the tiles
    // are rebuilt on drawing.
    void SetUp() override
    {
        StageWorldData::SetUp();
        // Some tests write the chosen difficulty to the device store. Clearing it here lets a test
        // start without a stored choice.
        engine::PlayerPrefs::DeleteAll();
        auto stage = std::make_shared<Stage>();
        stage->MapId = 1;
        levels->Chapters.push_back(Chapter{stage});
        // Node() uses this quest type by default, so the nodes find a stage here. The record
        // carries no level of its own; the level that the detail panel shows comes from the node.
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, stage}};
        // One step of difficulty adds this many levels to a node: a node of level 5 counts as 35
        // on difficulty 1.
        levels->LevelsPerDifficulty = 30;
        levels->StageDifficulties = std::vector<std::string>{"Normal", "Hard", "Nightmare"};
        // At 8 the nodes of level 5 and 8 are reached, the node of level 10 is the newest one that
        // can be entered, and the second region is still locked.
        User().CurrentStageLevel = 8;

        first = std::make_shared<RegionData>();
        first->FriendlyName = "Outskirts";
        first->RegionId = 1;
        // The two nodes of level 5 are not neighbours in the list, so grouping by level has work
        // to do. The event node of level 3 would become the first column if it were not left out.
        first->QuestNodeDatas = std::vector<std::shared_ptr<QuestNodeData>>{
            Node(1, 5), Node(2, 8), Node(3, 5), Node(4, 3, NodeTypes::Event), Node(5, 10)};
        second = std::make_shared<RegionData>();
        second->FriendlyName = "Church";
        second->RegionId = 2;
        second->QuestNodeDatas = std::vector<std::shared_ptr<QuestNodeData>>{Node(1, 40)};
        levels->RegionData = {{1, first}, {2, second}};

        auto regions = std::make_shared<StageSelectData>();
        // Region 7 has no record and yields no tile, so region 2 is tile 1 although it stands
        // third in this list.
        regions->RegionIds = std::vector<VelkoRegionId>{VelkoRegionId{1}, VelkoRegionId{7}, VelkoRegionId{2}};
        auto scenario = std::make_shared<StageSelectData>();
        scenario->StageText = "Story";
        scenario->SubData = regions;
        auto hidden = std::make_shared<StageSelectData>();
        hidden->StageText = "Hidden";
        // The disabled entry yields no tile either, which makes the arena root tile 1.
        hidden->IsDisabled = true;
        auto arena = std::make_shared<StageSelectData>();
        arena->StageText = "Arena";
        arena->StageType = StageSelectType::Arena;
        levels->StageSelectDatas = std::vector<std::shared_ptr<StageSelectData>>{scenario, hidden, arena};

        screen = engine::Object::Instantiate(StageSelectMenuTemplate())->GetComponent<StageSelectMenu>();
        screen->InternalInit();
    }

    engine::Transform* Root() { return screen->transform(); }
    // A failed ASSERT ends this helper but not the calling test. An index past the tiles throws
    // from at() instead of reading outside the list.
    void PressTile(std::size_t i) { ASSERT_TRUE(screen->StageGroupEntries.at(i)->Button->Press()); }
    // Expects the selection to be at the root: the first press takes the scenario there, the
    // second indexes the region tiles drawn in its place. With a remembered region, Show would
    // open that region directly and the presses would miss.
    void OpenRegion(std::size_t tile)
    {
        screen->Show();
        PressTile(0);
        PressTile(tile);
    }

    std::shared_ptr<RegionData> first, second;
    StageSelectMenu* screen = nullptr;
};

TEST_F(StageSelectScreen, RootTilesSkipDisabledEntriesAndAScenarioListsItsRegions)
{
    screen->Show();
    ASSERT_EQ(screen->StageGroupEntries.size(), 2u);
    EXPECT_EQ(screen->StageGroupTitleText->text(), "Battle");
    EXPECT_EQ(screen->StageGroupEntries[1]->StageText->text(), "Arena");
    EXPECT_TRUE(Shown(Root(), "StageSelectRoot"));
    EXPECT_FALSE(Shown(Root(), "StageSelectRoot/Difficulty"));

    // The region tiles are drawn by the press, so the capture has to start before it to catch the
    // warning.
    engine::LogCapture log;
    PressTile(0);
    // Region 7 does not exist: skipped with a line.
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "region 7 does not exist"));
    ASSERT_EQ(screen->StageGroupEntries.size(), 2u);
    EXPECT_EQ(screen->StageGroupTitleText->text(), "Story");
    EXPECT_TRUE(Shown(Root(), "StageSelectRoot/Difficulty"));
    EXPECT_EQ(screen->StageGroupEntries[0]->StageText->text(), "Outskirts");
    EXPECT_TRUE(screen->StageGroupEntries[0]->IsUnlocked);
}

TEST_F(StageSelectScreen, ARegionUnlocksOnceThePreviousRegionsTopNodeIsWithinOneLevel)
{
    // The first region's top node has level 10, so the second region opens at 10 - 1 = 9 and stays
    // locked at 8. Its own node of level 40 plays no part in that.
    const struct {
        int reached;
        bool unlocked;
    } cases[] = {{8, false}, {9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reached);
        User().CurrentStageLevel = c.reached;
        // Without this, the second round would reopen the remembered scenario, and PressTile(0)
        // would press a region tile instead of the scenario.
        screen->ClearSelection();
        screen->Hide();
        screen->Show();
        PressTile(0);
        // Looked up after the press, because the press replaces the root entries with the region
        // tiles.
        const auto& church = screen->StageGroupEntries.at(1);
        EXPECT_EQ(church->IsUnlocked, c.unlocked);
        EXPECT_EQ(church->Button->interactable(), c.unlocked);
        EXPECT_EQ(church->Lock->activeSelf(), !c.unlocked);
    }
}

TEST_F(StageSelectScreen, TheStageMapGroupsNodesByLevelAndOpensTheNewestEnterableStage)
{
    OpenRegion(0);
    EXPECT_EQ(screen->StageListTitleText->text(), "Outskirts");
    // Levels 5 (two nodes), 8 and 10, then four empty columns; the event node is left out.
    ASSERT_EQ(screen->StageListEntries.size(), 7u);
    const auto& columns = screen->StageListEntries;
    // Nodes of one level share a column in the order of the design list: nodes 1 and 3 meet here
    // although node 2 stands between them.
    EXPECT_EQ(columns[0]->NodeDatas[0]->QuestNodeIdentifier, 1);
    EXPECT_EQ(columns[0]->NodeDatas[1]->QuestNodeIdentifier, 3);
    // The first column has nothing to its left. It leads right to level 8, and its second node
    // accounts for the top path.
    EXPECT_FALSE(columns[0]->PathLeft->activeSelf());
    EXPECT_TRUE(columns[0]->PathRight->activeSelf());
    EXPECT_TRUE(columns[0]->PathTop->activeSelf());
    EXPECT_FALSE(columns[0]->PathBottom->activeSelf());
    EXPECT_TRUE(columns[1]->PathLeft->activeSelf());
    // Level 10 is the last real column; the empty columns after it get no path.
    EXPECT_FALSE(columns[2]->PathRight->activeSelf());
    for (std::size_t i = 3; i < columns.size(); ++i) {
        EXPECT_FALSE(columns[i]->PathLeft->activeSelf());
        EXPECT_FALSE(columns[i]->StageImages[0]->gameObject()->activeSelf());
        EXPECT_FALSE(columns[i]->Interactable);
    }
    EXPECT_EQ(columns[2]->StageTexts[0]->text(), "10");
    // The newest enterable column glows and its node's detail is open.
    EXPECT_TRUE(columns[2]->Glowing);
    EXPECT_FALSE(columns[1]->Glowing);
    EXPECT_TRUE(Shown(Root(), "StageDetailRoot"));
    EXPECT_TRUE(Shown(Root(), "StageDetailPopupRoot"));
    // No node was pressed: opening the region selects node 5 by itself.
    EXPECT_EQ(screen->LastSelectedNode->QuestNodeIdentifier, 5);
    EXPECT_EQ(screen->LastSelectedRegion, first);
    EXPECT_TRUE(columns[2]->StageAnimators[0]->activeSelf());
}

TEST_F(StageSelectScreen, APickedNodeIsRememberedUntilTheStageSelectionIsCleared)
{
    OpenRegion(0);
    ASSERT_TRUE(screen->StageListEntries[1]->StageButtons[0]->Press());
    EXPECT_EQ(screen->LastSelectedNode->QuestNodeIdentifier, 2);
    // Hiding keeps the place: showing again reopens the same region and node.
    screen->Hide();
    // The entries go with the hidden screen while the selection stays, so pointers to columns must
    // be fetched again after Show.
    EXPECT_TRUE(screen->StageListEntries.empty());
    screen->Show();
    ASSERT_EQ(screen->StageListEntries.size(), 7u);
    EXPECT_EQ(screen->LastSelectedNode->QuestNodeIdentifier, 2);
    EXPECT_TRUE(Shown(Root(), "StageDetailPopupRoot"));
    // The marker follows the remembered node, not the newest one in column 2.
    EXPECT_TRUE(screen->StageListEntries[1]->StageAnimators[0]->activeSelf());
    EXPECT_FALSE(screen->StageListEntries[2]->StageAnimators[0]->activeSelf());

    // After a story victory the newest stage opens instead.
    screen->ClearStageSelection();
    // The region is still remembered, so Show returns to its map without a tile being pressed;
    // just the node choice starts afresh.
    screen->Hide();
    screen->Show();
    EXPECT_EQ(screen->LastSelectedNode->QuestNodeIdentifier, 5);
}

TEST_F(StageSelectScreen, GrantedAdvancesForgetTheNodeAndStepBackFromARegionToItsEntry)
{
    OpenRegion(0);
    ASSERT_TRUE(screen->StageListEntries[1]->StageButtons[0]->Press());
    ASSERT_EQ(screen->LastSelectedNode->QuestNodeIdentifier, 2);

    // A chapter advance: the node goes, the open screen redraws on the newest one.
    screen->ChapterAdvanced();
    // The redraw happens inside the call, with no Hide and Show in between.
    EXPECT_EQ(screen->LastSelectedNode->QuestNodeIdentifier, 5);

    // A region advance: the region opened from the scenario goes back to it.
    screen->RegionAdvanced();
    // The scenario entry that was the previous selection becomes the current one and the previous
    // one is emptied, so the next step back leads to the root.
    EXPECT_FALSE(screen->CurrentSelectedData.Region);
    ASSERT_TRUE(screen->CurrentSelectedData.Entry);
    EXPECT_EQ(screen->StageGroupTitleText->text(), "Story");
    EXPECT_TRUE(screen->PreviousSelectedData.Empty());
    // At an entry it changes nothing.
    screen->RegionAdvanced();
    EXPECT_EQ(screen->StageGroupTitleText->text(), "Story");
}

TEST_F(StageSelectScreen, PickingANodeFillsTheDetailPanelAndPickingItAgainKeepsItsStage)
{
    OpenRegion(0);
    StageSelectDetailPanel* panel = screen->StageDetailPanel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(screen->StageListEntries[1]->StageButtons[0]->Press());
    // Holding the pointer keeps the first stage alive, so a later stage cannot reuse its address
    // and make the comparisons below misleading.
    const std::shared_ptr<Stage> shown = panel->_stage;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Level, 8);
    EXPECT_EQ(panel->QuestNodeData()->QuestNodeIdentifier, 2);
    EXPECT_EQ(panel->Region(), first);
    ASSERT_TRUE(screen->StageListEntries[1]->StageButtons[0]->Press());
    EXPECT_EQ(panel->_stage, shown) << "the same node refreshes only the power";
    ASSERT_TRUE(screen->StageListEntries[2]->StageButtons[0]->Press());
    EXPECT_NE(panel->_stage, shown);
    EXPECT_EQ(panel->_stage->Level, 10);
}

TEST_F(StageSelectScreen, TheDifficultyIsKeptPerUserAndRaisesNodeLevels)
{
    screen->Show();
    PressTile(0);
    screen->StageDifficultyDropdown->SetValue(1);
    // The default of -1 tells a missing key from a stored difficulty 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SSM_DIFF_0", -1), 1);
    // At difficulty 1 every node is 30 levels higher: out of reach, so the tiles lock.
    EXPECT_FALSE(screen->StageGroupEntries[0]->IsUnlocked);

    // Clearing the selection forgets the place in the tree but not the difficulty, which is
    // checked after the screen has been opened again.
    screen->ClearSelection();
    screen->Hide();
    screen->Show();
    PressTile(0);
    EXPECT_EQ(screen->Difficulty(), 1);
}

TEST_F(StageSelectScreen, ARegionTileCarriesAVisitBadgePerDifficulty)
{
    // The badge id is "reg" with the region's id. Difficulty 0 adds nothing, and difficulty 2 adds
    // "_2", so a visit is told apart by difficulty.
    const struct {
        int difficulty;
        const char* id;
    } cases[] = {{0, "reg1"}, {2, "reg1_2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Every node within reach at any difficulty.
        User().CurrentStageLevel = 100;
        // Written straight to the store, past the dropdown. The second round shows that the screen
        // picks up a stored value that changed after its first Show.
        engine::PlayerPrefs::SetInt("SSM_DIFF_0", c.difficulty);
        screen->ClearSelection();
        screen->Hide();
        screen->Show();
        PressTile(0);
        const auto& tile = screen->StageGroupEntries.at(0);
        ASSERT_TRUE(tile->IsUnlocked);
        ASSERT_TRUE(tile->GameLockButton);
        EXPECT_EQ(tile->GameLockButton->GameNotification.NotificationType, GameNotificationType::Visit);
        EXPECT_EQ(tile->GameLockButton->GameNotification.Data, c.id);
    }
}

TEST_F(StageSelectScreen, BackButtonsStepUpTheTreeAndCloseTheScreenAtTheRoot)
{
    OpenRegion(0);
    // Three presses climb the three levels: from the map to the scenario's regions, from there to
    // the root tiles, and from the root out of the screen.
    ASSERT_TRUE(screen->StageListCloseButton->Press());
    EXPECT_FALSE(Shown(Root(), "StageDetailRoot"));
    EXPECT_EQ(screen->StageGroupTitleText->text(), "Story");
    ASSERT_TRUE(screen->StageGroupCloseButton->Press());
    EXPECT_EQ(screen->StageGroupEntries.size(), 2u);
    EXPECT_EQ(screen->StageGroupTitleText->text(), "Battle");
    ASSERT_TRUE(screen->StageGroupCloseButton->Press());
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_TRUE(screen->StageGroupEntries.empty());
}

TEST_F(StageSelectScreen, EntriesWithoutTheirScreenAndBadNodesLeaveTheScreenUsable)
{
    // A story node (it has a stage) of a quest type outside the enumeration.
    (*first->QuestNodeDatas)[0]->NodeType = NodeTypes::Story;
    (*first->QuestNodeDatas)[0]->QuestType = static_cast<QuestTypes>(42);
    // The flag is read when the tiles are drawn, so it is set before Show, and clearing it later
    // needs a DrawView before the arena tile returns.
    screen->CameFromGPS = true;
    screen->Show();
    // Opened from the automatic battle, the arena tile is left out.
    ASSERT_EQ(screen->StageGroupEntries.size(), 1u);
    screen->CameFromGPS = false;
    screen->DrawView();
    engine::LogCapture log;
    PressTile(0);
    PressTile(0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "QuestType"));
    ASSERT_EQ(screen->StageListEntries.size(), 7u);
    // An unknown quest type costs the node its icon and logs an error, but the node keeps its
    // column and can still be pressed.
    EXPECT_TRUE(screen->StageListEntries[0]->StageButtons[0]->interactable());
    EXPECT_FALSE(screen->StageListEntries[0]->StageIconImages[0]->gameObject()->activeSelf());
}

TEST_F(StageSelectScreen, TheArenaEntryClosesTheScreenForgetsTheSelectionAndOpensTheArena)
{
    // The hooks are shared by the whole program, and those set below count into locals of this
    // test, so the former ones are put back at the end.
    const HubScreenHooks saved = HubScreenHooks::Current();
    int arenaShown = 0, chatHidden = 0, chatShown = 0;
    HubScreenHooks::Current().ShowArena = [&arenaShown] { ++arenaShown; };
    HubScreenHooks::Current().HideChat = [&chatHidden] { ++chatHidden; };
    HubScreenHooks::Current().ShowChat = [&chatShown] { ++chatShown; };
    screen->Show();
    EXPECT_EQ(chatHidden, 1) << "the chat hides while the screen shows";
    ASSERT_TRUE(screen->CreditInfo);
    EXPECT_EQ(screen->CreditInfo->Entries().size(), 1u);
    EXPECT_NE(screen->CreditInfo->FindEntry(typeid(UnstableEnergy)), nullptr) << "the unstable energy counter";
    // Going down into a region and back up first gives the screen a remembered region, so that the
    // arena entry has something to forget.
    OpenRegion(0);
    ASSERT_TRUE(screen->LastSelectedRegion);
    ASSERT_TRUE(screen->StageListCloseButton->Press());
    ASSERT_TRUE(screen->StageGroupCloseButton->Press());
    PressTile(1);
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_EQ(arenaShown, 1);
    EXPECT_TRUE(screen->CurrentSelectedData.Empty());
    EXPECT_TRUE(screen->PreviousSelectedData.Empty());

    screen->Show();
    // One press on the back button closes the screen, which shows that it opened at the root and
    // not at the forgotten region.
    ASSERT_TRUE(screen->StageGroupCloseButton->Press());
    EXPECT_FALSE(screen->IsOpen());
    // A total of 1 also means that leaving through the arena entry did not bring the chat back.
    EXPECT_EQ(chatShown, 1) << "closed at the root: the chat shows again";
    HubScreenHooks::Current() = saved;
}

}  // namespace
}  // namespace Valdrenn::testing
