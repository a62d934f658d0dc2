// The world map screen and its stage windows, pressed like a player: tiles,
// opening a region and its highest node, going back; the stage window's
// enemy groups and its refusals (none of which may take the entry cost);
// the event stage window's difficulty buttons and leaderboard.
#include "progression/tests/WorldMapEventFixture.h"

#include "app/PopupNotices.h"
#include "battle/LevelManager.h"
#include "combat/units/SpawnInfo.h"
#include "framework/Seam.h"
#include "framework/tests/LoggerTestSupport.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerTables.h"
#include "progression/RegionData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/ui/stages/EventQuestWindow.h"
#include "progression/ui/stages/QuestWindow.h"
#include "progression/ui/stages/WorldMapMenu.h"
#include "progression/ui/stages/WorldMapRegion.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/media/Feedback.h"
#include "ui/widgets/CreditInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Implements the popup service by recording, so a test can read what the player would have been
// told. The OK actions are stored and not run, so nothing that hangs on closing a popup happens by
// itself.
class RecordingPopups : public IPopupNotices {
public:
    // One line per popup in the form "title: description", which lets a test compare both parts in
    // a single string; a missing part becomes an empty one.
    std::vector<std::string> shown;
    std::vector<Action> oks;
    void ShowOk(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
                Action okAction) override
    {
        shown.push_back(title.value_or("") + ": " + description.value_or(""));
        oks.push_back(std::move(okAction));
    }
};

// Builds one map node. The id also sets the position, so node 2 lies at x = 200 and nodes with
// different ids do not overlap.
std::shared_ptr<QuestNodeData> NodeRecord(int id, int level, NodeTypes type = NodeTypes::Normal)
{
    auto node = std::make_shared<QuestNodeData>();
    node->QuestNodeIdentifier = id;
    node->Level = level;
    node->AnchorPosition = {static_cast<float>(id) * 100.0f, 0.0f};
    node->NodeType = type;
    return node;
}

// Puts a level 2 player before two regions: region 6, with nodes at levels 1, 2 and 5, and region
// 7, which unlocks at level 10. These numbers decide the expectations below: tile 6 is open, tile
// 7 is locked, and node 2 is the highest node that can start.
class WorldMapScreen : public WorldMapEventWorld {
protected:
    // Order matters here. The player, the region records and the inventory have to be in place
    // before the screen is made, because the last step shows it and the tiles take their state
    // from that data.
    void SetUp() override
    {
        WorldMapEventWorld::SetUp();
        // Stored preferences outlive a single test, so they are wiped before the screen can read
        // anything an earlier test left.
        engine::PlayerPrefs::DeleteAll();
        levels->Chapters.resize(2);
        auto normal = std::make_shared<Stage>();
        normal->MapId = 1;
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, normal}};
        User().CurrentStageLevel = 2;
        User().Gold = 100;
        open = std::make_shared<RegionData>();
        open->FriendlyName = "Outskirts";
        open->RegionScrollSize = {2400, 1200};
        open->QuestNodeDatas = std::vector<std::shared_ptr<QuestNodeData>>{NodeRecord(1, 1), NodeRecord(2, 2), NodeRecord(3, 5)};
        locked = std::make_shared<RegionData>();
        locked->FriendlyName = "Church";
        locked->RegionLevelUnlock = 10;
        locked->QuestNodeDatas = std::vector<std::shared_ptr<QuestNodeData>>{NodeRecord(1, 1)};
        levels->RegionData = {{6, open}, {7, locked}};

        inventoryTable = std::make_shared<InventoryDB>();
        inventory = std::make_shared<InventorySaveData>();
        inventory->EquippedItems.emplace();
        inventory->InventorySlotsUnlocked = 10;
        inventory->SetInventory({});
        inventoryTable->SaveData(inventory);
        // Clears the mark after the save above, so that the test begins without a pending
        // inventory change of its own making.
        inventoryTable->SetDirty(false);
        PlayerSaveData::Instance().Inventory().SetCurrentData(inventoryTable);
        // A real level manager runs beside the screen, so the tests can read from it whether a
        // battle has begun.
        driver = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();

        screen = engine::Object::Instantiate(WorldMapMenuTemplate())->GetComponent<WorldMapMenu>();
        screen->InternalInit();
        screen->Show();
    }

    // Looks a region up by its id, as its place in the list is not promised. The null entries are
    // skipped and an unknown id gives null, which callers may compare or assert on.
    Region* RegionWithId(int id) const
    {
        for (const auto& region : screen->Regions) {
            if (region && region->RegionId == id) return region.get();
        }
        return nullptr;
    }
    // Finds the overview tile through the region it shows, so a tile that has no region yet is
    // passed over.
    RegionVisual* Tile(int id) const
    {
        for (const auto& tile : screen->RegionVisuals) {
            if (tile && tile->Region() && tile->Region()->RegionId == id) return tile.get();
        }
        return nullptr;
    }
    QuestNode* NodeWithId(Region& region, int id) const
    {
        for (const auto& node : region.QuestNodes) {
            if (node && node->QuestNodeId.NodeId() == id) return node.get();
        }
        return nullptr;
    }
    // Opens region 6 from its tile; the stage window then shows its highest node.
    QuestWindow& OpenRegion()
    {
        // The check is an EXPECT since gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns a reference. A failed press is therefore reported, and
        // the test goes on with the window as it is.
        RegionVisual* tile = Tile(6);
        EXPECT_TRUE(tile && tile->RegionButton->Press());
        return *screen->QuestWindow;
    }

    VelkoCore::ScopedSeam<IPopupNotices> popupsInstalled{popups};
    RecordingPopups popups;
    std::shared_ptr<RegionData> open, locked;
    std::shared_ptr<InventoryDB> inventoryTable;
    std::shared_ptr<InventorySaveData> inventory;
    LevelManager* driver = nullptr;
    WorldMapMenu* screen = nullptr;
};

// Follows the first visit from the overview into a region. The first half checks the tiles and the
// hidden map controls, the second half checks what one press on tile 6 changes: the visible
// region, the scroll area, the selected node, the stage window and the player's record.
TEST_F(WorldMapScreen, TilesShowTheRegionsAndOpeningOneSelectsItsHighestNode)
{
    ASSERT_EQ(screen->Regions.size(), 2u);
    ASSERT_EQ(screen->RegionVisuals.size(), 2u);
    RegionVisual* first = Tile(6);
    RegionVisual* second = Tile(7);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->RegionNameText->text(), "Outskirts");
    EXPECT_TRUE(first->RegionButton->interactable());
    EXPECT_FALSE(first->LockObject->activeSelf());
    // The player is at level 2 and region 7 asks for level 10.
    EXPECT_FALSE(second->RegionButton->interactable()) << "below the region's level rule";
    EXPECT_TRUE(second->LockObject->activeSelf());
    EXPECT_EQ(screen->LastUnlockedRegion(), RegionWithId(6));
    EXPECT_FALSE(screen->WorldMapButton->gameObject()->activeSelf());
    EXPECT_FALSE(screen->HasRunningEvents());
    EXPECT_FALSE(screen->CreditInfo->gameObject()->activeSelf());

    QuestWindow& window = OpenRegion();
    Region* region = RegionWithId(6);
    EXPECT_EQ(screen->CurrentSelectedRegion(), region);
    EXPECT_TRUE(region->gameObject()->activeSelf());
    EXPECT_FALSE(RegionWithId(7)->gameObject()->activeSelf());
    EXPECT_FALSE(screen->WorldmapRectTransform->activeSelf());
    EXPECT_TRUE(screen->WorldMapButton->gameObject()->activeSelf());
    // The scroll area takes its size from the opened region's record, here 2400 by 1200.
    EXPECT_EQ(screen->ScrollViewContentRectTransform->sizeDelta, glm::vec2(2400, 1200));
    // Of the node levels 1, 2 and 5, the player's level 2 admits the first two, and the higher of
    // them wins.
    EXPECT_EQ(region->LastSelectedNode.get(), NodeWithId(*region, 2)) << "level 5 cannot start yet";
    EXPECT_TRUE(window.IsOpen());
    ASSERT_TRUE(window.Stage());
    EXPECT_EQ(window.Node(), NodeWithId(*region, 2));
    EXPECT_EQ(window.ButtonText->text(), "ACCEPT");
    EXPECT_EQ(window.PowerLevelText->text(), "2");
    // Opening a region also writes its id into the player's record. The unlock effect depends on
    // this, as a later test shows.
    ASSERT_TRUE(User().RegionUnlockIds);
    EXPECT_NE(std::find(User().RegionUnlockIds->begin(), User().RegionUnlockIds->end(), 6), User().RegionUnlockIds->end());

}

// Runs both ways out of a region against the same expectations. The button round comes first and
// leaves the overview showing, so the logout round also proves that the region can be opened a
// second time.
TEST_F(WorldMapScreen, BackToTheOverviewOrALogoutDeselectsTheNodeAndClosesTheWindows)
{
    for (const bool logout : {false, true}) {
        SCOPED_TRACE(logout ? "logout" : "world map button");
        QuestWindow& window = OpenRegion();
        Region* region = RegionWithId(6);
        // The node is kept in a local because leaving the region clears LastSelectedNode, and its
        // scale still has to be checked afterwards.
        QuestNode* node = region->LastSelectedNode.get();
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(window.IsOpen());
        if (logout) {
            screen->OnLogout();
        } else {
            screen->WorldMapButton->onClick.Invoke();
        }
        EXPECT_FALSE(region->LastSelectedNode) << "the node is deselected";
        EXPECT_EQ(node->transform()->localScale(), node->ObjectSize) << "its pulse ended";
        EXPECT_EQ(screen->CurrentSelectedRegion(), nullptr);
        EXPECT_FALSE(region->gameObject()->activeSelf());
        EXPECT_TRUE(screen->WorldmapRectTransform->activeSelf());
        EXPECT_FALSE(screen->WorldMapButton->gameObject()->activeSelf());
        EXPECT_FALSE(window.IsOpen());
        EXPECT_FALSE(screen->CreditInfo->gameObject()->activeSelf()) << "no running event";
        if (logout) screen->Show();
    }
}

// Counts how often the dissolve has played over three loads: 0 after the one in SetUp, 1 after the
// second, and still 1 after the third, because the region was opened in between. The same tile
// pointer is used throughout, so the test relies on LoadRegions keeping its tiles.
TEST_F(WorldMapScreen, TheUnlockEffectPlaysForTheNewestRegionFromTheSecondLoadUntilItIsOpened)
{
    RegionVisual* tile = Tile(6);
    ASSERT_TRUE(tile && tile->LockDissolve);
    EXPECT_EQ(tile->LockDissolve->playCount(), 0) << "the first pass knows no last unlocked region";
    screen->LoadRegions();
    EXPECT_EQ(tile->LockDissolve->playCount(), 1);
    EXPECT_TRUE(tile->LockObject->activeSelf()) << "shown for the dissolve";
    OpenRegion();
    screen->LoadRegions();
    EXPECT_EQ(tile->LockDissolve->playCount(), 1) << "the player has opened it";
    EXPECT_FALSE(tile->LockObject->activeSelf());
}

// Entries with the same unit are merged by adding their amounts part by part: "b" comes as (2, 3)
// and (1, 4) and ends as (3, 7). It stays ahead of "a" because its first entry came earlier,
// though its second came last.
TEST(QuestWindowEnemies, SpawnsGroupByUnitInTheOrderOfTheirFirstEntry)
{
    const auto spawn = [](const char* guid, int x, int y) {
        SpawnInfo info;
        info.UnitAssetReference.AssetGUID = guid;
        info.Amount = {x, y};
        return info;
    };
    const auto groups = QuestWindow::GroupSpawns({spawn("b", 2, 3), spawn("", 9, 9), spawn("a", 1, 1), spawn("b", 1, 4)});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Guid, "b");
    EXPECT_EQ(groups[0].Amount, glm::ivec2(3, 7));
    EXPECT_EQ(groups[1].Guid, "a");
    EXPECT_EQ(groups[1].Amount, glm::ivec2(1, 1));
}

// Each case arranges one reason not to start a battle, presses Accept and checks that gold, spend
// messages and the level manager are untouched. One window and one player serve the whole table,
// so the loop resets what the cases change.
TEST_F(WorldMapScreen, RefusedStartsKeepTheEntryCost)
{
    int spent = 0;
    // The listener counts spend messages and ignores other quest messages. It holds a reference to
    // a local, so it has to be removed before the test returns.
    const auto token = QuestManager::MessageSent().AddListener([&spent](const QuestObject& message, bool) {
        if (dynamic_cast<const SpendCurrencyQuest*>(&message) != nullptr) ++spent;
    });
    struct Case {
        const char* what;
        // Runs after the defaults are set and before the stage reaches the window, so it can
        // change the stage, the player or the inventory.
        std::function<void(Stage&)> arrange;
        std::string popup;  // empty: none
        int chapterAfter;
    };
    // The player is in chapter 1 with 100 gold, and the cost is 5. A once-only stage therefore
    // meets chapter index 3 as later, 0 as earlier and 1 as current; the last moves the player to
    // chapter 2. The full inventory holds 4 items in 3 slots, and the short balance is 4 against
    // 5.
    const Case cases[] = {
        {"a once-only stage of a later chapter",
         [](Stage& s) { s.IsCompletableOnce = true; s.ChapterIndex = 3; },
         "Uh oh...: Failed to start quest.", 1},
        {"a once-only stage completed in an earlier chapter",
         [this](Stage& s) { s.IsCompletableOnce = true; s.ChapterIndex = 0; s.QuestId = "q"; User().CompletedQuests = std::vector<std::string>{"q"}; },
         "Uh oh...: Quest is already completed.", 1},
        {"a once-only stage completed in the player's chapter advances it without a battle",
         [this](Stage& s) { s.IsCompletableOnce = true; s.ChapterIndex = 1; s.QuestId = "q"; User().CompletedQuests = std::vector<std::string>{"q"}; },
         "", 2},
        {"a full inventory",
         [this](Stage&) { inventory->InventorySlotsUnlocked = 3; inventory->InventorySize = 4; },
         "Notice: You don't have enough inventory space to start this quest.\nRequired inventory space: ", 1},
        {"a short balance",
         [this](Stage&) { User().Gold = 4; },
         "Insufficient funds: Not enough Gold to enter this area.", 1},
        {"paid on victory with none held",
         [this](Stage& s) { s.ConsumeType = EntryConsumeType::ConsumeOnVictory; User().Gold = 0; },
         "Insufficient funds: Not enough Gold to enter this area.", 1},
    };
    QuestWindow& window = OpenRegion();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        popups.shown.clear();
        User().CurrentChapter = 1;
        User().Gold = 100;
        User().CompletedQuests.reset();
        inventory->InventorySlotsUnlocked = 10;
        inventory->InventorySize = 0;
        auto stage = std::make_shared<Stage>();
        stage->Level = 2;
        auto cost = std::make_shared<Gold>();
        cost->Value = 5;
        stage->EntryCost = cost;
        c.arrange(*stage);
        // Read after the case is arranged, since two of the cases lower the balance themselves, to
        // 4 and to 0.
        const std::int32_t gold = User().Gold;
        window.AssignStage(stage, GameMode::Story, true, window.Node());
        // The press itself has to be accepted: the refusal comes from the start checks and not
        // from a disabled button.
        ASSERT_TRUE(window.AcceptButton->Press());
        // Two frames give a start that runs over several frames time to show itself before the
        // checks.
        engine.StepFrames(2);
        if (c.popup.empty()) {
            EXPECT_TRUE(popups.shown.empty());
        } else {
            ASSERT_EQ(popups.shown.size(), 1u);
            // Only the beginning is compared, because the inventory message goes on with a value
            // that the table does not fix.
            EXPECT_EQ(popups.shown[0].substr(0, c.popup.size()), c.popup);
        }
        EXPECT_EQ(User().Gold, gold) << "the cost stays with the player";
        EXPECT_EQ(User().CurrentChapter, c.chapterAfter);
        // The counter is not reset between cases, so one spend message anywhere in the table fails
        // from there on.
        EXPECT_EQ(spent, 0);
        EXPECT_FALSE(driver->IsInGame);
    }
    QuestManager::MessageSent().RemoveListener(token);
}

// Covers both ways of paying with the same stage. The cost object is shared with the stage, so
// changing its value later changes what the second start asks for.
TEST_F(WorldMapScreen, AStartPaysTheCostOnceAndReportsIt)
{
    // Keeps the amounts and not just a count, so a double report and a wrong amount would both
    // show.
    std::vector<int> spent;
    const auto token = QuestManager::MessageSent().AddListener([&spent](const QuestObject& message, bool) {
        if (const auto* spend = dynamic_cast<const SpendCurrencyQuest*>(&message)) spent.push_back(spend->TargetValue);
    });
    QuestWindow& window = OpenRegion();
    auto cost = std::make_shared<Gold>();
    cost->Value = 5;
    window.Stage()->EntryCost = cost;
    ASSERT_TRUE(window.AcceptButton->Press());
    // 100 gold less the cost of 5. No frame is stepped in between, so the payment has to happen
    // within the press.
    EXPECT_EQ(User().Gold, 95);
    EXPECT_EQ(spent, std::vector<int>{5});
    EXPECT_TRUE(window.Stage()->IncludeItemMonsterDrops);
    EXPECT_TRUE(popups.shown.empty());

    // Paid on victory: one unit held is enough, whatever the cost.
    User().Gold = 1;
    cost->Value = 50;
    window.Stage()->ConsumeType = EntryConsumeType::ConsumeOnVictory;
    ASSERT_TRUE(window.AcceptButton->Press());
    // The cost is now 50 and the player holds 1, yet the start passes and takes nothing at this
    // point.
    EXPECT_EQ(User().Gold, 1);
    EXPECT_TRUE(popups.shown.empty());
    QuestManager::MessageSent().RemoveListener(token);
}

}  // namespace
}  // namespace Valdrenn::testing
